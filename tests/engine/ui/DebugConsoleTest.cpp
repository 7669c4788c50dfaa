// The debug console overlay: opened by a key or three taps in the top-left
// corner, one tab per category of registered options, their buttons press
// the options, and a page of the profiler's last second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/DebugOptions.h"
#include "engine/base/Profiler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/ui/DebugConsole.h"
#include "engine/ui/RichText.h"

using engine::DebugConsole;
using engine::DebugOptions;

namespace {

// The key goes down and up before the single step, so the one frame that follows has to notice a
// press that is already over. Callers check the console right after this call and rely on that
// frame to toggle it.
void PressKey(engine::Harness& h, const std::string& key) {
    engine::Input::SetKey(key, true);
    engine::Input::SetKey(key, false);
    h.Step();
}

// The step between down and up puts the press and the release in separate frames, so a tap costs
// two frames on top of any pause the caller adds.
void Tap(engine::Harness& h, float x, float y) {
    h.PointerDown(x, y);
    h.Step();
    h.PointerUp();
    h.Step();
}

// Looks at direct children only. rfind with position 0 can match only at the start of the name,
// which makes it a prefix test. Names come back in child order, so comparing with a list also
// checks the order of the tabs and buttons.
std::vector<std::string> Children(const engine::SceneObject& o, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& child : o.Children())
        if (child->GetName().rfind(prefix, 0) == 0) out.push_back(child->GetName());
    return out;
}

}  // namespace

TEST(DebugConsole, AKeyOpensItWithATabPerCategoryAndTheFirstCategorysButtons) {
    engine::Harness h;
    std::vector<std::string> pressed;
    DebugOptions::AddContainer({{"ADVERT", "ShowRewarded", [&] { pressed.push_back("rewarded"); }},
                                {"ADVERT", "ToggleBanner", [&] { pressed.push_back("banner"); }},
                                {"MAXSDK", "Debugger", [&] { pressed.push_back("debugger"); }}});
    // Both keys run the same open and close cycle in one scene, so the second round also shows
    // that a closed console can be opened again.
    for (const char* key : {"F1", "`"}) {
        SCOPED_TRACE(key);
        PressKey(h, key);
        ASSERT_TRUE(DebugConsole::IsOpen());
        auto* console = engine::SceneObject::Find(DebugConsole::kObjectName);
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(Children(*console, "Tab:"),
                  (std::vector<std::string>{"Tab:ADVERT", "Tab:MAXSDK", "Tab:Profiler"}));
        EXPECT_EQ(Children(*console, "Option:"),
                  (std::vector<std::string>{"Option:ShowRewarded", "Option:ToggleBanner"}));
        PressKey(h, key);
        // The object is looked up one frame after the closing key's own step, which gives the
        // scene that frame to drop it.
        h.Step();
        EXPECT_FALSE(DebugConsole::IsOpen());
        EXPECT_EQ(engine::SceneObject::Find(DebugConsole::kObjectName), nullptr);
    }
    // Opening, listing and closing the console must not run a callback by themselves.
    EXPECT_TRUE(pressed.empty());
}

TEST(DebugConsole, ItsButtonsPressTheOptionsSwitchTabsAndClose) {
    engine::Harness h;
    std::vector<std::string> pressed;
    DebugOptions::AddContainer({{"ADVERT", "ShowRewarded", [&] { pressed.push_back("rewarded"); }},
                                {"MAXSDK", "Debugger", [&] { pressed.push_back("debugger"); }}});
    DebugConsole::Open();
    h.Step();
    ASSERT_TRUE(h.Click("DebugConsole/Option:ShowRewarded"));
    ASSERT_TRUE(h.Click("DebugConsole/Tab:MAXSDK"));
    // The tab has to be switched before the next click, because Option:Debugger belongs to the
    // MAXSDK page and not to the ADVERT page shown first.
    h.Step();
    EXPECT_EQ(DebugConsole::Page(), "MAXSDK");
    ASSERT_TRUE(h.Click("DebugConsole/Option:Debugger"));
    // Checked once after both clicks, so a callback that ran twice or in the wrong order would
    // show here.
    EXPECT_EQ(pressed, (std::vector<std::string>{"rewarded", "debugger"}));
    ASSERT_TRUE(h.Click("DebugConsole/Close"));
    h.Step();
    EXPECT_FALSE(DebugConsole::IsOpen());
}

TEST(DebugConsole, ThreeQuickTapsInTheTopLeftCornerOpenIt) {
    struct Case {
        std::string name;
        std::vector<std::pair<float, float>> taps;
        double pauseBetween;
        bool opens;
    };
    // Taps are fractions of the screen with y pointing up, so (0.02, 0.98) is near the top left
    // corner.
    const std::vector<Case> cases = {
        {"three in the corner", {{0.02f, 0.98f}, {0.03f, 0.99f}, {0.02f, 0.97f}}, 0.1, true},
        {"two in the corner", {{0.02f, 0.98f}, {0.02f, 0.98f}}, 0.1, false},
        {"three too slowly", {{0.02f, 0.98f}, {0.02f, 0.98f}, {0.02f, 0.98f}}, 1.0, false},
        {"three elsewhere", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, 0.1, false},
    };
    for (const Case& c : cases) {
        // The first row leaves the console open and the second expects it closed, so each row
        // starts from its own harness.
        engine::Harness h;
        for (auto [x, y] : c.taps) {
            Tap(h, x, y);
            h.StepSeconds(c.pauseBetween);
        }
        EXPECT_EQ(DebugConsole::IsOpen(), c.opens) << c.name;
    }
}

TEST(DebugConsole, TheProfilerPageShowsTheLastSecondsPhasesWhileItIsOpen) {
    engine::Harness h;
    // If the profiler were already on, the later check that the page turns it on would prove
    // nothing.
    ASSERT_FALSE(engine::Profiler::IsOn());
    DebugConsole::Open();
    DebugConsole::ShowPage(DebugConsole::kProfilerPage);
    EXPECT_TRUE(engine::Profiler::IsOn());
    // Longer than the one second the page sums up, so a whole second has been measured before the
    // text is read.
    h.StepSeconds(1.5);
    auto* text = engine::SceneObject::Find(DebugConsole::kObjectName)
                     ->GetTransform()
                     .Find("Profile")
                     ->Owner()
                     .GetComponent<engine::RichText>();
    EXPECT_NE(text->text.find("frame: "), std::string::npos) << text->text;
    EXPECT_NE(text->text.find("fixed steps: "), std::string::npos) << text->text;
    DebugConsole::Close();
    EXPECT_FALSE(engine::Profiler::IsOn()) << "turned off again with the console";
}
