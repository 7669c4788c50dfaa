// A window run under a virtual X server that ends by saving its last frame:
// the picture must show what the scene draws, at the places it draws it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "engine/base/Math.h"
#include "engine/ui/Texture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(ARVELLE_TESTS_DIR) / "app" / "fixtures";

std::string FindXvfbRun() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / "xvfb-run";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (end == std::string::npos) return "";
        start = end + 1;
    }
}

// Runs the player under xvfb-run in `dir`; the exit code, output in dir/out.txt.
int RunInWindow(const std::string& xvfb, const std::string& dir, std::vector<std::string> args) {
    std::vector<std::string> argv = {xvfb, "-a", "-s", "-screen 0 1280x1024x24", ARVELLE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> c;
        for (auto& a : argv) c.push_back(a.data());
        c.push_back(nullptr);
        execv(c[0], c.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // (fx, fy): fractions of the width and height from the bottom left.
    const uint8_t* At(float fx, float fy) const {
        return AtPixel(int(fx * float(width)), int(fy * float(height)));
    }
    const uint8_t* AtPixel(int x, int y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

::testing::AssertionResult Near(const uint8_t* p, int r, int g, int b, int tolerance = 12) {
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
        std::abs(p[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
           << "), expected about (" << r << ", " << g << ", " << b << ")";
}

}  // namespace

TEST(Screenshot, TheLastFrameShowsTheSwappedMaterialTheRadialFillInlineSpritesAndTheWorldText) {
    const std::string xvfb = FindXvfbRun();
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    apptest::ProgramRun p;
    const int code = RunInWindow(
        xvfb, p.Dir(),
        {"--scene", (kFixtures / "RenderScene.json").string(), "--screen", "400x600", "--frames",
         "30", "--data-dir", "data", "--cache-dir", "cache", "--screenshot", "last.png"});
    const std::string out = p.Read("out.txt");
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("DemoMaterialSwap: \"GateBody\" slot 1 now Materials/GateRed"),
              std::string::npos)
        << out;

    Picture pic;
    pic.rgba = engine::ReadPng(p.Dir() + "/last.png", pic.width, pic.height);
    ASSERT_GT(pic.width, 100);
    ASSERT_GT(pic.height, 100);
    const int background[3] = {26, 26, 31};

    // The gate body: slot 1 went from green to red (#E53935), lit at 0.63 of
    // its colour on the face the camera sees. The body's centre is 1.5 units
    // up at 9.75 units from the camera, with 60 degrees of view.
    const float bodyY = 0.5f + 0.5f * 1.5f / (9.75f * std::tan(glm::radians(30.0f)));
    const uint8_t* body = pic.At(0.5f, bodyY);
    EXPECT_TRUE(Near(body, 144, 36, 33, 16)) << "gate body";
    EXPECT_LT(body[1], body[0] / 2) << "no green left in the swapped slot";

    // The timer: a 120-pixel image a quarter across and 85 % up, filled
    // three quarters clockwise from the bottom, so its bottom right quarter
    // is empty. Its palette texture has four columns, cool colours in its
    // bottom row and warm ones on top.
    const int cx = pic.width / 4, cy = int(0.85f * float(pic.height));
    struct Case {
        int dx, dy;
        int rgb[3];
        const char* what;
    };
    const Case timer[] = {
        {-20, -20, {0, 150, 150}, "bottom left: teal, second column of the bottom row"},
        {-20, 20, {230, 40, 40}, "top left: red, second column of the top row"},
        {20, 20, {250, 140, 20}, "top right: orange, third column of the top row"},
        {20, -20, {background[0], background[1], background[2]}, "bottom right: not filled"},
        {-50, -50, {30, 60, 200}, "the first column's blue at the bottom left corner"},
    };
    for (const Case& c : timer)
        EXPECT_TRUE(Near(pic.AtPixel(cx + c.dx, cy + c.dy), c.rgb[0], c.rgb[1], c.rgb[2]))
            << c.what;

    // Two inline sprites of the label at three quarters across: 40-pixel
    // squares of the palette's lime texel side by side, centred.
    const int sx = 3 * pic.width / 4;
    EXPECT_TRUE(Near(pic.AtPixel(sx - 20, cy), 170, 220, 40)) << "first inline sprite";
    EXPECT_TRUE(Near(pic.AtPixel(sx + 20, cy), 170, 220, 40)) << "second inline sprite";
    EXPECT_TRUE(Near(pic.AtPixel(sx + 60, cy), background[0], background[1], background[2]))
        << "after the sprites";

    // The world text "88" in yellow, 2 units below the camera's axis at 10
    // units: yellow pixels in its box and nowhere else.
    const float textY = 0.5f - 0.5f * 2.0f / (10.0f * std::tan(glm::radians(30.0f)));
    int inside = 0, outside = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* px = pic.AtPixel(x, y);
            // Pure yellow; the timer's yellow (250, 220, 40) is not.
            const bool yellow = px[0] > 235 && px[1] > 235 && px[2] < 30;
            if (!yellow) continue;
            const bool inBox =
                std::abs(float(x) - 0.5f * float(pic.width)) < 0.15f * float(pic.width) &&
                std::abs(float(y) - textY * float(pic.height)) < 0.1f * float(pic.height);
            ++(inBox ? inside : outside);
        }
    EXPECT_GT(inside, 400) << "text pixels in the label's box";
    EXPECT_EQ(outside, 0);
}

// A notched phone: the safe area leaves 60 pixels at the top and 40 at the
// bottom. The canvas's safe-area rectangle (green, with a blue bar along its
// top) must cover exactly that, with the full-screen red only in the insets.
TEST(Screenshot, ANotchedSafeAreaKeepsTheCanvasContentInsideIt) {
    const std::string xvfb = FindXvfbRun();
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    apptest::ProgramRun p;
    const int code =
        RunInWindow(xvfb, p.Dir(),
                    {"--scene", (kFixtures / "SafeAreaScene.json").string(), "--screen", "400x600",
                     "--safe-area", "0,40,400,500", "--frames", "10", "--data-dir", "data",
                     "--cache-dir", "cache", "--screenshot", "safe.png"});
    const std::string out = p.Read("out.txt");
    ASSERT_EQ(code, 0) << out;

    Picture pic;
    pic.rgba = engine::ReadPng(p.Dir() + "/safe.png", pic.width, pic.height);
    ASSERT_EQ(pic.width, 400);
    ASSERT_EQ(pic.height, 600);
    struct Case {
        int y;
        int rgb[3];
        const char* what;
    };
    const Case rows[] = {
        {20, {204, 51, 51}, "bottom inset"},
        {50, {51, 178, 77}, "just inside the bottom edge"},
        {480, {51, 178, 77}, "below the top bar"},
        {520, {51, 76, 229}, "the top bar, inside the safe area"},
        {570, {204, 51, 51}, "top inset (the notch)"},
    };
    for (const Case& c : rows)
        for (int x : {10, 200, 390})
            EXPECT_TRUE(Near(pic.AtPixel(x, c.y), c.rgb[0], c.rgb[1], c.rgb[2]))
                << c.what << " at x " << x;
}

TEST(Screenshot, AHeadlessRunCannotTakeOne) {
    apptest::ProgramRun p;
    auto r = p.Run(apptest::DemoRun({"--frames", "1", "--screenshot", "x.png"}));
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--screenshot saves a window's frame and cannot be used with --headless"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(p.Dir() + "/x.png"));
}
