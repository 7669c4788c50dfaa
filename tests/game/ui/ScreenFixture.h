// Shared pieces of the screen tests: the managers' scene with the screen
// objects under test beside it, and two flat sprites to tell images apart.
#pragma once

#include <string>
#include <vector>

#include "../core/GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"

namespace screentest {

// The managers over a fresh record (balance `currency`, level `levelIndex`),
// the stat tables and the price lists below, with `objects` (JSON objects,
// comma-separated) beside them; one frame stepped. Sprites "Tests/On" and
// "Tests/Off" exist.
struct ScreenFixture {
    engine::Harness h;
    Arvelle::core::GameData* data = nullptr;

    explicit ScreenFixture(const std::string& objects, int currency = 0, int levelIndex = 0);
};

// Flat sprites "Tests/On" and "Tests/Off", to tell images apart.
void AddTestSprites();

// Speed and power cost 100 then 200, range 100 then 150.
std::vector<Arvelle::core::UpgradePriceHolder> Prices();

// An object by path from an active root, inactive objects included.
engine::SceneObject& At(const std::string& path);

}  // namespace screentest
