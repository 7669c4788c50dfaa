// The input script's key action: one press, seen as "any key went down" for
// exactly the next frame.
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "engine/base/DataError.h"
#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"

using namespace engine;

TEST(KeyAction, PressesAKeyForOneFrame) {
    Harness h({.frameTime = 0.1});
    auto script = app::InputScript::FromText(R"([{"at": 0.3, "action": "key", "key": "Space"}])",
                                             "keys.json");
    std::vector<double> wentDownAt;
    while (Time::unscaledTime < 1) {
        script.PlayUntil(Time::unscaledTime);
        h.Step();
        if (Input::AnyKeyWentDown()) wentDownAt.push_back(Time::unscaledTime);
        EXPECT_FALSE(Input::AnyKeyHeld());
    }
    ASSERT_EQ(wentDownAt.size(), 1u);
    EXPECT_NEAR(wentDownAt[0], 0.4, 1e-6);  // the frame after the press

    for (const char* bad :
         {R"([{"at": 1, "action": "key"}])", R"([{"at": 1, "action": "key", "key": ""}])",
          R"([{"at": 1, "action": "key", "key": 32}])"})
        EXPECT_THROW(app::InputScript::FromText(bad, "bad.json"), DataError) << bad;
}
