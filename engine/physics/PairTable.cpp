#include "engine/physics/PairTable.h"

namespace engine {

size_t PairTable::Home(uint64_t first, uint64_t second) const {
    // Serials are small consecutive numbers: mix both before taking the low
    // bits.
    uint64_t h =
        first * 0x9e3779b97f4a7c15ull ^ (second + 0x632be59bd9b4e019ull) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
    return static_cast<size_t>(h) & (entries_.size() - 1);
}

size_t PairTable::Probe(uint64_t first, uint64_t second) const {
    const size_t mask = entries_.size() - 1;
    size_t i = Home(first, second);
    while (entries_[i].value != kAbsent &&
           !(entries_[i].first == first && entries_[i].second == second))
        i = (i + 1) & mask;
    return i;
}

uint32_t PairTable::Find(uint64_t first, uint64_t second) const {
    if (size_ == 0) return kAbsent;
    return entries_[Probe(first, second)].value;
}

void PairTable::Insert(uint64_t first, uint64_t second, uint32_t value) {
    // At most half full, so that probes stay short.
    if (2 * (size_ + 1) > entries_.size()) Grow();
    Entry& e = entries_[Probe(first, second)];
    if (e.value == kAbsent) ++size_;
    e = {first, second, value};
}

void PairTable::Update(uint64_t first, uint64_t second, uint32_t value) {
    if (size_ == 0) return;
    Entry& e = entries_[Probe(first, second)];
    if (e.value != kAbsent) e.value = value;
}

void PairTable::Erase(uint64_t first, uint64_t second) {
    if (size_ == 0) return;
    const size_t mask = entries_.size() - 1;
    size_t hole = Probe(first, second);
    if (entries_[hole].value == kAbsent) return;
    --size_;
    // Shift later entries of the same run back into the hole, so that every
    // entry stays reachable from its home without markers for erased ones.
    for (size_t i = (hole + 1) & mask; entries_[i].value != kAbsent; i = (i + 1) & mask) {
        const size_t home = Home(entries_[i].first, entries_[i].second);
        // Movable unless its home lies cyclically in (hole, i].
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        entries_[hole] = entries_[i];
        hole = i;
    }
    entries_[hole].value = kAbsent;
}

void PairTable::Clear() {
    for (Entry& e : entries_) e.value = kAbsent;
    size_ = 0;
}

void PairTable::Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.assign(old.empty() ? 64 : old.size() * 2, Entry{0, 0, kAbsent});
    size_ = 0;
    for (const Entry& e : old)
        if (e.value != kAbsent) Insert(e.first, e.second, e.value);
}

}  // namespace engine
