// How a reflected type declares itself, without the JSON machinery: a
// component or asset names itself and its nearest reflected base once, in its
// class body,
//
//     class Camera : public Behaviour {
//         ARVELLE_TYPE(Camera, Behaviour)
//     public:
//         ...
//     };
//
// lists its authored fields in its .cpp (see Fields.h), and is registered by
// its layer's registration file (engine/RegisterEngineTypes.cpp and so on).
// Authored structs (table rows, price lists) use ARVELLE_STRUCT(Class) and
// enumerations list their names once with ARVELLE_ENUM.
//
// This header is meant for headers: of the JSON library it pulls in only the
// forward declarations.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct TypeInfo;
struct FieldInfo;
class Behaviour;

// Authored data and save records.
using Json = nlohmann::ordered_json;

template <class Owner>
class Fields;

enum FieldFlags : uint32_t {
    kFieldNone = 0,
    // Written to and read from JSON save records.
    kFieldSaved = 1u << 0,
};

// Enumerations list their names once: ARVELLE_ENUM(GateType, "Speed", "Range").
template <class E>
struct EnumNames;

namespace detail {

// The record of a reflected type, set once by its registration.
template <class C>
struct TypeSlot {
    static inline const TypeInfo* info = nullptr;
};

// Reports a reflected type used before its layer registered it; does not
// return.
[[noreturn]] void UnregisteredType(const char* name);

// Whether `type` is `base` or derives from it, by the records' base chain.
bool IsA(const TypeInfo& type, const TypeInfo& base);

// A class that names itself with ARVELLE_TYPE (not one that only inherits a
// reflected base's declaration).
template <class C>
concept DeclaresType = requires {
    typename C::ArvelleClass;
}
&&std::is_same_v<typename C::ArvelleClass, C>;

template <class C>
const TypeInfo& TypeOf(const char* name) {
    const TypeInfo* info = TypeSlot<C>::info;
    if (!info) UnregisteredType(name);
    return *info;
}

template <class C>
struct TypeTag {
    using type = C;
};

// The nearest reflected class strictly above C: every ARVELLE_TYPE adds a
// hidden friend that argument-dependent lookup finds through C's bases, and
// overload resolution prefers the most derived of them. C's own friend
// excludes itself.
template <class C>
concept HasReflectedBase = requires {
    ArvelleNearestType(static_cast<const C*>(nullptr), static_cast<C*>(nullptr));
};

template <class C, class Base>
consteval bool IsNearestReflectedBase() {
    if constexpr (std::is_same_v<Base, void>) {
        return !HasReflectedBase<C>;
    } else if constexpr (!std::is_base_of_v<Base, C> || std::is_same_v<Base, C>) {
        return false;
    } else if constexpr (HasReflectedBase<C>) {
        using Nearest = typename decltype(ArvelleNearestType(static_cast<const C*>(nullptr),
                                                             static_cast<C*>(nullptr)))::type;
        return std::is_same_v<Nearest, Base>;
    } else {
        // No reflected ancestor: Base is one of the engine's roots
        // (Component, Behaviour, Asset).
        return true;
    }
}

// Per-frame hooks a type overrides, as bits of Lifecycle::Hook. A hook that is
// still Behaviour's own has Behaviour as its class in the member pointer type.
template <class FixedUpdatePtr, class UpdatePtr, class LateUpdatePtr>
constexpr unsigned OverriddenHooks() {
    using BasePtr = void (Behaviour::*)();
    return (std::is_same_v<FixedUpdatePtr, BasePtr> ? 0u : 1u) |
           (std::is_same_v<UpdatePtr, BasePtr> ? 0u : 2u) |
           (std::is_same_v<LateUpdatePtr, BasePtr> ? 0u : 4u);
}

}  // namespace detail
}  // namespace engine

// In a component or asset class body. Base is the nearest reflected base
// class, or engine::Behaviour / Component / Asset when there is none; the
// compiler checks both. Describe is defined in the class's .cpp.
#define ARVELLE_TYPE(Class, Base)                                                             \
public:                                                                                       \
    using ArvelleBase = Base;                                                                 \
    using ArvelleClass = Class;                                                               \
    static constexpr const char* ArvelleTypeName = #Class;                                    \
    static const ::engine::TypeInfo& StaticType() {                                           \
        return ::engine::detail::TypeOf<Class>(#Class);                                       \
    }                                                                                         \
    const ::engine::TypeInfo* GetTypeInfo() const override {                                  \
        static_assert(::engine::detail::IsNearestReflectedBase<Class, Base>(),                \
                      #Class ": " #Base " must be its nearest reflected base class");         \
        return &StaticType();                                                                 \
    }                                                                                         \
    /* The record if the type is registered, null otherwise; never stops. */                  \
    const ::engine::TypeInfo* RegisteredType() const override {                               \
        return ::engine::detail::TypeSlot<Class>::info;                                       \
    }                                                                                         \
    static void Describe(::engine::Fields<Class>& fields);                                    \
    /* Inside the class so that protected and private overrides are seen. */                  \
    template <class ArvelleSelf = Class>                                                      \
    static constexpr unsigned ArvelleHooks() {                                                \
        return ::engine::detail::OverriddenHooks<decltype(&ArvelleSelf::FixedUpdate),         \
                                                 decltype(&ArvelleSelf::Update),              \
                                                 decltype(&ArvelleSelf::LateUpdate)>();       \
    }                                                                                         \
    template <class ArvelleExcluded>                                                          \
    requires(!std::is_same_v<ArvelleExcluded, Class>) friend ::engine::detail::TypeTag<Class> \
    ArvelleNearestType(const Class*, ArvelleExcluded*) {                                      \
        return {};                                                                            \
    }                                                                                         \
                                                                                              \
private:

// In an authored struct's body: declares the Describe function that lists its
// fields.
#define ARVELLE_STRUCT(Class) static void Describe(::engine::Fields<Class>& fields)

#define ARVELLE_ENUM(E, ...)                                          \
    template <>                                                       \
    struct engine::EnumNames<E> {                                     \
        static const std::vector<std::string>& Get() {                \
            static const std::vector<std::string> names{__VA_ARGS__}; \
            return names;                                             \
        }                                                             \
    }
