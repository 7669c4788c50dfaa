// The bow reward bar of the stat panel: the levels are split into groups, one
// per bow, and the bar shows how far the level just won has advanced within
// its group, with a percentage and the bow's bonus stats. Every fifth level
// (from level 5 on) the panel plays a reveal and sets the saved bow power,
// which the power meter adds to the attack power. The bow power is written to
// the record without saving; the money effect of the success screen saves
// right after.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"

namespace Arvelle::core {

class BowReward : public engine::Behaviour {
    ARVELLE_TYPE(BowReward, engine::Behaviour)

public:
    // Hides the spark and the stats and moves the reveal's objects to their
    // resting places; called from the screen's template.
    void SetMove();
    void CheckInfo();
    void StatsOpen(int index);

    // The saved bow power for a won level that is a multiple of 5, or -1
    // when the level changes nothing.
    static int BowPowerForLevel(float level);

    // Authored.
    std::vector<float> needLevel;
    std::vector<engine::Ref<engine::Sprite>> bowBackImageList;
    std::vector<engine::Ref<engine::Sprite>> bowFillImageList;
    engine::Ref<engine::Image> bowBackGroundImage;
    engine::Ref<engine::Image> bowFillImage;
    engine::Ref<engine::RichText> percantText;
    std::vector<float> bowSpeedUpStats;
    std::vector<float> bowRangeUpStats;
    std::vector<float> bowPowerUpStats;
    engine::Ref<engine::RichText> bowSpeedStatsText;
    engine::Ref<engine::RichText> bowRangeStatsText;
    engine::Ref<engine::RichText> bowPowerStatsText;
    engine::Ref<engine::SceneObject> stats;
    engine::Ref<engine::SceneObject> _spark;
    std::vector<engine::Ref<engine::SceneObject>> _moveObje;
    std::vector<engine::Ref<engine::SceneObject>> _endPosStat;
    std::vector<engine::Ref<engine::SceneObject>> _endPos;
    bool _statClose = false;

    float _currentLevel = 0;
    float _fillAmountStartValue = 0;
    float _fillAmountEndValue = 0;
    bool _powerUp = false;

protected:
    void OnEnable() override;

private:
    // Group `index`'s sprites on the bar; a list too short for it leaves the
    // bar's sprite as it is.
    void TakeSprites(size_t index);
    void WritePercent(float fill);
    // Moves, turns and scales each object to the local placement of its
    // marker over `seconds`.
    void MoveTo(const std::vector<engine::Ref<engine::SceneObject>>& markers, float seconds);
};

}  // namespace Arvelle::core
