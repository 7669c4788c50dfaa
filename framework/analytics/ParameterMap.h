// The parameter map every analytics call takes: string keys to boxed values,
// in insertion order. Setting a key that is already present replaces its
// value in its earlier position, which is what fixes the key order of an
// event's text. Maps are passed as shared handles (ParameterMapPtr) because
// the analytics core and the endpoint write into the caller's map (the
// standard fields, "api") and a null handle means "no parameters".
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/analytics/ParameterValue.h"

namespace Brightloom {

class ParameterMap;
using ParameterMapPtr = std::shared_ptr<ParameterMap>;

class ParameterMap {
public:
    using Entry = std::pair<std::string, ParameterValue>;

    ParameterMap() = default;
    ParameterMap(std::initializer_list<Entry> entries);

    // A new shared map: Analytics::LogEvent("shop", ParameterMap::New({{"item", "bow"}})).
    static ParameterMapPtr New(std::initializer_list<Entry> entries = {});

    // Adds the key at the end, or replaces its value where it stands.
    void Set(const std::string& key, ParameterValue value);
    // Adds the key only when it is missing; false when it was present.
    bool TryAdd(const std::string& key, ParameterValue value);
    bool Contains(const std::string& key) const;
    // Null when the key is missing.
    const ParameterValue* Find(const std::string& key) const;
    bool Remove(const std::string& key);
    void Clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& Entries() const { return entries_; }

    bool operator==(const ParameterMap& other) const { return entries_ == other.entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace Brightloom
