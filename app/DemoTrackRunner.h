// Runs a test track on its own, in place of the character and its bow: starts
// the run after a short wait, runs straight ahead along its lane, shoots the
// arrow template at the bow's rhythm (into quivers and planks straight ahead
// the way the bow does), enters the finish, and stops when the level is won.
// It logs what happens on the track — gate values, barriers broken, arrows
// collected, money paid, shot modes, the finish — so a headless run of the
// track scene shows the whole level in its log.
// Linked into the player only.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/core/GameState.h"
#include "game/core/ShotState.h"

namespace app {

class DemoTrackRunner : public engine::Behaviour {
    ARVELLE_TYPE(DemoTrackRunner, engine::Behaviour)
public:
    engine::Ref<engine::Template> arrow;
    engine::Ref<engine::SceneObject> track;  // the objects to report on
    float speed = 8;
    // 0: the attack speed stat, as the bow fires.
    float shotsPerSecond = 0;
    float startDelay = 0.5f;
    // Layer of the runner's own triggers, which its aim looks through.
    static constexpr int kIgnoreLayer = 2;
    engine::Vector3 bowOffset{0, 1.4f, 0.8f};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Run();
    void Fire();
    void Report();

    void GameStateChange(Arvelle::core::GameState s);
    void ShotStateChange(Arvelle::core::ShotState s);
    void CollectArrowRequest(int32_t n);
    void OnCurrencyChanged(int32_t balance);
    void OnPowerUpRequest();
    void OnGameSuccess();

    struct Watched {
        engine::Ref<engine::Object> component;
        engine::Ref<engine::SceneObject> object;
        std::string name;
        float last = 0;
        bool done = false;
    };
    std::vector<Watched> _gates, _barriers;
    float _fireTimer = 0;
    int _arrowsCollected = 0;
};

}  // namespace app
