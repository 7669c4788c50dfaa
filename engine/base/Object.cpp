#include "engine/base/Object.h"

namespace engine {

Object::Object() {
    if (!freeSlots_.empty()) {
        slot_ = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(generations_.size());
        generations_.push_back(0);
    }
    // Odd generations mark a live slot, so a default handle (slot 0, gen 0)
    // never matches anything.
    generation_ = ++generations_[slot_];
}

Object::~Object() {
    ++generations_[slot_];
    freeSlots_.push_back(slot_);
}

}  // namespace engine
