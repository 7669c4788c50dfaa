// How a looping tween plays its next loop: from the start again (Restart),
// back and forth (Yoyo), or continuing from where the last loop ended, so the
// change adds up (Incremental: an endless spin, a conveyor).
#pragma once

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

}  // namespace engine
