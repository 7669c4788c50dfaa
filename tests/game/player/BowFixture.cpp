/*
 * Builds the JSON assets and the player object that the bow tests load, and finds the live objects
 * again afterwards. WriteBowAssets has to run before a scene holding BowPlayer is loaded, because
 * the player refers to those resources by path. Bow and ArrowsAlive search the current scene on
 * each call and keep no pointers, so they stay valid when a test loads another scene.
 */
#include "BowFixture.h"

#include "engine/core/SceneObject.h"

namespace runnertest {

// The speed parameter scales Draw but not Idle: at 1.5 the release comes after 0.5 / 1.5 = 0.33 s.
// The transition from Any lets the trigger start a draw from whichever state is playing, and exit
// time 1 plays the clip to its end before idling.
const char* kBowAnimator = R"({ "type": "AnimatorController",
    "parameters": [ { "name": "Fire", "type": "trigger" },
                    { "name": "Speed", "type": "float", "defaultFloat": 1 } ],
    "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } },
                { "name": "Draw", "speedParameter": "Speed",
                  "clip": { "length": 1, "events": [ { "time": 0.5, "name": "Fire" } ] } } ],
    "transitions": [ { "from": "Any", "to": "Draw",
                       "conditions": [ { "parameter": "Fire", "mode": "trigger" } ] },
                     { "from": "Draw", "to": "Idle", "exitTime": 1 } ] })";

void WriteBowAssets(engine::Harness& h) {
    h.WriteResource("Tests/BowAnim.json", kBowAnimator);
    // The arrow is a bare object, so it stays where it is created and can be measured there. Its
    // 90 degree turn shows whether the template's rotation is kept.
    h.WriteResource("Tests/Arrow.json", R"({ "name": "Arrow", "tag": "Arrow",
        "transform": { "rotation": [0, 0, 90] } })");
    h.WriteResource("Tests/Hook.json", R"({ "name": "Hook",
        "components": [ { "type": "HookParent", "hook": { "ref": "Inner" } } ],
        "children": [ { "name": "Inner", "components": [ { "type": "HookController", "time": 0.6 } ] } ] })");
}

std::string BowPlayer(const std::string& bowFields, const std::string& components,
                      const std::string& children) {
    std::string models, list;
    // Ten models named Bow0 to Bow9 start inactive, leaving the controller to choose which is
    // shown. The same loop writes the references, so the list order matches the model index.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Bow" + std::to_string(i);
        if (i) models += ", ", list += ", ";
        models += R"({ "name": ")" + name + R"(", "active": false, "components": [
            { "type": "Animator", "controller": "Tests/BowAnim" },
            { "type": "BowAnim", "normal": "Tests/BowAnim", "powerShot": "Tests/BowAnim" } ] })";
        list += R"({ "ref": "Models/)" + name + R"(" })";
    }
    return R"({ "name": "Player", "tag": "Player",
        "components": [ { "type": "BowController", "arrow": "Tests/Arrow", "hook": "Tests/Hook",
                          "arrowThrowPos": { "ref": "Throw" }, "hookParent": { "ref": "Hooks" },
                          "bowList": [ )" +
           list + " ]" + bowFields + " }" + components + R"( ],
        "children": [ { "name": "Models", "children": [ )" +
           models + R"( ] },
                      { "name": "Throw", "transform": { "position": [0, 1.2, 0.5] } },
                      { "name": "Hooks", "transform": { "position": [0, 1.5, 0] } })" +
           children + " ] }";
}

// Dereferences both lookups unchecked, so a player with a BowController must be loaded first.
Arvelle::core::BowController& Bow() {
    return *engine::SceneObject::Find("Player")->GetComponent<Arvelle::core::BowController>();
}

size_t ArrowsAlive() {
    return engine::SceneObject::FindObjectsWithTag("Arrow").size();
}

}  // namespace runnertest
