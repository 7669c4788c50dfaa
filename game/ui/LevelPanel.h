// The level label of the start screen: "LEVEL" and the level number counted
// from 1, with no space (the first level reads LEVEL1).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class LevelPanel : public engine::Behaviour {
    ARVELLE_TYPE(LevelPanel, engine::Behaviour)

public:
    // Authored.
    engine::Ref<engine::RichText> currentLevelText;

protected:
    void Start() override;
};

}  // namespace Arvelle::core
