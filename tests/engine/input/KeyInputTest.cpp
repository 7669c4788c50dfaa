// Keys beside the pointer: "any key went down" holds for exactly the frame
// after a press, even a press and release between two frames; a held key
// repeating does not press again.
#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/input/Input.h"

using namespace engine;

TEST(KeyInput, AnyKeyWentDownHoldsForOneFrameAfterEachPress) {
    Harness h;
    struct Step {
        std::vector<std::pair<std::string, bool>> events;  // before the frame
        bool wentDown, held;
    };
    const Step steps[] = {
        {{}, false, false},
        {{{"Space", true}}, true, true},
        {{{"Space", true}}, false, true},  // key repeat while held
        {{{"A", true}}, true, true},       // a second key while the first is held
        {{{"Space", false}}, false, true},
        {{{"A", false}}, false, false},
        {{{"AC Back", true}, {"AC Back", false}}, true, false},  // within one frame
        {{}, false, false},
    };
    int frame = 0;
    for (const auto& s : steps) {
        for (auto& [key, down] : s.events) Input::SetKey(key, down);
        h.Step();
        EXPECT_EQ(Input::AnyKeyWentDown(), s.wentDown) << "frame " << frame;
        EXPECT_EQ(Input::AnyKeyHeld(), s.held) << "frame " << frame;
        ++frame;
    }
    Input::SetKey("Space", true);
    EXPECT_TRUE(Input::KeyHeld("Space"));
    EXPECT_FALSE(Input::KeyHeld("A"));
}
