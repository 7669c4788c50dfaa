// A hash table from a pair of collider serials to a number (the pair's place
// in trigger contact's list), with open addressing and linear probing in one
// flat array: looking a pair up or adding one allocates nothing once the
// table has grown to the number of pairs a scene keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PairTable {
public:
    static constexpr uint32_t kAbsent = 0xffffffffu;

    // The value stored for the pair, or kAbsent.
    uint32_t Find(uint64_t first, uint64_t second) const;
    // Stores a value for a pair that is not in the table.
    void Insert(uint64_t first, uint64_t second, uint32_t value);
    // Changes the value of a pair that is in the table.
    void Update(uint64_t first, uint64_t second, uint32_t value);
    void Erase(uint64_t first, uint64_t second);
    void Clear();
    size_t Size() const { return size_; }

private:
    struct Entry {
        uint64_t first, second;
        uint32_t value;  // kAbsent marks an empty entry
    };
    size_t Home(uint64_t first, uint64_t second) const;
    // The entry holding the pair, or the empty one where it would go.
    size_t Probe(uint64_t first, uint64_t second) const;
    void Grow();

    std::vector<Entry> entries_;
    size_t size_ = 0;
};

}  // namespace engine
