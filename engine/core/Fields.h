// How field values move between C++ and JSON. FieldTraits<T> knows one value
// type: its name in error messages, how to read it from authored JSON, copy it
// while cloning (remapping refs into the copy) and write it back out.
// Components, assets and structs list their fields in their .cpp; a field
// whose JSON name is the member's name is listed once by name, a field with
// another JSON name or with flags is listed with both:
//
//     void GateController::Describe(engine::Fields<GateController>& f) {
//         ARVELLE_FIELDS(f, gateType, gateValue);
//         f("value", &GateController::value_, Loomkit::RuntimeData);
//     }
//
// This header carries the JSON library: include it from .cpp files only;
// headers declare their types with engine/core/Reflect.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/DataError.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// Declared without a body, so a field whose type has no specialization fails to compile. The
// second parameter gives the specializations below a place for their enable_if conditions.
template <class T, class = void>
struct FieldTraits;

namespace detail {
template <class T>
const char* JsonKind(const Json& v) {
    (void)sizeof(T);
    return v.is_null() ? "null" : v.type_name();
}
// Resolves a resource path to an asset; defined in Resources.cpp.
Asset* LoadAssetForField(const std::string& path, LoadContext& ctx);
}  // namespace detail

// Takes only true and false; the numbers 0 and 1 are refused.
template <>
struct FieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static void Read(bool& v, const Json& j, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected bool, found " + std::string(j.type_name()));
        v = j.get<bool>();
    }
    static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Name() { return "int"; }
    static void Read(T& v, const Json& j, LoadContext& ctx) {
        using L = std::numeric_limits<T>;
        // The JSON library also calls unsigned numbers integers, so this test must come first:
        // values above the int64_t range would not survive the signed branch. The range is checked
        // before the cast because a cast would wrap, turning 300 into 44 for a uint8_t.
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > static_cast<uint64_t>(L::max())) ctx.Fail(OutOfRange(j));
            v = static_cast<T>(j.get<uint64_t>());
        } else if (j.is_number_integer()) {
            // Mostly negative numbers arrive here. An unsigned T refuses them all, and a signed T
            // compares with its own minimum.
            const int64_t i = j.get<int64_t>();
            if ((L::is_signed && i < static_cast<int64_t>(L::min())) || (!L::is_signed && i < 0) ||
                (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())))
                ctx.Fail(OutOfRange(j));
            v = static_cast<T>(i);
        } else if (j.is_number_float() && j.get<double>() == std::trunc(j.get<double>())) {
            // Whole numbers written with a fraction part or an exponent.
            const double d = j.get<double>(), upper = std::ldexp(1.0, L::digits);
            // The bound is one past the largest value, a power of two that a double holds exactly,
            // while the largest 64-bit integer would be rounded. For a 32-bit int it is 2^31, so
            // 2147483647.0 passes and 2147483648.0 fails. Infinity passes the whole-number test
            // above and is stopped here.
            if (!(d >= (L::is_signed ? -upper : 0.0) && d < upper)) ctx.Fail(OutOfRange(j));
            v = static_cast<T>(d);
        } else {
            // A number with a real fraction, such as 2.5, also ends here rather than being
            // rounded.
            ctx.Fail("expected int, found " + std::string(j.type_name()));
        }
    }
    static std::string OutOfRange(const Json& j) {
        return "expected an int from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
               std::to_string(std::numeric_limits<T>::max()) + ", found " + j.dump();
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Name() { return "float"; }
    static void Read(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected number, found " + std::string(j.type_name()));
        // Below the largest value plus half a step a number rounds to a finite T.
        using L = std::numeric_limits<T>;
        // For a 32-bit float this is 2^128 - 2^103, halfway between the largest float, 2^128 -
        // 2^104, and 2^128.
        const double limit =
            std::ldexp(1.0, L::max_exponent) - std::ldexp(1.0, L::max_exponent - L::digits - 1);
        // The comparison is negated so that NaN fails too. A double needs no check, as the JSON
        // number is already one.
        if (!(std::abs(j.get<double>()) < limit) && sizeof(T) < sizeof(double))
            ctx.Fail("expected a number within the range of " + Name() + ", found " + j.dump());
        v = j.get<T>();
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static Json Write(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static void Read(std::string& v, const Json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected string, found " + std::string(j.type_name()));
        v = j.get<std::string>();
    }
    static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
    static Json Write(const std::string& v) { return v; }
};

// Serves enums that have no specialization of their own; a full one, such as that of
// DepthTextureMode, is preferred to it.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return "enum"; }
    static void Read(E& v, const Json& j, LoadContext& ctx) {
        const auto& names = EnumNames<E>::Get();
        if (j.is_string()) {
            // The position in the list is the value, so the names must follow the enumerators in
            // order, from 0 and without gaps. For RigBlend, "Linear" stands at 1 and gives
            // RigBlend::Linear.
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return;
                }
            std::string list;
            for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\", expected one of " + list);
        }
        if (j.is_number_integer()) {
            // Numbers need not have a name, only fit in 32 bits. Unsigned values are compared as
            // such, because a huge one read as int64_t would turn negative and slip past the upper
            // bound.
            if (j.is_number_unsigned()
                    ? j.get<uint64_t>() > uint64_t{INT32_MAX}
                    : j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
                ctx.Fail("expected an enumeration number of 32 bits, found " + j.dump());
            v = static_cast<E>(j.get<int>());
            return;
        }
        ctx.Fail("expected enum name, found " + std::string(j.type_name()));
    }
    static void Copy(E& d, const E& s, CloneContext&) { d = s; }
    static Json Write(const E& v) {
        const auto& names = EnumNames<E>::Get();
        // A negative value becomes a huge index here, so like other values without a name it is
        // written as a number, which Read takes back.
        auto i = static_cast<size_t>(v);
        return i < names.size() ? Json(names[i]) : Json(static_cast<int>(v));
    }
};

