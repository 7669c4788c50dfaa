/*
 * Clicks the sound and haptics toggles on a small canvas and reads back the sprite, the stored
 * setting and the engine state they leave. Both toggles share the "Tests/On" and "Tests/Off"
 * sprites, so AddTestSprites has to run before the JSON is instantiated. The sound toggle keeps
 * its state under the preference "Mute" and applies it to the listener volume; the haptics toggle
 * switches engine::Haptics. That state is static, so a test sets it up before the toggles are
 * created wherever the starting value matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "game/ui/HapticsButton.h"
#include "game/ui/SoundButton.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

// Each {"ref": "."} points a toggle at the Image and Button on its own object, so the object that
// is clicked is also the one whose sprite changes.
const char* kToggles = R"(
    {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Sound", "rect": true, "components": [{"type": "Image"}, {"type": "Button"},
            {"type": "SoundButton", "soundOn": "Tests/On", "soundOff": "Tests/Off",
             "image": {"ref": "."}, "clickButton": {"ref": "."}}]},
        {"name": "Haptics", "rect": true, "components": [{"type": "Image"}, {"type": "Button"},
            {"type": "HapticsButton", "hapticOn": "Tests/On", "hapticOff": "Tests/Off",
             "image": {"ref": "."}, "clickButton": {"ref": "."}}]}]})";

std::string Sprite(const std::string& button) {
    // An image without a sprite reads as "", which fails the comparison instead of dereferencing
    // null. The Image component itself must exist.
    auto* image = At("Canvas/" + button).GetComponent<engine::Image>();
    return image->sprite ? image->sprite->spriteName : "";
}

}  // namespace

TEST(SoundButton, StoredSettingDecidesSpriteAndVolumeAfterHalfASecond) {
    struct Case {
        const char* name;
        int stored;  // -1: no "Mute" stored
        const char* sprite;
        float volume;
    };
    const Case cases[] = {
        {"first run", -1, "Tests/On", 0.3f},
        {"sound on", 0, "Tests/On", 0.3f},
        {"muted", 1, "Tests/Off", 0.0f},
        // Any value other than 0 counts as muted, for the sprite as for the volume.
        {"muted by another value", 2, "Tests/Off", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        screentest::AddTestSprites();
        // 1 is none of the expected end values (0.3 and 0), so the last check can pass only if the
        // button has written the volume.
        engine::AudioListener::volume = 1;
        // Stored before the button exists, so it finds the value when it starts. For -1 the key
        // stays unset, as on a first run.
        if (c.stored >= 0) engine::Preferences::SetInt("Mute", c.stored);
        h.Instantiate(kToggles);
        h.Step();
        EXPECT_EQ(Sprite("Sound"), c.sprite);
        // Until the delayed check the volume is whatever it was.
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1);
        // Just past the half second; the sprite was already right after the first frame, the
        // volume follows here.
        h.StepSeconds(0.55);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, c.volume);
    }
}

TEST(SoundButton, PressTogglesStoresAndAppliesTheVolume) {
    engine::Harness h;
    screentest::AddTestSprites();
    h.Instantiate(kToggles);
    // Lets the delayed check pass first, so the volumes below come from the presses.
    h.StepSeconds(0.6);
    EXPECT_TRUE(h.Click("Canvas/Sound"));
    // The default -1 tells a missing entry from a stored 0. No frame is stepped after the click:
    // the press stores, applies and redraws at once.
    EXPECT_EQ(engine::Preferences::GetInt("Mute", -1), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
    EXPECT_EQ(Sprite("Sound"), "Tests/Off");
    EXPECT_TRUE(h.Click("Canvas/Sound"));
    EXPECT_EQ(engine::Preferences::GetInt("Mute", -1), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.3f);
    EXPECT_EQ(Sprite("Sound"), "Tests/On");
}

TEST(HapticsButton, SwitchingOnPlaysOneLightTapAndOffPlaysNone) {
    engine::Harness h;
    screentest::AddTestSprites();
    // Set before the toggle is created, so its first frame already shows the off sprite and the
    // first press is a switch to on.
    engine::Haptics::SetEnabled(false);
    h.Instantiate(kToggles);
    h.Step();
    EXPECT_EQ(Sprite("Haptics"), "Tests/Off");
    // Forgets taps played during start-up, so the counts below belong to the presses.
    engine::Haptics::ClearPlayed();

    EXPECT_TRUE(h.Click("Canvas/Haptics"));
    EXPECT_TRUE(engine::Haptics::IsEnabled());
    EXPECT_EQ(Sprite("Haptics"), "Tests/On");
    ASSERT_EQ(engine::Haptics::Played().size(), 1u);
    EXPECT_EQ(engine::Haptics::Played()[0].preset, engine::HapticPreset::LightImpact);

    EXPECT_TRUE(h.Click("Canvas/Haptics"));
    EXPECT_FALSE(engine::Haptics::IsEnabled());
    EXPECT_EQ(Sprite("Haptics"), "Tests/Off");
    // Still the one tap from switching on; switching off added none.
    EXPECT_EQ(engine::Haptics::Played().size(), 1u);
}
