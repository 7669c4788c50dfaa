// Enemies for the level tests: a standing enemy with its armour, health bar
// and quiver, a runner enemy with hook points, the player's arrow and an
// enemy arrow, and a way to shoot one at a target.
#pragma once

#include <string>

#include "../player/RunnerFixture.h"
#include "engine/core/SceneObject.h"

namespace enemytest {

void WriteEnemyAssets(engine::Harness& h);

// A standing enemy named `name` at z = 10; `fields` are extra fields of its
// EnemyController (each starting with a comma).
std::string StandingEnemy(const std::string& name, const std::string& fields = "");
// A runner enemy with `hookHealth` and `points` hook attach points.
std::string RunnerEnemy(const std::string& name, int hookHealth, int points, float z = 10,
                        const std::string& fields = "");

// Creates an arrow from `templ` ("Tests/PlayerArrow" or "Tests/EnemyArrow")
// inside `target` with the given damage, and steps two frames so that the
// physics step delivers the contact.
engine::Ref<engine::SceneObject> Shoot(engine::Harness& h, const std::string& target, float damage,
                                       const std::string& templ = "Tests/PlayerArrow");

}  // namespace enemytest
