// Which font file the window renderer opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/harness/Harness.h"
#include "engine/render/FontLocator.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(FontLocator, AFontInTheAssetsWinsOverTheSystem) {
    Harness h;
    const fs::path assets = fs::path(h.Root()) / "assets";
    fs::create_directories(assets / "fonts/unused.ttf");  // a folder, not a font
    for (const char* name : {"Title.TTF", "Body.otf", "README.txt"})
        std::ofstream(assets / "fonts" / name) << "font";
    EXPECT_EQ(FontLocator::FindInAssets(assets.string()), (assets / "fonts/Body.otf").string());
    EXPECT_EQ(FontLocator::Find(assets.string()), (assets / "fonts/Body.otf").string());
}

TEST(FontLocator, WithoutOneTheSystemFontIsUsed) {
    Harness h;
    const fs::path assets = fs::path(h.Root()) / "assets";
    fs::create_directories(assets / "fonts");
    EXPECT_EQ(FontLocator::FindInAssets(assets.string()), "");
    EXPECT_EQ(FontLocator::FindInAssets(""), "");
    // The bootstrap installs the DejaVu fonts; the system's match is a real file.
    const std::string system = FontLocator::FindInSystem("DejaVu Sans:bold");
    EXPECT_NE(system.find("DejaVuSans-Bold"), std::string::npos) << system;
    EXPECT_TRUE(fs::is_regular_file(system)) << system;
    EXPECT_EQ(FontLocator::Find(assets.string()), system);
}
