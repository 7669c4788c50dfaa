// The persistent data folder (saves, preferences) and the temporary cache
// folder (event logs). Defaults follow the XDG base directories; the command
// line and the test harness set them explicitly.
#pragma once

#include <string>

namespace engine {

class Folders {
public:
    static const std::string& PersistentDataPath();
    static const std::string& TemporaryCachePath();
    // Creates the folder if needed.
    static void SetPersistentDataPath(const std::string& path);
    static void SetTemporaryCachePath(const std::string& path);
    static void Reset();
};

}  // namespace engine
