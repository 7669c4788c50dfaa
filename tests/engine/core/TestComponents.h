// Small components used by the engine tests: they record the callbacks they
// receive into one shared journal so tests can check order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace enginetest {

// Returns a reference to the harness's own list, so entries pushed through it land where the
// harness keeps them.
std::vector<std::string>& Journal();

enum class Mood { Calm, Angry };

struct Row {
    int level = 0;
    float price = 0;
    ARVELLE_STRUCT(Row);
};

class Recorder : public engine::Behaviour {
    ARVELLE_TYPE(Recorder, engine::Behaviour)
public:
    std::string label = "r";
    int updates = 0;
    float speed = 1;
    bool flag = false;
    Mood mood = Mood::Calm;
    engine::Vector3 offset{0, 0, 0};
    std::vector<Row> rows;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Recorder> peer;
    engine::Ref<engine::Transform> anchor;

protected:
    // Each hook appends the label, a dot and its own name, so the default label gives "r.Awake"
    // here; distinct labels tell several recorders apart in the shared list.
    void Awake() override { Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void Update() override {
        ++updates;
        Journal().push_back(label + ".Update");
    }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
};

}  // namespace enginetest

// Placed outside the namespace, so the enum is named in full. The strings follow the order of the
// enumerators, Calm then Angry.
ARVELLE_ENUM(enginetest::Mood, "Calm", "Angry");
