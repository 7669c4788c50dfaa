#include "engine/base/ScopedConnection.h"

#include <atomic>

namespace engine {

ConnectionId NextConnectionId() {
    // Handlers may be connected from any thread (the log's listeners are).
    static std::atomic<ConnectionId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
