// Base of everything a Ref<T> can point at: scene objects, components and
// assets. Each live object holds a slot in a process-wide table; the slot's
// generation changes when the object dies, so handles to it read as null.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }

    static bool IsAlive(uint32_t slot, uint32_t generation) {
        return slot < generations_.size() && generations_[slot] == generation;
    }

private:
    uint32_t slot_;
    uint32_t generation_;

    static inline std::vector<uint32_t> generations_{0};
    static inline std::vector<uint32_t> freeSlots_;
};

}  // namespace engine
