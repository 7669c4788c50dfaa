/*
 * Checks how PNG textures, and the sprites cut from them, load through the resource system, and
 * that PNG data survives being written and read back. The loading tests build a harness, place
 * fixtures or small JSON files below its resource root, then load by a path without extension.
 * Pixel (0, 0) is the bottom left one, colours are packed as 0xRRGGBBAA, and sprite rectangles
 * count from that same corner. Bad resources are expected to surface as DataError, while the PNG
 * writer reports its failures as std::runtime_error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/harness/Harness.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(ARVELLE_TESTS_DIR) / "engine" / "ui" / "fixtures";

// Copies a fixture PNG below the harness's resources so it loads by path.
void AddPng(Harness& h, const std::string& fixture, const std::string& resourceFile) {
    // copy_file creates no folders, so an empty placeholder is written first to have the target's
    // folder in place; the copy must then be allowed to overwrite it.
    h.WriteResource(resourceFile, "");
    fs::copy_file(kFixtures / fixture, fs::path(Resources::Root()) / resourceFile,
                  fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(Texture, APngReadsWithTheBottomRowFirst) {
    // 4 x 4 pixels: red top left, green top right, blue bottom left and a
    // half-transparent white bottom right.
    Harness h;
    AddPng(h, "quadrants.png", "test/Quadrants.png");
    auto* t = Resources::Load<Texture>("test/Quadrants");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 4);
    EXPECT_EQ(t->Height(), 4);
    EXPECT_EQ(t->Pixels().size(), 64u);
    EXPECT_EQ(t->GetPixel(0, 0), 0x0000FFFFu);
    EXPECT_EQ(t->GetPixel(3, 0), 0xFFFFFF80u);
    EXPECT_EQ(t->GetPixel(0, 3), 0xFF0000FFu);
    EXPECT_EQ(t->GetPixel(3, 3), 0x00FF00FFu);
    // Column 4 is one past the last. It reads as 0 and does not run on into the next row, whose
    // first pixel is blue.
    EXPECT_EQ(t->GetPixel(4, 0), 0u);
    // Loaded once, shared by every holder.
    EXPECT_EQ(Resources::Load<Texture>("test/Quadrants"), t);
}

TEST(Texture, WrittenPngsReadBackPixelForPixel) {
    Harness h;
    std::vector<uint8_t> rgba;
    // Pixel 0 is (0, 255, 7, 100) and pixel 5 is (200, 250, 7, 105), so swapped rows, channels or
    // pixels, or a lost alpha, would show in the comparison.
    for (int i = 0; i < 3 * 2; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, uint8_t(100 + i)});
    const std::string file = h.Root() + "/written.png";
    WritePng(file, 3, 2, rgba);
    int w = 0, hgt = 0;
    EXPECT_EQ(ReadPng(file, w, hgt), rgba);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(hgt, 2);
    EXPECT_THROW(WritePng(h.Root() + "/no/such/folder/x.png", 3, 2, rgba), std::runtime_error);
    // A 3 x 3 image needs 36 bytes but the buffer holds 24, so the size mismatch must be refused.
    EXPECT_THROW(WritePng(file, 3, 3, rgba), std::runtime_error);
}

TEST(Texture, AJsonTextureNamesItsFileAndSampling) {
    Harness h;
    AddPng(h, "quadrants.png", "test/Quadrants.png");
    h.WriteResource(
        "test/Sharp.json",
        R"({"type": "Texture", "file": "test/Quadrants.png", "filterMode": "Point", "wrapMode": "Clamp"})");
    auto* t = Resources::Load<Texture>("test/Sharp");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->filterMode, Texture::FilterMode::Point);
    EXPECT_EQ(t->wrapMode, Texture::WrapMode::Clamp);
    EXPECT_EQ(t->GetPixel(0, 3), 0xFF0000FFu);
}

TEST(Texture, UnreadableFilesFailWithTheFileNamed) {
    struct Case {
        const char* fixture;
        const char* detail;
    };
    const Case cases[] = {
        {"truncated.png", "PNG"},
        // The header claims 9000 x 9000: refused before any pixel memory.
        {"oversized.png", "9000 x 9000 pixels; sides of 1 to 8192"},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string file = std::string("test/") + c.fixture;
        AddPng(h, c.fixture, file);
        try {
            // Load paths carry no extension, so the last four characters go: "test/truncated.png"
            // becomes "test/truncated".
            Resources::Load(file.substr(0, file.size() - 4));
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(e.File().find(c.fixture), std::string::npos) << e.what();
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.what();
        }
    }
    h.WriteResource("test/NoFile.json", R"({"type": "Texture"})");
    EXPECT_THROW(Resources::Load("test/NoFile"), DataError);
    h.WriteResource("test/Missing.json", R"({"type": "Texture", "file": "test/none.png"})");
    EXPECT_THROW(Resources::Load("test/Missing"), DataError);
    // The file stays inside the resources folder.
    h.WriteResource("test/Outside.json", R"({"type": "Texture", "file": "../quadrants.png"})");
    try {
        Resources::Load("test/Outside");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        // Where() points at the offending field within the JSON, so the author of the data can
        // find it.
        EXPECT_EQ(e.Where(), "/file");
        EXPECT_NE(e.Detail().find("inside the resources folder"), std::string::npos) << e.what();
    }
}

TEST(Texture, SpritesShowARectangleOfTheirTexture) {
    Harness h;
    AddPng(h, "quadrants.png", "test/Quadrants.png");
    h.WriteResource(
        "test/Red.json",
        R"({"type": "Sprite", "name": "red", "texture": "test/Quadrants", "rect": [0, 2, 2, 2]})");
    // Without a "rect" the sprite covers its whole texture: UV (0, 0, 1, 1) and 4 x 4 pixels.
    h.WriteResource("test/Whole.json", R"({"type": "Sprite", "texture": "test/Quadrants"})");
    h.WriteResource("test/Flat.json", R"({"type": "Sprite", "size": [30, 10]})");
    auto* red = Resources::Load<Sprite>("test/Red");
    // The rectangle is divided by the 4 x 4 texture: x 0/4, y 2/4, width 2/4, height 2/4, which is
    // the red top left quarter.
    EXPECT_EQ(red->UvRect(), Vector4(0, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(red->PixelSize(), Vector2(2, 2));
    EXPECT_EQ(Resources::Load<Sprite>("test/Whole")->UvRect(), Vector4(0, 0, 1, 1));
    EXPECT_EQ(Resources::Load<Sprite>("test/Whole")->PixelSize(), Vector2(4, 4));
    EXPECT_EQ(Resources::Load<Sprite>("test/Flat")->PixelSize(), Vector2(30, 10));
}
