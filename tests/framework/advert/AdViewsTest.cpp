// Banner placement, the medium rectangle's place on the screen, and revenue
// reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "framework/advert/AdReport.h"
#include "framework/advert/MedMaxSdk/Ad_Banner.h"
#include "framework/advert/MedMaxSdk/Ad_MRec.h"
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"

using namespace Brightloom;
using Advert::AdViewPosition;
using sdk::BannerPosition;

// TopRight is the only row whose two names differ. Together with the BottomCenter row it puts two
// inputs on one output, so a conversion that merely casts the enum value cannot pass this table.
TEST(AdViews, BannerPositionsConvertAndTopRightLandsAtTheBottomCentre) {
    const std::vector<std::pair<AdViewPosition, BannerPosition>> cases = {
        {AdViewPosition::TopLeft, BannerPosition::TopLeft},
        {AdViewPosition::TopCenter, BannerPosition::TopCenter},
        {AdViewPosition::TopRight, BannerPosition::BottomCenter},
        {AdViewPosition::CenterLeft, BannerPosition::CenterLeft},
        {AdViewPosition::Centered, BannerPosition::Centered},
        {AdViewPosition::CenterRight, BannerPosition::CenterRight},
        {AdViewPosition::BottomLeft, BannerPosition::BottomLeft},
        {AdViewPosition::BottomCenter, BannerPosition::BottomCenter},
        {AdViewPosition::BottomRight, BannerPosition::BottomRight},
    };
    for (auto [from, to] : cases)
        EXPECT_EQ(MedMaxSdk::Ad_Banner::Convert(from), to) << static_cast<int>(from);
}

TEST(AdViews, ARectanglesPlaceIsPercentOfTheScreenAndItsSizePercentOfTheShorterSide) {
    // Input in pixels, expected output in percent. When valid is false no geometry is expected at
    // all, and the four zeros in that row are not compared.
    struct Case {
        std::string name;
        bool canvas;
        float x, y, w, h;  // top-left corner from the bottom-left of a 1080 x 1920 screen
        float rotation;
        bool valid;
        float px, py, pw, ph;
    };
    // The y axis turns over: input counts up from the bottom, output down from the top. For the
    // centred row x is 390 / 1080 = 36.111 and y is (1920 - 1085) / 1920 = 43.490. Both sizes
    // divide by the shorter side, 1080, so 300 x 250 gives 27.778 and 23.148. A corner left of the
    // screen is refused, while a rectangle running over the right edge is kept.
    const std::vector<Case> cases = {
        {"centred", true, 390, 1085, 300, 250, 0, true, 36.111f, 43.490f, 27.778f, 23.148f},
        {"past the right edge", true, 900, 1000, 540, 270, 0, true, 83.333f, 47.917f, 50, 25},
        {"left of the screen", true, -10, 1000, 300, 250, 0, false, 0, 0, 0, 0},
        {"under no canvas, as screen space", false, 0, 1920, 1080, 1080, 0, true, 0, 0, 100, 100},
        {"turned", true, 390, 1085, 300, 250, 30, true, 36.111f, 43.490f, 27.778f, 23.148f},
    };
    for (const Case& c : cases) {
        engine::Harness h;
        engine::Screen::SetSize(1080, 1920);
        // Both anchors at the parent's bottom-left and the pivot at the rectangle's own top-left
        // make anchoredPosition the top-left corner, so x and y of the table go in unchanged.
        const std::string rect = R"({"name": "Place", "rect": true,
            "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 1],
                          "anchoredPosition": [)" +
                                 std::to_string(c.x) + "," + std::to_string(c.y) +
                                 R"(], "sizeDelta": [)" + std::to_string(c.w) + "," +
                                 std::to_string(c.h) + R"(], "rotation": [0, 0, )" +
                                 std::to_string(c.rotation) + "]}}";
        engine::SceneObject& root = c.canvas ? h.Instantiate(R"({"name": "Canvas", "rect": true,
                          "transform": {"sizeDelta": [1080, 1920]},
                          "components": [{"type": "Canvas"}], "children": [)" +
                                                             rect + "]}")
                                             : h.Instantiate(rect);
        auto* place = c.canvas ? &root.GetTransform().Find("Place")->Owner() : &root;
        auto& rt = static_cast<engine::RectTransform&>(place->GetTransform());
        // Without a canvas the corner is set as a world position, which is expected to be read as
        // screen pixels: (0, 1920) is the top-left of the screen and gives 0 and 0.
        if (!c.canvas) rt.SetPosition({c.x, c.y, 0});
        auto g = MedMaxSdk::Ad_MRec::GeometryOf(rt);
        ASSERT_EQ(g.has_value(), c.valid) << c.name;
        if (!g) continue;
        EXPECT_NEAR(g->x, c.px, 0.01) << c.name;
        EXPECT_NEAR(g->y, c.py, 0.01) << c.name;
        EXPECT_NEAR(g->width, c.pw, 0.01) << c.name;
        EXPECT_NEAR(g->height, c.ph, 0.01) << c.name;
        // The reported angle has the opposite sign, 30 becoming -30, while the corner and size of
        // the turned row equal those of the centred one. The rectangle itself must still stand at
        // its own angle after the call.
        EXPECT_NEAR(g->rotation, -c.rotation, 0.01) << c.name;
        EXPECT_NEAR(rt.LocalEulerAngles().z, c.rotation, 0.01) << c.name << ": turned back";
    }
}

TEST(AdViews, ARevenueThatIsNotAFiniteAmountIsSkippedWithAWarning) {
    struct Case {
        double revenue;
        bool reported;
    };
    // Zero is a valid amount and is reported. NaN needs its own row because it compares false with
    // everything, so a test for negative amounts alone would let it through.
    const std::vector<Case> cases = {{0.002, true},
                                     {0, true},
                                     {-0.5, false},
                                     {std::numeric_limits<double>::quiet_NaN(), false},
                                     {std::numeric_limits<double>::infinity(), false}};
    for (const Case& c : cases) {
        // Each case gets its own run, since the count of exactly one report presumes a journal
        // without the previous case's call.
        adstest::AdsRun run;
        sdk::AdInfo info{"arvelle-rewarded", "REWARDED", "StandInNetwork", "shop", c.revenue};
        MnMaxSdk::OnAdRevenuePaidEvent("REWARDED", &info);
        EXPECT_EQ(run.JournalNamed("attribution", "trackAdRevenue").size(), c.reported ? 1u : 0u)
            << c.revenue;
        EXPECT_EQ(run.Logged("OnAdRevenuePaidEvent:revenue:").empty(), c.reported) << c.revenue;
    }
    // A callback without ad info must come back without sending a report.
    adstest::AdsRun run;
    MnMaxSdk::OnAdRevenuePaidEvent("REWARDED", nullptr);
    EXPECT_TRUE(run.JournalNamed("attribution", "trackAdRevenue").empty());
}
