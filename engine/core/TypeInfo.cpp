/*
 * Keeps the table of reflected types and answers questions about a type's fields and bases. Add
 * stores a pointer under both the name and the C++ type, and the two Find overloads read those
 * maps, giving null for an unknown type. Field lookups and IsA walk from a type along its base
 * chain.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/DataError.h"
#include "engine/core/Reflect.h"

namespace engine {

namespace {
struct Registry {
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};
// Created on first use, so registration works even during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    // A derived type's field hides a base field of the same name; ForEachField visits both.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& visit) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields) visit(f);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace detail {
bool IsA(const TypeInfo& type, const TypeInfo& base) {
    return type.IsA(base);
}

void UnregisteredType(const char* name) {
    // A missing registration line would otherwise read as a type without
    // fields: clones and save records would silently lose data.
    std::fprintf(
        stderr,
        "type %s is used before it is registered; add it to its layer's registration file\n", name);
    std::abort();
}
}  // namespace detail

void LoadContext::Fail(const std::string& what) const {
    throw DataError(file, where, what);
}

void TypeRegistry::Add(const TypeInfo& type) {
    // Only the address is kept, so the record must outlive its use here. Adding a name again
    // replaces the earlier entry.
    registry().byName[type.name] = &type;
    registry().byType[type.type] = &type;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& r = registry().byName;
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& r = registry().byType;
    auto it = r.find(type);
    return it == r.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, _] : registry().byName) names.push_back(name);
    // The map has no fixed order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
