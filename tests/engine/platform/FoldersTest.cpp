// Finding the assets folder from where the program lies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/harness/Harness.h"
#include "engine/platform/Folders.h"

using namespace engine;
namespace fs = std::filesystem;

// Each case builds its own small folder tree, asks for the assets folder as seen from the
// program's path, and compares the answer with the expected folder as a string.
TEST(Folders, AssetsAreFoundFromTheExecutable) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // created below the case's root
        std::string executable;
        std::string found;  // relative to the root; empty: none
    };
    // An assets folder counts here only with scenes or Resources inside: one holding just icons is
    // passed over, and the empty opt/game/assets gives no result. For src/build/dev/app/arvelle
    // the search climbs past app, dev and build to find src/assets.
    const Case cases[] = {
        {"beside the program", {"app/assets/scenes"}, "app/arvelle", "app/assets"},
        {"installed",
         {"usr/share/arvelle/assets/Resources"},
         "usr/bin/arvelle",
         "usr/share/arvelle/assets"},
        {"a build below the checkout",
         {"src/assets/scenes", "src/build/dev/app"},
         "src/build/dev/app/arvelle",
         "src/assets"},
        {"the nearest wins",
         {"src/assets/scenes", "src/build/assets/scenes"},
         "src/build/dev/arvelle",
         "src/build/assets"},
        {"beside wins over installed",
         {"usr/bin/assets/scenes", "usr/share/arvelle/assets/scenes"},
         "usr/bin/arvelle",
         "usr/bin/assets"},
        {"an unrelated assets folder is passed over",
         {"src/assets/scenes", "src/build/assets/icons"},
         "src/build/arvelle",
         "src/assets"},
        {"none", {"opt/game/assets"}, "opt/game/bin/arvelle", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const fs::path root = fs::path(h.Root()) / "tree";
        for (auto& folder : c.folders) fs::create_directories(root / folder);
        // The program's folder must exist before the stream opens, because an ofstream creates the
        // file but not its parent folders.
        fs::create_directories((root / c.executable).parent_path());
        std::ofstream(root / c.executable) << "#!/bin/sh\n";
        const std::string found = Folders::FindAssets((root / c.executable).string());
        // Not found is an empty string, so it is compared directly. Joining an empty name to the
        // root would give a non-empty path.
        EXPECT_EQ(found, c.found.empty() ? "" : (root / c.found).string());
    }
}

TEST(Folders, ARelativeExecutableAndASetFolderAreMadeAbsolute) {
    Harness h;
    const fs::path root = fs::path(h.Root()) / "tree";
    // No file is created at bin/arvelle: the lookup works from the path alone.
    fs::create_directories(root / "bin/assets/scenes");
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const std::string found = Folders::FindAssets("bin/arvelle");
    // Both relative paths must be resolved while root is the current folder. The result is
    // compared as text, so the ".." has to be folded away too.
    Folders::SetAssetsPath("bin/assets/../assets");
    const std::string set = Folders::AssetsPath();
    fs::current_path(before);
    EXPECT_EQ(found, (root / "bin/assets").string());
    EXPECT_EQ(set, (root / "bin/assets").string());
}

TEST(Folders, TheEngineReadsScenesAndResourcesFromTheAssetsFolder) {
    Harness h;
    // The test program lies in the build tree, below the checkout's assets.
    const std::string assets = Folders::FindAssets(Folders::ExecutablePath());
    // With an empty path the last check would look for scenes/build.json relative to the working
    // directory.
    ASSERT_FALSE(assets.empty());
    EXPECT_EQ(Folders::AssetsPath(), assets);
    EXPECT_TRUE(fs::is_regular_file(fs::path(assets) / "scenes/build.json"));
}
