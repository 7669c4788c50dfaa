// Reflection records: one TypeInfo per component, asset or authored struct
// type, listing its fields once. The template loader, Instantiate (cloning a
// live object), save records and error messages all read these records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

class Object;
class SceneObject;
class Component;
class Asset;
struct LoadContext;
struct CloneContext;

struct FieldInfo {
    std::string name;
    std::string typeName;  // as shown in error messages
    uint32_t flags = kFieldNone;
    std::function<void(void* target, const Json& value, LoadContext& ctx)> read;
    std::function<void(void* target, const void* source, CloneContext& ctx)> copy;
    std::function<Json(const void* source)> write;
};

struct TypeInfo {
    enum class Kind { Component, Asset, Struct };

    std::string name;
    Kind kind = Kind::Struct;
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    // Per-frame hooks (bits of Lifecycle::Hook) the type overrides; the frame
    // loop calls only these. Types without a record get every hook.
    unsigned hooks = 7;

    // Own fields first, then inherited ones.
    const FieldInfo* FindField(const std::string& field) const;
    void ForEachField(const std::function<void(const FieldInfo&)>& visit) const;
    bool IsA(const TypeInfo& other) const;
};

// Where a ref path found in a file is resolved once the whole tree exists.
struct PendingRef {
    std::string file;
    std::string where;
    std::string path;
    // What the ref must name ("ref to Transform"); only needed for errors.
    std::string (*expected)() = nullptr;
    SceneObject* holder = nullptr;
    SceneObject* root = nullptr;
    std::function<bool(SceneObject& target)> assign;
};

struct LoadContext {
    std::string file;
    std::string where;  // JSON pointer of the value being read
    SceneObject* holder = nullptr;
    SceneObject* root = nullptr;
    std::vector<PendingRef>* pending = nullptr;

    [[noreturn]] void Fail(const std::string& what) const;
    // Reads `value` at `where/key` with this context, restoring it afterwards.
    template <class F>
    void At(const std::string& key, F&& read) {
        const size_t length = where.size();
        where += '/';
        where += key;
        read();
        where.resize(length);
    }
};

// Maps objects and components of a copied hierarchy to their copies; refs to
// anything outside the copy are kept as they are.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;
    Object* Map(Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

// Types by name and by C++ type. Layers fill it from their registration
// files (RegisterType<C>() in Fields.h); nothing registers itself.
class TypeRegistry {
public:
    static void Add(const TypeInfo& type);
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<std::string> Names();
};

}  // namespace engine