namespace detail {
// Fills N floats in a row from out. Callers pass the address of a vector's x, so this relies on
// its components lying next to each other in order.
template <int N>
void ReadFloats(float* out, const Json& j, LoadContext& ctx, const char* name) {
    // The length must match exactly; missing components are not filled in.
    if (!j.is_array() || j.size() != N)
        ctx.Fail(std::string("expected ") + name + " as an array of " + std::to_string(N) +
                 " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number())
            ctx.Fail(std::string("expected ") + name + " as an array of numbers");
        // Goes through the float reader for its range check. Elements before a failing one have
        // already been written to out.
        ctx.At(std::to_string(i), [&] { FieldTraits<float>::Read(out[i], j[i], ctx); });
    }
}
}  // namespace detail

template <>
struct FieldTraits<Vector2> {
    static std::string Name() { return "Vector2"; }
    static void Read(Vector2& v, const Json& j, LoadContext& ctx) {
        detail::ReadFloats<2>(&v.x, j, ctx, "Vector2");
    }
    static void Copy(Vector2& d, const Vector2& s, CloneContext&) { d = s; }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vector3> {
    static std::string Name() { return "Vector3"; }
    static void Read(Vector3& v, const Json& j, LoadContext& ctx) {
        detail::ReadFloats<3>(&v.x, j, ctx, "Vector3");
    }
    static void Copy(Vector3& d, const Vector3& s, CloneContext&) { d = s; }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Vector4> {
    static std::string Name() { return "Vector4"; }
    static void Read(Vector4& v, const Json& j, LoadContext& ctx) {
        detail::ReadFloats<4>(&v.x, j, ctx, "Vector4");
    }
    static void Copy(Vector4& d, const Vector4& s, CloneContext&) { d = s; }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are authored as Euler degrees.
template <>
struct FieldTraits<Quaternion> {
    static std::string Name() { return "rotation"; }
    static void Read(Quaternion& v, const Json& j, LoadContext& ctx) {
        Vector3 e;
        detail::ReadFloats<3>(&e.x, j, ctx, "rotation (Euler degrees)");
        v = math::FromEuler(e);
    }
    static void Copy(Quaternion& d, const Quaternion& s, CloneContext&) { d = s; }
    // Different Euler angles can describe one rotation, so the angles written may differ from
    // those authored.
    static Json Write(const Quaternion& v) { return FieldTraits<Vector3>::Write(math::ToEuler(v)); }
};
// Colours: [r, g, b], [r, g, b, a] or "#RRGGBB[AA]".
template <>
struct FieldTraits<Color> {
    static std::string Name() { return "Color"; }
    static void Read(Color& v, const Json& j, LoadContext& ctx);
    static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
    // Writes four numbers whichever form was read, so an authored "#RRGGBB" comes back as an array
    // with alpha.
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Name() { return "list of " + FieldTraits<T>::Name(); }
    static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected " + Name() + ", found " + std::string(j.type_name()));
        // Clearing before resizing gives every element a fresh default, so nothing of the old list
        // shows through in fields that the JSON leaves out.
        v.clear();
        // The full size is set before any element is read. Reading a Ref element records its
        // address for later, and growing the vector afterwards would move the elements and leave
        // that address dangling.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ctx.At(std::to_string(i), [&] { FieldTraits<T>::Read(v[i], j[i], ctx); });
    }
    // Elements are copied through their own traits because a plain assignment of the vector would
    // leave refs inside it pointing at the source's objects. The two lists must be different, as d
    // is emptied first.
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
    static Json Write(const std::vector<T>& v) {
        // Starts as an array so that an empty list is written as [] and not as null, which Read
        // refuses.
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<T>::Write(e));
        return a;
    }
};

// Named values authored as a JSON object: {"_TextureOffset": 0, "_Glow": 1}.
template <class T>
struct FieldTraits<std::map<std::string, T>> {
    static std::string Name() { return "map of " + FieldTraits<T>::Name(); }
    static void Read(std::map<std::string, T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object())
            ctx.Fail("expected " + Name() + " as an object, found " + std::string(j.type_name()));
        // Entries of a std::map stay in place while others are added, so refs among the values can
        // record their addresses without sizing the map first.
        v.clear();
        // Not a structured binding: the lambda captures the names, which
        // clang (the fuzz build) does not yet allow for bindings.
        for (auto& item : j.items())
            ctx.At(item.key(), [&] { FieldTraits<T>::Read(v[item.key()], item.value(), ctx); });
    }
    static void Copy(std::map<std::string, T>& d, const std::map<std::string, T>& s,
                     CloneContext& ctx) {
        d.clear();
        for (auto& [key, value] : s) FieldTraits<T>::Copy(d[key], value, ctx);
    }
    static Json Write(const std::map<std::string, T>& v) {
        // Starts as an object so that an empty map is written as {}, which Read accepts. The keys
        // are visited in sorted order.
        Json o = Json::object();
        for (auto& [key, value] : v) o[key] = FieldTraits<T>::Write(value);
        return o;
    }
};

