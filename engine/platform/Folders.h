// The game's folders: the assets folder (scenes and resources, read only),
// the persistent data folder (saves, preferences) and the temporary cache
// folder (event logs). Data and cache follow the XDG base directories; the
// command line and the test harness set them explicitly.
//
// The assets folder travels with the program, so it is looked up from the
// executable's own location, first match wins:
//   <exe dir>/assets                  (a folder shipped beside the program)
//   <exe dir>/../share/arvelle/assets (an installed program, <prefix>/bin)
//   <exe dir>/../assets, <exe dir>/../../assets, ... up to the root
//                                     (a build below the source checkout)
// A candidate counts only if it holds a "scenes" or a "Resources" folder, so
// an unrelated "assets" folder on the way up is passed over.
#pragma once

#include <string>

namespace engine {

class Folders {
public:
    // The set assets folder, else the one found from the executable. Throws
    // std::runtime_error when neither exists.
    static const std::string& AssetsPath();
    static void SetAssetsPath(const std::string& path);
    // The assets folder for a program at `executable` by the rules above, as
    // an absolute path; empty when there is none.
    static std::string FindAssets(const std::string& executable);
    // The running program's file (from /proc/self/exe).
    static std::string ExecutablePath();

    static const std::string& PersistentDataPath();
    static const std::string& TemporaryCachePath();
    // Creates the folder if needed.
    static void SetPersistentDataPath(const std::string& path);
    static void SetTemporaryCachePath(const std::string& path);
    // Throws std::runtime_error naming the folder when the data or cache
    // folder cannot be created or written: a run that could save nothing
    // must not start.
    static void RequireUsable();
    static void Reset();
};

}  // namespace engine
