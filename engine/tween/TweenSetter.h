// The setter of a float tween, stored inside the tween's record so the frame
// step calls it without another memory access: a call pointer and 16 bytes
// holding the callable itself. A callable that does not fit (large or not
// trivially copyable captures) lives in a std::function kept beside the
// record, and the setter holds a pointer to that.
#pragma once

#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class TweenSetter {
public:
    static constexpr size_t kInlineSize = 16;

    template <class F>
    static constexpr bool FitsInline() {
        using T = std::decay_t<F>;
        return std::is_trivially_copyable_v<T> && sizeof(T) <= kInlineSize &&
               alignof(T) <= alignof(void*);
    }

    // Stores `fn`; `overflow` takes it when it does not fit and must outlive
    // this setter.
    template <class F>
    void Assign(F&& fn, std::function<void(float)>& overflow) {
        using T = std::decay_t<F>;
        if constexpr (FitsInline<F>()) {
            ::new (static_cast<void*>(storage_)) T(std::forward<F>(fn));
            call_ = [](void* s, float v) { (*std::launder(static_cast<T*>(s)))(v); };
        } else {
            overflow = std::function<void(float)>(std::forward<F>(fn));
            auto* target = &overflow;
            ::new (static_cast<void*>(storage_)) decltype(target)(target);
            call_ = [](void* s, float v) {
                auto* f = *std::launder(static_cast<std::function<void(float)>**>(s));
                if (*f) (*f)(v);
            };
        }
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(float value) { call_(storage_, value); }
    void Reset() { call_ = nullptr; }

private:
    void (*call_)(void*, float) = nullptr;
    alignas(void*) unsigned char storage_[kInlineSize];
};

static_assert(std::is_trivially_copyable_v<TweenSetter>);

}  // namespace engine