namespace detail {
// Resolves an in-file ref once the tree is built: the object itself for
// Ref<SceneObject>, else the object's first component of type T.
template <class T>
bool AssignRef(Ref<T>& ref, SceneObject& target) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        ref = Ref<SceneObject>(target);
        return true;
    } else {
        T* c = target.GetComponent<T>();
        // The ref is set even when nothing was found, which leaves it null; the result tells the
        // caller whether the target had such a component.
        ref = Ref<T>(c);
        return c != nullptr;
    }
}
template <class T>
std::string RefTypeName() {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return "object";
    } else {
        // The name depends on what is registered at the time of the call. Describing a field whose
        // type is registered later therefore records "component" as its type name, which is why a
        // pending ref keeps the function Name instead of its text.
        const TypeInfo* t = TypeRegistry::Find(typeid(T));
        return t ? t->name : std::string("component");
    }
}
}  // namespace detail

// Refs to scene objects and components: {"ref": "relative/path"} or
// {"ref": "/from/file/root"}; refs to assets: "resource/path".
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string Name() { return "ref to " + detail::RefTypeName<T>(); }
    static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            // An authored null clears the ref, for assets and scene objects alike.
            v = nullptr;
            return;
        }
        if constexpr (std::is_base_of_v<Asset, T>) {
            if (!j.is_string()) ctx.Fail("expected a resource path for " + Name());
            Asset* a = detail::LoadAssetForField(j.get<std::string>(), ctx);
            // The cast of a null asset is null too, so one test covers a resource that did not
            // load and one of the wrong type.
            T* typed = dynamic_cast<T*>(a);
            if (!typed)
                ctx.Fail("resource \"" + j.get<std::string>() + "\" is not a " +
                         detail::RefTypeName<T>());
            v = Ref<T>(typed);
        } else {
            // The order matters: the key is looked up only in an object and read only when
            // present, since indexing a const JSON object with an absent key is undefined.
            if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
                ctx.Fail("expected {\"ref\": \"path\"} for " + Name());
            if (!ctx.pending) ctx.Fail("object refs are only allowed in templates and scenes");
            // The field is filled only after the tree is built, through this address. The object
            // or container that holds it must not move or die before then.
            Ref<T>* target = &v;
            ctx.pending->push_back(PendingRef{
                ctx.file, ctx.where, j["ref"].get<std::string>(), &Name, ctx.holder, ctx.root,
                [target](SceneObject& o) { return detail::AssignRef(*target, o); }});
        }
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
        // A ref that is empty in the source stays empty in the copy. Map answers for the clone,
        // and the cast restores the type T; an object of another type gives null.
        T* src = s.Get();
        d = Ref<T>(src ? dynamic_cast<T*>(ctx.Map(src)) : nullptr);
    }
    static Json Write(const Ref<T>& v) {
        if constexpr (std::is_base_of_v<Asset, T>) {
            // The path is what Read expects, so an asset ref survives a round trip. Refs to scene
            // objects and components are written as null and come back empty.
            return v ? Json(v->GetPath()) : Json();
        } else {
            return Json();
        }
    }
};

