// Facts about this build of the program. A debug build (dev builds and the
// tests) turns on what a developer wants and a player must not get: test ad
// environments, verbose SDK logs, the creative debugger. Release builds are
// built without it.
#pragma once

namespace engine {

struct Build {
#ifdef ARVELLE_DEBUG_BUILD
    static constexpr bool isDebugBuild = true;
#else
    static constexpr bool isDebugBuild = false;
#endif
};

}  // namespace engine
