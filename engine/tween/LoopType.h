// How a looping tween plays its next loop: from the start again (Restart),
// back and forth (Yoyo), or continuing from where the last loop ended, so the
// change adds up (Incremental: an endless spin, a conveyor).
#pragma once

#include <cstdint>

namespace engine {

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

}  // namespace engine
