/*
 * Clears stored state in two layers: the preference store first, then the persistent data folder.
 * The folder's files are logged and removed one by one before remove_all takes what is left of the
 * tree, the folder itself included. The quitting variant wipes at once and registers its second
 * wipe before it asks the engine to quit.
 */
#include "framework/core/Common.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Preferences.h"

namespace fs = std::filesystem;

namespace Brightloom {

void Common::DeleteAllSave() {
    engine::Log::Warning("DeleteAllSave");
    engine::Preferences::DeleteAll();
    engine::Preferences::Save();
    const std::string folder = engine::Folders::PersistentDataPath();
    DeleteFiles(folder);
    // With an error code, remove_all reports failure to the log; the removals inside DeleteFiles
    // throw instead.
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) engine::Log::Error("Common:DeleteAllSave:" + folder + ":" + ec.message());
}

void Common::DeleteFiles(const std::string& sourceDir) {
    std::error_code ec;
    // A missing path, or one that is no folder, ends the call silently.
    if (!fs::is_directory(sourceDir, ec)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir)) {
        // A link is deleted as a file and never followed, so the wipe cannot
        // reach outside the folder it was given.
        if (entry.is_directory() && !entry.is_symlink()) continue;
        engine::Log::Message("delete:" + entry.path().string());
        fs::remove(entry.path());
    }
    // Recursion waits until this level's files are gone.
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir))
        if (entry.is_directory() && !entry.is_symlink()) DeleteFiles(entry.path().string());
}

void Common::DeleteAllSaveAndQuit() {
    DeleteAllSave();
    engine::Application::AddQuittingListener([] { DeleteAllSave(); });
    engine::Application::Quit();
}

}  // namespace Brightloom
