/*
 * Keeps the entries in a vector and searches it linearly, which preserves insertion order. Keys
 * stay unique because Set and TryAdd look for the key before appending.
 */
#include "framework/analytics/ParameterMap.h"

#include <algorithm>

namespace Brightloom {

ParameterMap::ParameterMap(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    // Going through Set lets a repeated key keep its first place with its last value: a=1, b=2,
    // a=3 becomes a=3, b=2.
    for (const Entry& e : entries) Set(e.first, e.second);
}

ParameterMapPtr ParameterMap::New(std::initializer_list<Entry> entries) {
    return std::make_shared<ParameterMap>(entries);
}

void ParameterMap::Set(const std::string& key, ParameterValue value) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

bool ParameterMap::TryAdd(const std::string& key, ParameterValue value) {
    if (Contains(key)) return false;
    entries_.emplace_back(key, std::move(value));
    return true;
}

bool ParameterMap::Contains(const std::string& key) const {
    return Find(key) != nullptr;
}

// The pointer refers into the vector, so adding or removing entries can invalidate it; use it
// before changing the map.
const ParameterValue* ParameterMap::Find(const std::string& key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

bool ParameterMap::Remove(const std::string& key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

}  // namespace Brightloom
