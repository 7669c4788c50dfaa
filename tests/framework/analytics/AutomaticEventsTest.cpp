// Ad counters of the installation: each ad hook raises its counter in the
// device preferences; closes and rewards count only when they report true;
// banners are not counted.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "framework/analytics/AutomaticEvents.h"
#include "framework/core/DevicePrefs.h"
#include "framework/core/MnEvents.h"

using namespace Brightloom;

TEST(AutomaticEvents, EachAdHookRaisesItsCounter) {
    auto h = analyticstest::Boot();
    h->Step(2);
    MnEvents::OnStart_Interstitial.Invoke();
    MnEvents::OnStart_Interstitial.Invoke();
    MnEvents::OnClose_Interstitial.Invoke(true);
    MnEvents::OnClose_Interstitial.Invoke(false);
    MnEvents::OnClick_Interstitial.Invoke();
    MnEvents::OnStart_Rewarded.Invoke();
    MnEvents::OnClose_Rewarded.Invoke(true);  // closed early: no reward
    MnEvents::OnResult_Rewarded.Invoke(false);
    MnEvents::OnClick_Rewarded.Invoke();
    MnEvents::OnClose_Rewarded.Invoke(true);
    MnEvents::OnResult_Rewarded.Invoke(true);
    MnEvents::OnVisible_Banner.Invoke(true);
    struct Case {
        const char* key;
        int count;
    };
    const Case cases[] = {
        {"bl_watch_inter", 2},    {"bl_close_inter", 1},    {"bl_click_inter", 1},
        {"bl_start_rewarded", 1}, {"bl_close_rewarded", 2}, {"bl_click_rewarded", 1},
        {"bl_watch_rewarded", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(DevicePrefs::GetInt(c.key, 0), c.count) << c.key;
}