template <class Owner>
class Fields;

// Authored structs (table rows, price lists) describe their fields the same way
// and read from a JSON object.
template <class S>
concept DescribedStruct = requires(Fields<S>& f) {
    // A static Describe that takes Fields<S>& is enough: such a struct needs neither the type
    // macro nor registration.
    S::Describe(f);
};

// Turns a list of members into FieldInfo entries of a TypeInfo. Each call captures a member
// pointer in three closures, so that code that holds only the record and a void pointer can read,
// copy and write the field without knowing its type.
template <class Owner>
class Fields {
public:
    using OwnerType = Owner;

    // Keeps a reference, so the record must outlive this object.
    explicit Fields(TypeInfo& type) : type_(type) {}

    template <class V>
    Fields& operator()(const std::string& name, V Owner::*member, uint32_t flags = kFieldNone) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<V>::Name();
        f.flags = flags;
        // The void pointer must address an Owner: a cast from void* checks nothing and makes no
        // adjustment for base classes. The same holds for copy and write.
        f.read = [member](void* t, const Json& j, LoadContext& ctx) {
            FieldTraits<V>::Read(static_cast<Owner*>(t)->*member, j, ctx);
        };
        f.copy = [member](void* t, const void* s, CloneContext& ctx) {
            FieldTraits<V>::Copy(static_cast<Owner*>(t)->*member,
                                 static_cast<const Owner*>(s)->*member, ctx);
        };
        f.write = [member](const void* s) {
            return FieldTraits<V>::Write(static_cast<const Owner*>(s)->*member);
        };
        // Fields keep the order in which Describe lists them.
        type_.fields.push_back(std::move(f));
        return *this;
    }

private:
    TypeInfo& type_;
};

namespace detail {
// Reads every key of `j` into `target` through `type`; unknown keys fail.
void ReadFields(const TypeInfo& type, void* target, const Json& j, LoadContext& ctx,
                std::initializer_list<std::string_view> ignoredKeys = {});
void CopyFields(const TypeInfo& type, void* target, const void* source, CloneContext& ctx);
Json WriteFields(const TypeInfo& type, const void* source, uint32_t requiredFlags);
template <class S>
const TypeInfo& StructType() {
    // Built on first use and then shared by every read, copy and write of S. The language runs the
    // initializer once, even when several threads arrive together.
    static const TypeInfo info = [] {
        TypeInfo t;
        // A plain struct declares no name of its own, so the compiler's is used; its spelling
        // differs between compilers.
        t.name = typeid(S).name();
        t.kind = TypeInfo::Kind::Struct;
        t.type = typeid(S);
        Fields<S> f(t);
        S::Describe(f);
        return t;
    }();
    return info;
}
}  // namespace detail

template <DescribedStruct S>
struct FieldTraits<S> {
    // A fixed word, taken without calling StructType. A struct that holds a list of itself asks
    // for this name while its own record is still being built, and entering that initializer again
    // would be undefined.
    static std::string Name() { return "object"; }
    static void Read(S& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected object, found " + std::string(j.type_name()));
        // Fields without a key in j are not touched, so the struct's default values stand for
        // them.
        detail::ReadFields(detail::StructType<S>(), &v, j, ctx);
    }
    static void Copy(S& d, const S& s, CloneContext& ctx) {
        detail::CopyFields(detail::StructType<S>(), &d, &s, ctx);
    }
    static Json Write(const S& v) { return detail::WriteFields(detail::StructType<S>(), &v, 0); }
};

}  // namespace engine

// Lists fields whose JSON name is the member's own name, in order:
// ARVELLE_FIELDS(f, speed, health). ARVELLE_FIELDS_WITH_FLAGS(f, flags, ...)
// does the same with FieldFlags on each.
#define ARVELLE_FIELDS(f, ...) ARVELLE_FIELDS_WITH_FLAGS(f, ::engine::kFieldNone, __VA_ARGS__)
// Builds the chain of calls with FIELD_EACH, and FIELD_EXPAND then rescans the result until the
// list is used up.
#define ARVELLE_FIELDS_WITH_FLAGS(f, flags, ...) \
    ARVELLE_FIELD_EXPAND(ARVELLE_FIELD_EACH(f, flags, __VA_ARGS__))

