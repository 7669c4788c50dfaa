// What the screens sound like in the authored Game scene: every button
// clicks, money coming in chimes, the success screen plays its fanfare, and
// the sound toggle silences all of it, also what is already sounding and
// also after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../core/GameFixture.h"
#include "ScreenFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "game/core/GameEvents.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

// Object paths from the root "Canvas" down, in the form Click and At take; they have to match the
// names in the authored Game scene.
constexpr const char* kTap = "Canvas/SafeArea/StartScreen/TapArea";
constexpr const char* kSound = "Canvas/SafeArea/StartScreen/Settings/Sound";
constexpr const char* kHaptics = "Canvas/SafeArea/StartScreen/Settings/Haptics";
constexpr const char* kContinue = "Canvas/SafeArea/SuccessPanel/Continue";
constexpr const char* kRestart = "Canvas/SafeArea/TopBar/Restart";

// The Game scene booted over the data folder, past the sound button's
// delayed check.
std::unique_ptr<engine::Harness> BootGame(const std::string& dataDir) {
    auto h = gametest::UnbootedGame(dataDir, R"({"currentLevelIndex": 0, "currency": 50})");
    h->Boot();
    // The check comes half a second after the start, so at 0.6 s a stored mute has taken effect
    // before a test starts to act.
    h->StepSeconds(0.6);
    return h;
}

// The event does not open the panel at once, hence the wait before the check. A failed ASSERT
// leaves this function only; the calling test carries on with its next statement.
void ShowSuccess(engine::Harness& h) {
    GameEvents::OnGameSuccess.Invoke();
    h.StepSeconds(3.1);
    ASSERT_TRUE(At("Canvas/SafeArea/SuccessPanel").IsActiveInHierarchy());
}

// One way to cause a sound: act works on a freshly booted scene, and clip is the name then looked
// for among the plays.
struct Case {
    const char* name;
    std::function<void(engine::Harness&)> act;
    const char* clip;
};

const Case kCases[] = {
    {"button: any button clicks", [](engine::Harness& h) { ASSERT_TRUE(h.Click(kHaptics)); },
     "Button"},
    {"button: a click that reloads the scene is heard to its end",
     [](engine::Harness& h) {
         // The four frames carry the scene change. The test looks for a sounding voice afterwards,
         // so the click has to outlive the scene it was made in.
         ASSERT_TRUE(h.Click(kRestart));
         h.Step(4);
     },
     "Button"},
    {"coin: a money pickup",
     [](engine::Harness& h) {
         // The tap starts the run; the pickup is then placed right on the player, so the two meet
         // without any steering.
         ASSERT_TRUE(h.Click(kTap));
         h.Step();
         engine::SceneObject* player = engine::SceneObject::FindWithTag("Player");
         ASSERT_NE(player, nullptr);
         auto* money = engine::Resources::Load<engine::Template>("Track/Money");
         ASSERT_NE(money, nullptr);
         // Held through a Ref because the pickup is destroyed during the steps below: the Ref then
         // tests false, where a plain pointer would dangle.
         engine::Ref<engine::SceneObject> pickup(engine::Instantiate(
             *money, player->GetTransform().Position(), engine::Quaternion(1, 0, 0, 0)));
         h.Step(3);
         ASSERT_FALSE(pickup);  // collected
     },
     "Coin"},
    {"success: the success screen opens", [](engine::Harness& h) { ShowSuccess(h); }, "Success"},
    {"coin: the level-end coins",
     [](engine::Harness& h) {
         ShowSuccess(h);
         // Forgets the plays made so far, so a "Coin" found later must come from the Continue
         // click or what follows it.
         engine::Audio::ClearPlays();
         ASSERT_TRUE(h.Click(kContinue));
         h.StepSeconds(0.6);  // past the reload
     },
     "Coin"},
};

// The process id keeps test processes running side by side out of each other's folder. What an
// earlier process with the same id left is deleted; the folder itself is not created here, just
// named.
std::string TempFolder(const char* name) {
    const std::string data = (std::filesystem::temp_directory_path() /
                              (std::string(name) + "-" + std::to_string(::getpid())))
                                 .string();
    std::filesystem::remove_all(data);
    return data;
}

// Looks through the plays since the last ClearPlays and ignores volume, so a muted play counts
// too. Whether it can be heard is checked separately.
bool Played(const std::string& clip) {
    for (const auto& p : engine::Audio::Plays())
        if (p.clip == clip) return true;
    return false;
}

}  // namespace

TEST(ScreenSounds, EachScreenEventPlaysItsClipAudibly) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto h = BootGame("");
        // Drops what the boot itself played, so the clip must come from the case's action.
        engine::Audio::ClearPlays();
        c.act(*h);
        ASSERT_TRUE(Played(c.clip));
        // One voice of the clip with a volume above 0 is enough. The voices are read after the
        // action has finished, so the clip must still be sounding by then.
        bool heard = false;
        for (const auto& v : engine::Audio::Sounding())
            heard = heard || (v.clip == c.clip && v.volume > 0);
        EXPECT_TRUE(heard);
    }
}

// Muted in one run, the next run (same device) plays every one of them at
// volume 0.
TEST(ScreenSounds, MutedNothingIsHeardAfterARestart) {
    const std::string data = TempFolder("arvelle-screen-sounds-mute");
    {
        // The inner scope destroys this first run before the loop boots the next one on the same
        // folder; Save stores the mute setting before that happens.
        auto h = BootGame(data);
        ASSERT_TRUE(h->Click(kSound));
        engine::Preferences::Save();
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto h = BootGame(data);
        engine::Audio::ClearPlays();
        c.act(*h);
        // The clip still has to be played when muted: muting turns the volume to 0 and does not
        // skip the play, so an empty list would not pass as silence.
        EXPECT_TRUE(Played(c.clip));
        for (const auto& p : engine::Audio::Plays()) EXPECT_EQ(p.volume, 0) << p.clip;
        for (const auto& v : engine::Audio::Sounding()) EXPECT_EQ(v.volume, 0) << v.clip;
    }
    std::filesystem::remove_all(data);
}

TEST(ScreenSounds, MutingSilencesWhatIsSoundingAndUnmutingBringsItBack) {
    auto h = BootGame("");
    ShowSuccess(*h);
    auto fanfare = [] {
        // Gives -1 when the fanfare is not sounding at all, which keeps "ended" apart from
        // "muted", where the voice is there at volume 0.
        for (const auto& v : engine::Audio::Sounding())
            if (v.clip == "Success") return v.volume;
        return -1.0f;
    };
    // The audible volume is measured here and compared again after unmuting, so the test does not
    // depend on the clip's own level.
    const float full = fanfare();
    EXPECT_GT(full, 0);
    // The start screen, with the sound toggle, is still up: no run was started.
    ASSERT_TRUE(h->Click(kSound));
    h->Step();
    EXPECT_EQ(fanfare(), 0);
    for (const auto& v : engine::Audio::Sounding()) EXPECT_EQ(v.volume, 0) << v.clip;
    ASSERT_TRUE(h->Click(kSound));
    h->Step();
    EXPECT_FLOAT_EQ(fanfare(), full);
}
