/*
 * Checks two pieces of scene lighting that are computed on request. Environment::Resolve turns the
 * current Environment component, or built-in values when there is none, into one set of light, sky
 * and fog values. BlobShadow::SpotAt maps an object's height to the radius and opacity of the spot
 * below it.
 */
#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Environment.h"

using namespace engine;

TEST(Environment, TheSceneLightComesFromTheFirstEnabledOneElseThePlainLight) {
    Harness h;
    EXPECT_EQ(Environment::Current(), nullptr);
    // Resolved with no Environment in the scene and kept, so that the fallback can be compared
    // with it once the component is switched off.
    const EnvironmentValues plain = Environment::Resolve();
    EXPECT_NEAR(glm::length(plain.sunDirection), 1, 1e-3f);
    EXPECT_LT(plain.sunDirection.y, 0);       // from above
    EXPECT_LE(plain.fogEnd, plain.fogStart);  // no fog
    EXPECT_FLOAT_EQ(plain.rimIntensity, 0);
    const EnvironmentValues defaults;

    // Pitched 90 degrees down, the object's forward axis is straight down.
    auto& sky = h.Instantiate(R"({"name": "Sky", "transform": {"rotation": [90, 0, 0]},
        "components": [{"type": "Environment", "sunColor": "#FF0000", "sunIntensity": 2,
                        "skyTop": "#0000FF", "fogStart": 10, "fogEnd": 50}]})");
    const Environment* current = Environment::Current();
    ASSERT_NE(current, nullptr);
    const EnvironmentValues v = Environment::Resolve();
    EXPECT_NEAR(v.sunDirection.y, -1, 1e-4f);
    EXPECT_NEAR(glm::length(v.sunDirection), 1, 1e-4f);
    EXPECT_EQ(v.sunColor, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(v.sunIntensity, 2);
    EXPECT_EQ(v.skyTop, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(v.fogStart, 10);
    EXPECT_FLOAT_EQ(v.fogEnd, 50);
    // Fields left out keep the defaults.
    EXPECT_EQ(v.skyHorizon, defaults.skyHorizon);

    // Deactivating the owner is enough to take its Environment out of use; no frame has to run
    // before Resolve falls back.
    sky.SetActive(false);
    EXPECT_EQ(Environment::Current(), nullptr);
    EXPECT_FLOAT_EQ(Environment::Resolve().ambientIntensity, plain.ambientIntensity);
}

TEST(BlobShadow, TheSpotShrinksAndFadesAsTheObjectRises) {
    Harness h;
    BlobShadow& shadow = *h.Instantiate(R"({"name": "Runner", "components": [{"type": "BlobShadow",
        "radius": 0.6, "opacity": 0.4, "groundHeight": 1, "fadeHeight": 4}]})")
                              .GetComponent<BlobShadow>();
    const struct {
        float y, radius, opacity;
    } cases[] = {
        {1, 0.6f, 0.4f},   // standing on the ground
        {0, 0.6f, 0.4f},   // below it counts as on it
        {3, 0.45f, 0.2f},  // halfway up
        {5, 0, 0},         // at the fade height: gone
        {40, 0, 0},
    };
    // Height counts from groundHeight: at y 3 the rise is (3 - 1) / 4 = 0.5, which halves the
    // opacity to 0.2 but takes only a quarter off the radius, 0.6 to 0.45.
    for (const auto& c : cases) {
        const BlobShadow::Spot spot = shadow.SpotAt(c.y);
        EXPECT_NEAR(spot.radius, c.radius, 1e-5f) << c.y;
        EXPECT_NEAR(spot.opacity, c.opacity, 1e-5f) << c.y;
    }
    // Zero switches the fade off instead of making the spot vanish at any height.
    shadow.fadeHeight = 0;  // never fades
    EXPECT_NEAR(shadow.SpotAt(100).opacity, 0.4f, 1e-5f);
}
