#include "engine/base/HandlerKey.h"

#include <atomic>

namespace engine {

HandlerKey HandlerKey::Unique() {
    // Any thread may wrap a callable, so the counter is shared and atomic.
    static std::atomic<uint64_t> next{1};
    HandlerKey key(nullptr, typeid(HandlerKey));
    key.Store(next.fetch_add(1, std::memory_order_relaxed));
    return key;
}

}  // namespace engine
