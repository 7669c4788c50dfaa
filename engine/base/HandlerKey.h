// The identity of a callback, so that a handler can be found again by naming
// it a second time: its target object, the type of its function and the
// function's bytes. The same member function on the same object, or the same
// plain function, makes equal keys; Unique() makes a key equal only to its
// own copies, for callables that have no name to be found by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>

namespace engine {

class HandlerKey {
public:
    HandlerKey() = default;

    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    static HandlerKey Member(const T* target, M member) {
        HandlerKey key(target, typeid(M));
        key.Store(member);
        return key;
    }

    template <class F>
    requires std::is_function_v<F>
    static HandlerKey Function(F* function) {
        HandlerKey key(nullptr, typeid(F*));
        key.Store(function);
        return key;
    }

    // A key no other call makes.
    static HandlerKey Unique();

    const void* Target() const { return target_; }
    bool operator==(const HandlerKey& other) const {
        return target_ == other.target_ && type_ == other.type_ &&
               std::memcmp(bytes_, other.bytes_, sizeof(bytes_)) == 0;
    }

    size_t Hash() const {
        size_t h = std::hash<const void*>()(target_) ^ (type_.hash_code() << 1);
        for (unsigned char b : bytes_) h = h * 131 + b;
        return h;
    }

private:
    HandlerKey(const void* target, std::type_index type) : target_(target), type_(type) {}

    // Member function pointers are compared by their bytes together with
    // their type, which identifies them without knowing the target class.
    template <class K>
    void Store(const K& value) {
        static_assert(sizeof(K) <= sizeof(bytes_), "function identity does not fit");
        std::memcpy(bytes_, &value, sizeof(K));
    }

    const void* target_ = nullptr;
    std::type_index type_ = typeid(void);
    unsigned char bytes_[2 * sizeof(void*)] = {};
};

}  // namespace engine
