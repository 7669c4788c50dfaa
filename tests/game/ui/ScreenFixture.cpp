/*
 * Builds the scene the screen tests run in and looks objects up in it by path. The fixture's
 * constructor puts the save folder, game data, configs and sprites in place first, then loads the
 * scene and steps one frame, so all of them exist by the time the scene's components run. At
 * throws on a missing object, so callers can chain on its result without a null check.
 */
#include "ScreenFixture.h"

#include <memory>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"

using namespace Arvelle::core;

namespace screentest {

std::vector<UpgradePriceHolder> Prices() {
    return {{StatType::ATTACK_SPEED, {100, 200}},
            {StatType::ATTACK_RANGE, {100, 150}},
            {StatType::ATTACK_POWER, {100, 200}}};
}

void AddTestSprites() {
    for (const char* name : {"Tests/On", "Tests/Off"}) {
        auto sprite = std::make_unique<engine::Sprite>();
        sprite->spriteName = name;
        engine::Resources::Add(name, std::move(sprite));
    }
}

ScreenFixture::ScreenFixture(const std::string& objects, int currency, int levelIndex) {
    gametest::SaveFolder();
    data = &gametest::AddGameData();
    data->currency = currency;
    data->currentLevelIndex = levelIndex;
    gametest::AddStatConfig();
    gametest::AddPriceConfig(Prices());
    AddTestSprites();
    h.LoadScene(gametest::ManagersScene(objects));
    h.Step();
}

engine::SceneObject& At(const std::string& path) {
    // "Canvas/Speed/Price" splits into root "Canvas" and rest "Speed/Price". Without a slash, find
    // gives npos and substr takes the whole path as the root's name.
    auto slash = path.find('/');
    engine::SceneObject* root = engine::SceneObject::Find(path.substr(0, slash));
    if (!root) throw std::runtime_error("no root object for " + path);
    if (slash == std::string::npos) return *root;
    engine::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
    if (!t) throw std::runtime_error("no object at " + path);
    return t->Owner();
}

}  // namespace screentest
