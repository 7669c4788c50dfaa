// Weak handle to an engine object. It reads as null once the target has been
// destroyed, which is how game code tells that a referenced object is gone.
#pragma once

#include <cstddef>
#include <functional>

#include "engine/base/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

    T* Get() const { return ptr_ && Object::IsAlive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Two handles are equal when they name the same live target, or are both
    // null (a destroyed target compares equal to null, as it reads as null).
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        slot_ = target ? static_cast<const Object*>(target)->Slot() : 0;
        generation_ = target ? static_cast<const Object*>(target)->Generation() : 0;
    }

    // The raw pointer as stored, even if dead; for identity maps only.
    T* Raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
