/*
 * Checks how attack power is sorted into level bands and how the meter on a bow player stores and
 * shows the result. The band test calls BandOf directly, while the other two load a player with
 * the meter attached and step time until it has reacted. They read the outcome from the shared
 * runner data, the meter's text and its bar. The meter makes a first check shortly after loading,
 * so power requests are sent only once that has passed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../player/BowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/level/PowerController.h"

using namespace Arvelle::core;
using namespace runnertest;

namespace {

// The bow player with the meter on it and the meter's text and bar.
std::string MeteredPlayer() {
    // The second and third strings are spliced into JSON lists that already have entries, hence
    // their leading commas. The refs "Meter/Text" and "Meter/Bar" are paths to the children named
    // in the third string, so a rename must be made in both, and in the Find calls below.
    return BowPlayer("",
                     R"(, { "type": "PowerController", "_powerLevelText": { "ref": "Meter/Text" },
                              "_powerLevelSlider": { "ref": "Meter/Bar" } })",
                     R"(, { "name": "Meter", "rect": true,
                          "components": [ { "type": "Canvas", "renderMode": "WorldSpace" } ],
                          "children": [ { "name": "Text", "rect": true, "components": [ { "type": "RichText" } ] },
                                        { "name": "Bar", "rect": true, "components": [
                                            { "type": "Image", "imageType": "Filled", "fillAmount": 0 } ] } ] })");
}

// Looks the player up on every call, so it follows the player of the current load. It needs one to
// be loaded, as nothing is checked for null.
PowerController& Meter() {
    return *engine::SceneObject::Find("Player")->GetComponent<PowerController>();
}

}  // namespace

// A power equal to a bound belongs to the band above: 9.99 is level 0 and 10 is level 1. Level 9
// is the last, so 450 stays there although it is past that band's needValue of 300.
TEST(PowerController, PowerFallsIntoItsBandWithTheLowerBoundIncluded) {
    struct Case {
        float power;
        int level;
        float start, need;
    };
    const Case cases[] = {{0, 0, 0, 10},      {9.99f, 0, 0, 10},  {10, 1, 10, 30},
                          {29, 1, 10, 30},    {30, 2, 30, 50},    {74.5f, 3, 50, 75},
                          {100, 5, 100, 125}, {199, 8, 175, 200}, {200, 9, 200, 300},
                          {450, 9, 200, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        const PowerController::Band band = PowerController::BandOf(c.power);
        EXPECT_EQ(band.level, c.level);
        EXPECT_EQ(band.startValue, c.start);
        EXPECT_EQ(band.needValue, c.need);
    }
}

// The bar shows the share of the band covered: 12.5 lies in 10 to 30, so (12.5 - 10) / 20 = 0.125.
// In the last band it may pass 1, as 350 gives (350 - 200) / 100 = 1.5.
TEST(PowerController, MeterStoresTheLevelShowsThePowerAndFillsTheBar) {
    struct Case {
        float power;
        int level;
        const char* text;
        float fill;
    };
    // Power 0 is shown, and kept, as 1.
    const Case cases[] = {{0, 0, "Power 1", 0.1f},          {9.99f, 0, "Power 9.99", 0.999f},
                          {10, 1, "Power 10", 0},           {29, 1, "Power 29", 0.95f},
                          {12.5f, 1, "Power 12.5", 0.125f}, {350, 9, "Power 350", 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunnerFixture f;
        WriteBowAssets(f.h);
        f.Load(MeteredPlayer());
        f.SetTotal(StatType::ATTACK_POWER, c.power);
        f.h.StepSeconds(0.2);  // the meter's first check
        GameEvents::OnPowerUpRequest.Invoke();
        // Time for the text and bar to reach their final values after the request.
        f.h.StepSeconds(0.7);
        EXPECT_EQ(Meter().CurrentPowerLevel(), c.level);
        EXPECT_EQ(f.data->powerLevel, c.level);
        auto* text = engine::SceneObject::Find("Player")->GetTransform().Find("Meter/Text");
        EXPECT_EQ(text->Owner().GetComponent<engine::RichText>()->GetText(), c.text);
        auto* bar = engine::SceneObject::Find("Player")->GetTransform().Find("Meter/Bar");
        EXPECT_NEAR(bar->Owner().GetComponent<engine::Image>()->fillAmount, c.fill, 1e-4f);
    }
}

// The stored level starts at 6, a value neither reset nor recount would produce, so each change is
// visible. The bow power of 35 falls in the band from 30 to 50, which is level 2.
TEST(PowerController, FirstCheckResetsTheLevelThenStartsTheBowAndDisablingResetsItAgain) {
    RunnerFixture f;
    WriteBowAssets(f.h);
    f.data->powerLevel = 6;
    f.data->bowPower = 35;  // the bow reward's power adds to the stat
    f.Load(MeteredPlayer());
    RunnerJournal journal;
    Raise(GameState::Run);
    f.h.StepSeconds(0.05);
    EXPECT_EQ(f.data->powerLevel, 6);  // not yet checked
    // Brings the time to 0.15 s, so the first check must fall between 0.05 s and here.
    f.h.StepSeconds(0.1);
    EXPECT_EQ(f.data->powerLevel, 2);  // 0 + 35
    f.h.StepSeconds(1.5);
    // The check started the bow: its fire loop releases at one shot a second.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "FireRequest"), 2);
    Meter().SetEnabled(false);
    EXPECT_EQ(f.data->powerLevel, 0);
}
