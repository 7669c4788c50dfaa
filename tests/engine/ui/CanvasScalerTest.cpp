// The scaler keeps the factor it last worked out; a change to any input
// gives the factor a scaler with those inputs from the start gives.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "engine/ui/CanvasScaler.h"

using namespace engine;

TEST(CanvasScaler, FactorFollowsEveryInputAfterTheFirstAnswer) {
    struct Case {
        const char* name;
        std::function<void(CanvasScaler&)> change;
        // The screen of the first answer, so rows that give no size change the scaler alone, and
        // the last two rows change the screen alone.
        float width = 2160, height = 3840;
    };
    const Case cases[] = {
        {"nothing", [](CanvasScaler&) {}},
        {"mode",
         [](CanvasScaler& s) { s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; }},
        {"constant factor",
         [](CanvasScaler& s) {
             s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
             s.scaleFactor = 3;
         }},
        {"reference resolution",
         [](CanvasScaler& s) {
             s.referenceResolution = {540, 960};
         }},
        {"match", [](CanvasScaler& s) { s.matchWidthOrHeight = 1; }},
        {"screen width", [](CanvasScaler&) {}, 1080, 3840},
        {"screen height", [](CanvasScaler&) {}, 2160, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // Both scalers come from here, so they differ only in having answered before.
        auto make = [](const char* name) -> CanvasScaler& {
            auto& s = SceneObject::Create(name).AddComponent<CanvasScaler>();
            s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
            s.referenceResolution = {1080, 1920};
            s.matchWidthOrHeight = 0.5f;
            return s;
        };
        CanvasScaler& used = make("Used");
        // This first answer gives the scaler a factor to keep; without it the later comparison
        // would prove nothing. The screen is twice the reference size both ways, hence 2.
        EXPECT_FLOAT_EQ(used.ComputeScaleFactor(2160, 3840), 2.0f);
        c.change(used);
        CanvasScaler& fresh = make("Fresh");
        // Changed before its first answer, so fresh has no earlier factor to fall back on.
        c.change(fresh);
        // Compared exactly, without a tolerance, since equal inputs must give the same result. In
        // the "nothing" row the kept factor itself has to match.
        EXPECT_EQ(used.ComputeScaleFactor(c.width, c.height),
                  fresh.ComputeScaleFactor(c.width, c.height));
    }
}
