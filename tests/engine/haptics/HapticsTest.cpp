/*
 * Checks how haptic plays are recorded, passed to the device and blocked by the player's switch. A
 * play that goes through is listed with its preset and time; the switch is kept in Preferences, so
 * it outlasts a restart once saved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/haptics/Haptics.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Preferences.h"

using namespace engine;

TEST(Haptics, EnabledByDefaultAndPlaysAreRecordedAndSentToTheDevice) {
    Harness h;
    std::vector<HapticPreset> felt;
    Haptics::SetDevice([&](HapticPreset p) { felt.push_back(p); });
    EXPECT_TRUE(Haptics::IsEnabled());
    // The default is on without a stored key, and asking for it must not store one.
    EXPECT_FALSE(Preferences::HasKey(Haptics::kEnabledKey));

    Haptics::Play(HapticPreset::MediumImpact);
    // A frame passes between the plays so that the second gets a strictly later time.
    h.Step();
    Haptics::Play(HapticPreset::SoftImpact);
    ASSERT_EQ(Haptics::Played().size(), 2u);
    EXPECT_EQ(Haptics::Played()[0].preset, HapticPreset::MediumImpact);
    EXPECT_EQ(Haptics::Played()[1].preset, HapticPreset::SoftImpact);
    EXPECT_GT(Haptics::Played()[1].time, Haptics::Played()[0].time);
    EXPECT_EQ(felt,
              (std::vector<HapticPreset>{HapticPreset::MediumImpact, HapticPreset::SoftImpact}));
}

TEST(Haptics, SwitchedOffPersistsThroughThePreferenceStoreAndBlocksPlays) {
    Harness h;
    Haptics::SetEnabled(false);
    Preferences::Save();
    // A restart: the in-memory store is gone and is read back from its file.
    Preferences::Reset();
    Preferences::Load();
    EXPECT_FALSE(Haptics::IsEnabled());
    // The fallback is -1, so 0 shows that the value was really stored and read back.
    EXPECT_EQ(Preferences::GetInt(Haptics::kEnabledKey, -1), 0);

    Haptics::Play(HapticPreset::LightImpact);
    EXPECT_TRUE(Haptics::Played().empty());

    Haptics::SetEnabled(true);
    Haptics::Play(HapticPreset::LightImpact);
    // One entry, not two: the blocked play is dropped, not kept for later.
    ASSERT_EQ(Haptics::Played().size(), 1u);
    EXPECT_EQ(Haptics::Played()[0].preset, HapticPreset::LightImpact);
}
