/*
 * Checks what registration records about reflected classes: their name, base, overridden frame
 * hooks and fields. The sample classes declare themselves with ARVELLE_TYPE and list their fields
 * in Describe. RegisterTestTypes has to run before a test uses them; the death test uses a class
 * left out of it to show what happens otherwise. The static asserts cover the base check, and the
 * tests read the TypeInfo or count hook calls on objects in a Harness.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Overrides every per-frame hook and calls the base version from each.
class CallsBase : public Behaviour {
    ARVELLE_TYPE(CallsBase, Behaviour)
public:
    int fixedUpdates = 0;
    int updates = 0;
    int lateUpdates = 0;

protected:
    void FixedUpdate() override {
        ++fixedUpdates;
        Behaviour::FixedUpdate();
    }
    void Update() override {
        ++updates;
        Behaviour::Update();
    }
    void LateUpdate() override {
        ++lateUpdates;
        Behaviour::LateUpdate();
    }
};
void CallsBase::Describe(Fields<CallsBase>&) {}

// Inherits its hooks from a reflected base without overriding them.
class InheritsHooks : public CallsBase {
    ARVELLE_TYPE(InheritsHooks, CallsBase)
};
void InheritsHooks::Describe(Fields<InheritsHooks>&) {}

// Only a private late hook.
class LateOnly : public Behaviour {
    ARVELLE_TYPE(LateOnly, Behaviour)
public:
    int lateUpdates = 0;

private:
    // C++ checks access against the class named in the call, so a private override still runs when
    // it is called through the base. It must be detected and called like a protected one.
    void LateUpdate() override { ++lateUpdates; }
};
void LateOnly::Describe(Fields<LateOnly>&) {}

class NoHooks : public Behaviour {
    ARVELLE_TYPE(NoHooks, Behaviour)
};
void NoHooks::Describe(Fields<NoHooks>&) {}

// Fields listed by member name, one with its own JSON name and one flagged.
class Tuning : public Behaviour {
    ARVELLE_TYPE(Tuning, Behaviour)
public:
    float speed = 1;
    int health = 3;
    std::string title;
    int hidden_ = 0;
    bool saved = false;
};
// The order of the calls here sets the order of the fields, not the order of declaration: visible
// comes before title although hidden_ is declared after title.
void Tuning::Describe(Fields<Tuning>& f) {
    ARVELLE_FIELDS(f, speed, health);
    // The string takes the place of the member name, so this field is found as "visible" while its
    // value is stored in hidden_.
    f("visible", &Tuning::hidden_);
    ARVELLE_FIELDS(f, title);
    ARVELLE_FIELDS_WITH_FLAGS(f, kFieldSaved, saved);
}

// Never registered.
class Unregistered : public Behaviour {
    ARVELLE_TYPE(Unregistered, Behaviour)
};
// The attribute lets this definition go unused without a warning.
[[maybe_unused]] void Unregistered::Describe(Fields<Unregistered>&) {}

void RegisterTestTypes() {
    // Several tests call this in one process, which works because registering a type again changes
    // nothing.
    RegisterTypes<CallsBase, InheritsHooks, LateOnly, NoHooks, Tuning>();
}

// The base named in ARVELLE_TYPE is checked at compile time: the nearest
// reflected base, or an engine root when there is none.
static_assert(detail::IsNearestReflectedBase<BoxCollider, Collider>());
static_assert(!detail::IsNearestReflectedBase<BoxCollider, Component>(), "skips Collider");
static_assert(detail::IsNearestReflectedBase<Collider, Component>());
static_assert(detail::IsNearestReflectedBase<Image, Graphic>());
static_assert(!detail::IsNearestReflectedBase<Image, Component>(), "skips Graphic");
static_assert(detail::IsNearestReflectedBase<RectTransform, Transform>());
static_assert(detail::IsNearestReflectedBase<Camera, Behaviour>());
static_assert(!detail::IsNearestReflectedBase<Camera, Collider>(), "not a base at all");
static_assert(!detail::IsNearestReflectedBase<InheritsHooks, Behaviour>(), "skips CallsBase");

}  // namespace

TEST(TypeRegistration, HooksThatCallTheirBaseStayOn) {
    RegisterTestTypes();
    HarnessOptions o;
    o.frameTime = 0.02;  // exactly one fixed step per frame
    Harness h(o);
    auto& b = SceneObject::Create("B").AddComponent<CallsBase>();
    auto& late = SceneObject::Create("L").AddComponent<LateOnly>();
    // If calling the base version of a hook turned that hook off, its counter would stop short of
    // 5.
    h.Step(5);
    EXPECT_EQ(b.fixedUpdates, 5);
    EXPECT_EQ(b.updates, 5);
    EXPECT_EQ(b.lateUpdates, 5);
    EXPECT_EQ(late.lateUpdates, 5);
}

TEST(TypeRegistration, RecordsTheHooksATypeOverrides) {
    RegisterTestTypes();
    struct Case {
        const TypeInfo& type;
        unsigned hooks;
    };
    // LateUpdate alone gives 4 and all three hooks give 7, so FixedUpdate and Update make up the
    // other 3. InheritsHooks overrides nothing itself and still gets 7, because hooks overridden
    // in a base between it and Behaviour count too.
    const Case cases[] = {
        {CallsBase::StaticType(), 7},
        {InheritsHooks::StaticType(), 7},
        {LateOnly::StaticType(), 4},
        {NoHooks::StaticType(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.hooks, c.hooks) << c.type.name;
}

TEST(TypeRegistration, FieldsKeepTheirOrderNamesAndFlags) {
    RegisterTestTypes();
    struct Expected {
        std::string name;
        std::string typeName;
        uint32_t flags;
    };
    const std::vector<Expected> expected = {
        {"speed", "float", kFieldNone}, {"health", "int", kFieldNone},
        {"visible", "int", kFieldNone}, {"title", "string", kFieldNone},
        {"saved", "bool", kFieldSaved},
    };
    const TypeInfo& t = Tuning::StaticType();
    // Ends the test on a wrong count, since the loop indexes both lists up to the expected size.
    ASSERT_EQ(t.fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.fields[i].name, expected[i].name) << i;
        EXPECT_EQ(t.fields[i].typeName, expected[i].typeName) << expected[i].name;
        EXPECT_EQ(t.fields[i].flags, expected[i].flags) << expected[i].name;
    }

    Tuning tuning;
    LoadContext ctx;
    // read writes a JSON value into the member of the object it is given, so 7 sent through
    // "visible" must arrive in hidden_. The object is a plain local, with no scene or harness
    // behind it.
    t.FindField("visible")->read(&tuning, Json(7), ctx);
    t.FindField("speed")->read(&tuning, Json(2.5), ctx);
    EXPECT_EQ(tuning.hidden_, 7);
    // 2.5 is exact in binary, so comparing for equality works.
    EXPECT_EQ(tuning.speed, 2.5f);
}

TEST(TypeRegistration, FindsTypesByNameWithTheirBaseAndRegistersOnce) {
    RegisterTestTypes();
    const TypeInfo* derived = TypeRegistry::Find("InheritsHooks");
    ASSERT_NE(derived, nullptr);
    // A type has one TypeInfo: the look-ups by name and by typeid and StaticType must all give the
    // same address, which lets types be compared by pointer.
    EXPECT_EQ(derived, &InheritsHooks::StaticType());
    EXPECT_EQ(derived->base, &CallsBase::StaticType());
    EXPECT_TRUE(derived->IsA(CallsBase::StaticType()));
    EXPECT_EQ(TypeRegistry::Find(typeid(InheritsHooks)), derived);

    RegisterType<InheritsHooks>();
    EXPECT_EQ(TypeRegistry::Find("InheritsHooks"), derived)
        << "a second registration changes nothing";
}

TEST(TypeRegistration, EngineTypesAreRegisteredByTheEngine) {
    // The engine's registration file, run by this binary's entry point.
    for (const char* name :
         {"Transform", "RectTransform", "Camera", "BoxCollider", "Image", "Font"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    EXPECT_EQ(TypeRegistry::Find("RectTransform")->base, TypeRegistry::Find("Transform"));
}

TEST(TypeRegistrationDeathTest, AnUnregisteredTypeStopsTheProgramWithItsName) {
    // In this style the child process runs the test binary again from the start instead of
    // carrying on from a fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, and the text is matched against what the child
    // writes to stderr before it dies.
    EXPECT_DEATH(Unregistered::StaticType(), "type Unregistered is used before it is registered");
}
