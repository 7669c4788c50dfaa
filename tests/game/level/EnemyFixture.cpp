/*
 * Supplies the enemy tests with assets, enemy descriptions and a way to shoot. Templates are
 * written under fixed resource paths, and the two description functions return JSON objects that
 * refer to those paths, so the assets have to be written before a scene with such an enemy is
 * loaded. Shooting then places an arrow on a named enemy and steps the simulation until the hit
 * has been dealt with.
 */
#include "EnemyFixture.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/player/ArrowController.h"

namespace enemytest {

// The paths are repeated as plain text in the enemy descriptions and in tests, so renaming one
// here means changing it there too.
void WriteEnemyAssets(engine::Harness& h) {
    // There is a single idle state and no transitions. Tests read the parameters that the enemy
    // sets, not the state the animator is in.
    h.WriteResource("Tests/EnemyAnim.json", R"({ "type": "AnimatorController",
        "parameters": [ { "name": "Die", "type": "bool" }, { "name": "Run", "type": "bool" },
                        { "name": "Fire", "type": "trigger" } ],
        "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } } ] })");
    // It has no components that could move or remove it, so tests can count sparks by tag long
    // after the hit.
    h.WriteResource("Tests/Spark.json", R"({ "name": "Spark", "tag": "Effect" })");
    // With a speed of 0 the arrow stays where it is put and hits by overlapping the target, which
    // keeps distance and flight time out of the tests.
    h.WriteResource("Tests/PlayerArrow.json", R"({ "name": "Arrow", "tag": "Arrow",
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 1] },
                        { "type": "ArrowController", "arrowspeed": 0 } ] })");
    h.WriteResource("Tests/EnemyArrow.json", R"({ "name": "EnemyArrow", "tag": "EnemyArrow",
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 1] },
                        { "type": "ArrowController", "arrowspeed": 0, "_enemyArrow": true } ] })");
}

// Extra fields are pasted directly behind quiverArrowCount, so the text has to be empty or begin
// with a comma.
std::string StandingEnemy(const std::string& name, const std::string& fields) {
    // The trigger spans heights 0 to 2, so an arrow placed 1 above the origin lies in its middle.
    // The canvas and the loose armour pieces start inactive, which lets tests see the controller
    // switch them on. The loose pieces already have a free body and fall as soon as they are
    // active.
    return R"({ "name": ")" + name + R"(", "tag": "Enemy", "transform": { "position": [0, 0, 10] },
      "components": [
        { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
        { "type": "AudioSource" },
        { "type": "Animator", "controller": "Tests/EnemyAnim" },
        { "type": "EnemyController", "health": 100, "currency": 10, "hitPartical": "Tests/Spark",
          "healthCanvas": { "ref": "Canvas" }, "healthBar": { "ref": "Canvas/Bar" },
          "_IsArmor": true,
          "armor1Close": { "ref": "Armor1" }, "armor1Open": { "ref": "Armor1Loose" },
          "armor2Close": { "ref": "Armor2" }, "armor2Open": { "ref": "Armor2Loose" },
          "quiver": { "ref": "Quiver" }, "quiverArrowCount": 4 )" +
           fields + R"( } ],
      "children": [
        { "name": "Canvas", "rect": true, "active": false,
          "components": [ { "type": "Canvas", "renderMode": "WorldSpace" } ],
          "children": [ { "name": "Bar", "rect": true,
                          "components": [ { "type": "Image", "imageType": "Filled" } ] } ] },
        { "name": "Armor1" }, { "name": "Armor2" },
        { "name": "Armor1Loose", "active": false,
          "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider", "size": [0.5, 0.5, 0.2] } ] },
        { "name": "Armor2Loose", "active": false,
          "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider", "size": [0.5, 0.5, 0.2] } ] },
        { "name": "Quiver", "transform": { "position": [0, 1, -0.5] },
          "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                          { "type": "ArrowItemController" } ] } ] })";
}

// Describes a runner with the given number of arrow points, followed by a label and one limb.
// Extra fields go in right behind the point list, so they have to be empty or begin with a comma.
std::string RunnerEnemy(const std::string& name, int hookHealth, int points, float z,
                        const std::string& fields) {
    std::string children, list;
    // Builds two lists side by side: the child objects and the references to them. Both use the
    // same names, Point0, Point1 and so on, which is how each reference finds its child. The
    // points are 0.2 apart, so Point3 sits at x = 0.6.
    for (int i = 0; i < points; ++i) {
        if (i) children += ", ", list += ", ";
        children += R"({ "name": "Point)" + std::to_string(i) +
                    R"(", "transform": { "position": [)" +
                    std::to_string(0.2f * static_cast<float>(i)) + R"(, 1.5, 0] } })";
        list += R"({ "ref": "Point)" + std::to_string(i) + R"(" })";
    }
    // The label and the limb are added in any case. Without points there is nothing in front of
    // them, and a leading comma would break the JSON.
    if (!children.empty()) children += ", ";
    children +=
        R"({ "name": "Label", "components": [ { "type": "WorldText" }, { "type": "RichText" } ] },
                   { "name": "Limb", "components": [ { "type": "Rigidbody", "isKinematic": false },
                                                     { "type": "SphereCollider" } ] })";
    return R"({ "name": ")" + name + R"(", "tag": "Enemy", "transform": { "position": [0, 0, )" +
           std::to_string(z) + R"(] },
      "components": [
        { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
        { "type": "Animator", "controller": "Tests/EnemyAnim" },
        { "type": "EnemyController", "runnerEnemy": true, "hookHealth": )" +
           std::to_string(hookHealth) + R"(, "currency": 10, "soldierIndex": 1,
          "hitPartical": "Tests/Spark", "deathPoof": "Tests/Spark",
          "hookHealthText": { "ref": "Label" }, "arrowPosList": [ )" +
           list + " ]" + fields + R"( },
        { "type": "EnemyAnimation" } ],
      "children": [ )" +
           children + " ] }";
}

// Returns a reference that tests false if the arrow was destroyed by the hit and true if it passed
// through, which is how tests tell the two apart.
engine::Ref<engine::SceneObject> Shoot(engine::Harness& h, const std::string& target, float damage,
                                       const std::string& templ) {
    engine::SceneObject* t = engine::SceneObject::Find(target);
    // The origin of an enemy is at its feet, so the arrow goes 1 higher. If the target is gone,
    // the arrow appears where a standing enemy would have been, and the shot can still be made.
    const engine::Vector3 at =
        t ? t->GetTransform().Position() + engine::Vector3(0, 1, 0) : engine::Vector3(0, 1, 10);
    auto* source = engine::Resources::Load<engine::Template>(templ);
    engine::SceneObject& arrow = engine::Instantiate(*source, at, engine::Quaternion(1, 0, 0, 0));
    // Set before the first step, so the hit already deals this damage. The template must carry an
    // ArrowController.
    arrow.GetComponent<Arvelle::core::ArrowController>()->arrowDamage = damage;
    // Held by a Ref before stepping: the hit may destroy the arrow.
    engine::Ref<engine::SceneObject> held(arrow);
    // These steps are part of every shot and count towards the waits and cooldowns that tests
    // measure.
    h.Step(2);
    return held;
}

}  // namespace enemytest
