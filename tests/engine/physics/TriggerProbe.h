// Test behaviour that writes every trigger callback it receives into a shared
// journal as "<own object> enter <other object>" (or "exit"), and can run a
// test's action on entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"

namespace physicstest {

std::vector<std::string>& TriggerJournal();

class TriggerProbe : public engine::Behaviour {
    ARVELLE_TYPE(TriggerProbe, engine::Behaviour)
public:
    std::function<void(engine::Collider& other)> onEnter;

    void OnTriggerEnter(engine::Collider& other) override {
        TriggerJournal().push_back(GetName() + " enter " + other.GetName());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        TriggerJournal().push_back(GetName() + " exit " + other.GetName());
    }
};

}  // namespace physicstest
