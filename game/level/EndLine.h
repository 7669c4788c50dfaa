// One row of the finish ladder. Every block of the row starts with the row's
// health; the row whose number equals the saved best shows its marker signs,
// and the row where the level ends becomes the new best if it beats it.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class EndLine : public engine::Behaviour {
    ARVELLE_TYPE(EndLine, engine::Behaviour)

public:
    // Stores this row as the best when it beats the saved one.
    void SetNewScore();

    // Authored.
    std::vector<engine::Ref<engine::SceneObject>> _items;
    std::vector<engine::Ref<engine::SceneObject>> signs;
    int32_t _health = 0;
    int32_t index = 0;

protected:
    void OnEnable() override;
};

}  // namespace Arvelle::core
