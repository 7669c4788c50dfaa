/*
 * Checks that wiping the saved state removes preferences, files and the data folder, and that the
 * quitting variant wipes a second time during shutdown. Each test fills the harness data folder
 * with files, calls the wipe, and then looks at the disk, the preference keys and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "framework/core/Common.h"

using namespace Brightloom;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since opening an output stream does not create them and the
// write would fail silently.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

size_t DeleteLines(engine::Harness& h) {
    size_t n = 0;
    // Searching backwards from position 0 can match only at the start of the line, so a message
    // with the word further along is not counted.
    for (auto& line : h.Logs().Lines(engine::LogType::Message))
        if (line.rfind("delete:", 0) == 0) ++n;
    return n;
}

}  // namespace

TEST(Common, DeleteAllSaveRemovesEveryPreferenceEveryFileAndTheFolder) {
    engine::Harness h;
    const fs::path data = h.DataDir();
    engine::Preferences::SetInt("Mute", 1);
    engine::Preferences::SetString("dev42install", "today");
    // Puts the preferences on disk, so that their file is there to be deleted and makes up the
    // fifth "delete:" line.
    engine::Preferences::Save();
    Touch(data / "LoomSave/GameData.json");
    Touch(data / "notes.txt");
    Touch(data / "deep/er/file.bin");
    // A link to a folder outside: deleted as a link, never followed.
    const fs::path outside = fs::path(h.Root()) / "outside";
    Touch(outside / "keep.txt");
    fs::create_directory_symlink(outside, data / "link");

    Common::DeleteAllSave();

    EXPECT_FALSE(fs::exists(data));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_FALSE(engine::Preferences::HasKey("Mute"));
    EXPECT_FALSE(engine::Preferences::HasKey("dev42install"));
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Warning), std::vector<std::string>{"DeleteAllSave"});
    // The three files, the link and the preference file.
    EXPECT_EQ(DeleteLines(h), 5u);
    EXPECT_TRUE(h.Logs().Contains("delete:" + (data / "deep/er/file.bin").string()));
}

TEST(Common, DeleteAllSaveAndQuitWipesAgainWhileTheApplicationShutsDown) {
    engine::Harness h;
    const fs::path data = h.DataDir();
    Touch(data / "a.txt");
    Common::DeleteAllSaveAndQuit();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_FALSE(fs::exists(data));

    // Something is written on the way out; the quitting wipe removes it.
    Touch(data / "late.txt");
    engine::Preferences::SetInt("late", 1);
    // The first wipe has already run, so only work done during shutdown can remove the file and
    // the key written since.
    engine::Engine::Shutdown();
    EXPECT_FALSE(fs::exists(data / "late.txt"));
    EXPECT_FALSE(engine::Preferences::HasKey("late"));
}
