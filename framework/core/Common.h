// The full save wipe behind the debug options: every preference of the
// application (not only the device-bound ones) and every file and folder in
// the persistent data folder. DeleteAllSaveAndQuit wipes, quits, and wipes
// once more while the application shuts down, so nothing written on the way
// out survives.
#pragma once

#include <string>

namespace Brightloom {

class Common {
public:
    static void DeleteAllSave();
    static void DeleteAllSaveAndQuit();
    // Deletes every file below `sourceDir`, logging "delete:<path>" for each;
    // folders stay. A file that cannot be deleted ends the wipe with its error.
    static void DeleteFiles(const std::string& sourceDir);
};

}  // namespace Brightloom