// Makes one call of f with the member's name as text and its address. The type of f is a reference
// inside Describe, and the reference must be removed before OwnerType can be named.
#define ARVELLE_FIELD_ONE(f, flags, member) \
    f(#member, &std::remove_reference_t<decltype(f)>::OwnerType::member, flags);
// Macro recursion for the list above (up to 256 names).
#define ARVELLE_FIELD_PARENS ()
// Each level passes its arguments through the level below four times, which gives 4 * 4 * 4 * 4 =
// 256 rescans; each rescan can unfold one more name.
#define ARVELLE_FIELD_EXPAND(...) \
    ARVELLE_FIELD_EXPAND4(        \
        ARVELLE_FIELD_EXPAND4(ARVELLE_FIELD_EXPAND4(ARVELLE_FIELD_EXPAND4(__VA_ARGS__))))
#define ARVELLE_FIELD_EXPAND4(...) \
    ARVELLE_FIELD_EXPAND3(         \
        ARVELLE_FIELD_EXPAND3(ARVELLE_FIELD_EXPAND3(ARVELLE_FIELD_EXPAND3(__VA_ARGS__))))
#define ARVELLE_FIELD_EXPAND3(...) \
    ARVELLE_FIELD_EXPAND2(         \
        ARVELLE_FIELD_EXPAND2(ARVELLE_FIELD_EXPAND2(ARVELLE_FIELD_EXPAND2(__VA_ARGS__))))
#define ARVELLE_FIELD_EXPAND2(...) \
    ARVELLE_FIELD_EXPAND1(         \
        ARVELLE_FIELD_EXPAND1(ARVELLE_FIELD_EXPAND1(ARVELLE_FIELD_EXPAND1(__VA_ARGS__))))
#define ARVELLE_FIELD_EXPAND1(...) __VA_ARGS__
// A macro cannot expand inside itself, so the rest of the list is left as AGAIN with its
// parentheses held back, and the next rescan turns that into a new FIELD_EACH. For the names a, b
// the first pass emits a and leaves b, the second emits b, and __VA_OPT__ then yields nothing,
// which ends the recursion.
#define ARVELLE_FIELD_EACH(f, flags, member, ...) \
    ARVELLE_FIELD_ONE(f, flags, member)           \
    __VA_OPT__(ARVELLE_FIELD_AGAIN ARVELLE_FIELD_PARENS(f, flags, __VA_ARGS__))
#define ARVELLE_FIELD_AGAIN() ARVELLE_FIELD_EACH

namespace engine::detail {
template <class C>
TypeInfo MakeType() {
    using Base = typename C::ArvelleBase;
    TypeInfo t;
    t.name = C::ArvelleTypeName;
    t.type = typeid(C);
    // Links to the base's record only when the base is reflected itself. Behaviour declares no
    // such name, so for CameraRig the chain ends here.
    if constexpr (requires { Base::ArvelleTypeName; }) t.base = &Base::StaticType();
    if constexpr (std::is_base_of_v<Component, C>) {
        t.kind = TypeInfo::Kind::Component;
        // Abstract types and types without a public default constructor get no factory: they can
        // be described and derived from, but not created through their record.
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            t.createComponent = [] { return std::unique_ptr<Component>(new C()); };
        if constexpr (std::is_base_of_v<Behaviour, C>) t.hooks = C::ArvelleHooks();
    } else {
        // Stops a type of any other kind at compile time, before it could get a record with the
        // wrong factory.
        static_assert(std::is_base_of_v<Asset, C>, "a reflected type is a component or an asset");
        t.kind = TypeInfo::Kind::Asset;
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            t.createAsset = [] { return std::unique_ptr<Asset>(new C()); };
    }
    Fields<C> f(t);
    C::Describe(f);
    return t;
}
}  // namespace engine::detail

namespace engine {

// Builds the record of C (after its reflected bases) and makes it findable by
// name and by type. Registering a type again changes nothing.
template <class C>
void RegisterType() {
    // Makes repeated calls harmless, which matters because several derived types each register
    // their shared base.
    if (detail::TypeSlot<C>::info) return;
    using Base = typename C::ArvelleBase;
    // The base goes first because MakeType takes the address of its record.
    if constexpr (requires { Base::ArvelleTypeName; }) RegisterType<Base>();
    // Static, so the record keeps its address until the program ends; the type slot, the registry
    // and derived records point to it.
    static const TypeInfo info = detail::MakeType<C>();
    detail::TypeSlot<C>::info = &info;
    TypeRegistry::Add(info);
}

// Registers the types from left to right. The order among them is free as far as bases go, since
// each type brings its own bases along; an empty list does nothing.
template <class... C>
void RegisterTypes() {
    (RegisterType<C>(), ...);
}

}  // namespace engine
