// Finding components by type: reflected types through their records, base
// types, interfaces, and types that do not declare themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

class Shout {
public:
    virtual ~Shout() = default;
    virtual const char* Word() const = 0;
};

class Vehicle : public Behaviour {
    ARVELLE_TYPE(Vehicle, Behaviour)
};

class Truck : public Vehicle, public Shout {
    ARVELLE_TYPE(Truck, Vehicle)
public:
    const char* Word() const override { return "honk"; }
};

// Derives from a reflected type without declaring itself.
class Van : public Truck {};

class Plain : public Behaviour {};

}  // namespace

void Vehicle::Describe(Fields<Vehicle>&) {}
void Truck::Describe(Fields<Truck>&) {}

TEST(SceneObject, GetComponentByTypeBaseAndInterface) {
    RegisterTypes<Vehicle, Truck>();
    Harness h;
    SceneObject& o = SceneObject::Create("Yard");
    auto& vehicle = o.AddComponent<Vehicle>();
    auto& truck = o.AddComponent<Truck>();
    auto& van = o.AddComponent<Van>();
    auto& plain = o.AddComponent<Plain>();

    EXPECT_EQ(o.GetComponent<Vehicle>(), &vehicle);
    EXPECT_EQ(o.GetComponent<Truck>(), &truck);
    EXPECT_EQ(o.GetComponent<Van>(), &van);
    EXPECT_EQ(o.GetComponent<Plain>(), &plain);
    EXPECT_EQ(o.GetComponent<Shout>(), &truck);
    EXPECT_EQ(o.GetComponent<Transform>(), &o.GetTransform());
    EXPECT_EQ(o.GetComponents<Vehicle>(), (std::vector<Vehicle*>{&vehicle, &truck, &van}));
    EXPECT_EQ(o.GetComponents<Truck>(), (std::vector<Truck*>{&truck, &van}));
    EXPECT_EQ(o.GetComponents<Shout>().size(), 2u);
    EXPECT_EQ(o.GetComponents<Behaviour>().size(), 4u);

    // A destroyed component is not found once it has gone, by its own type or a base.
    Destroy(truck);
    h.Step();
    EXPECT_EQ(o.GetComponent<Truck>(), &van);
    EXPECT_EQ(o.GetComponent<Shout>(), &van);
    EXPECT_EQ(o.GetComponents<Vehicle>(), (std::vector<Vehicle*>{&vehicle, &van}));

    // Searches through the tree use the same check.
    SceneObject& child = SceneObject::Create("Shed", &o.GetTransform());
    auto& inner = child.AddComponent<Truck>();
    EXPECT_EQ(child.GetComponentInParent<Vehicle>(), &inner);
    EXPECT_EQ(o.GetComponentsInChildren<Truck>(), (std::vector<Truck*>{&van, &inner}));
    EXPECT_EQ(child.GetComponentInChildren<Plain>(), nullptr);
}

namespace {

// Reads the owner's activeInHierarchy when it wakes, is enabled and is
// disabled, so a stale answer during the lifecycle shows.
class ActiveProbe : public Behaviour {
public:
    std::vector<std::string> seen;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }

private:
    void Note(const char* when) {
        seen.push_back(std::string(when) + (Owner().IsActiveInHierarchy() ? ":on" : ":off"));
    }
};

}  // namespace

// The answer is kept between changes, so every change that can move it is
// made after the object was asked, and the answer must follow.
TEST(SceneObject, ActiveInHierarchyFollowsEveryChangeAfterItWasAsked) {
    Harness h;
    h.WriteResource("Crate.json", R"({ "name": "Crate", "active": false,
        "children": [ { "name": "Lid" } ] })");
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& mid = SceneObject::Create("Mid", &root.GetTransform());
    SceneObject& leaf = SceneObject::Create("Leaf", &mid.GetTransform());
    SceneObject& shelf = SceneObject::Create("Shelf");
    shelf.SetActive(false);
    auto* crate = Resources::Load<Template>("Crate");
    ASSERT_NE(crate, nullptr);
    SceneObject* lid = nullptr;

    struct Step {
        const char* change;
        std::function<void()> make;
        std::function<SceneObject&()> asked;
        bool active;
    };
    auto leafOf = [&]() -> SceneObject& { return leaf; };
    auto lidOf = [&]() -> SceneObject& { return *lid; };
    const std::vector<Step> steps = {
        {"root switched off", [&] { root.SetActive(false); }, leafOf, false},
        {"root switched on", [&] { root.SetActive(true); }, leafOf, true},
        {"moved under an inactive object",
         [&] { mid.GetTransform().SetParent(&shelf.GetTransform()); }, leafOf, false},
        {"that object switched on", [&] { shelf.SetActive(true); }, leafOf, true},
        {"moved back to the root", [&] { mid.GetTransform().SetParent(&root.GetTransform()); },
         leafOf, true},
        {"itself switched off", [&] { leaf.SetActive(false); }, leafOf, false},
        {"itself switched on", [&] { leaf.SetActive(true); }, leafOf, true},
        {"an instance of an inactive template",
         [&] { lid = &Instantiate(*crate).GetTransform().Find("Lid")->Owner(); }, lidOf, false},
        {"its root switched on", [&] { lid->GetParent()->SetActive(true); }, lidOf, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change);
        // Asked before the change, so an answer kept from before would show.
        (void)leaf.IsActiveInHierarchy();
        if (lid) (void)lid->IsActiveInHierarchy();
        s.make();
        EXPECT_EQ(s.asked().IsActiveInHierarchy(), s.active);
    }

    // Callbacks run while an object switches read the answer after the change.
    auto& probe = leaf.AddComponent<ActiveProbe>();
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"Awake:on", "OnEnable:on", "OnDisable:off",
                                                    "OnEnable:on"}));
}
