/*
 * Turns the saved level into a place within a level group and animates the bar from the level
 * before to the level just won. OnEnable reads the level and calls CheckInfo, which picks the
 * group's sprites and fill bounds and starts a one-second tween. When the tween completes,
 * StatsOpen writes the group's bonuses and, on a level divisible by five, may run the reveal and
 * store the bow power. StatsOpen can run twice for one CheckInfo, so _powerUp keeps the reveal
 * from repeating.
 */
#include "game/ui/BowReward.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Numbers.h"
#include "game/core/GameSave.h"

namespace Arvelle::core {

void BowReward::Describe(engine::Fields<BowReward>& f) {
    ARVELLE_FIELDS(f, needLevel, bowBackImageList, bowFillImageList, bowBackGroundImage,
                   bowFillImage, percantText, bowSpeedUpStats, bowRangeUpStats, bowPowerUpStats,
                   bowSpeedStatsText, bowRangeStatsText, bowPowerStatsText, stats, _spark,
                   _moveObje, _endPosStat, _endPos, _statClose);
}

void BowReward::OnEnable() {
    GameSave* save = GameSave::Instance();
    if (!save) return;
    // The saved level counts from 0 and the groups count from 1. Widening before the addition
    // keeps the highest level from overflowing.
    _currentLevel = static_cast<float>(int64_t{save->GetCurrentLevel()} + 1);
    CheckInfo();
}

void BowReward::TakeSprites(size_t index) {
    // The two lists are checked separately, so a group with a background but no fill sprite still
    // changes the background.
    if (bowBackGroundImage && index < bowBackImageList.size())
        bowBackGroundImage->sprite = bowBackImageList[index];
    if (bowFillImage && index < bowFillImageList.size())
        bowFillImage->sprite = bowFillImageList[index];
}

void BowReward::WritePercent(float fill) {
    if (!percantText) return;
    // The conversion below cuts the fraction: a fill of 2/3 gives about 66.7 and reads %66.
    float percent = fill * 100;
    // A group of zero levels divides by zero; show 0 rather than a wild number.
    long long value = std::isfinite(percent) ? static_cast<long long>(percent) : 0;
    percantText->SetText("%" + std::to_string(value));
}

void BowReward::CheckInfo() {
    const float level = _currentLevel;
    const size_t n = needLevel.size();
    int group = 0;
    // needLevel holds the size of each group, not its last level. In a first group of 5, level 3
    // moves the bar from 2/5 to 3/5.
    if (n > 0 && level <= needLevel[0]) {
        _fillAmountStartValue = (level - 1) / needLevel[0];
        _fillAmountEndValue = level / needLevel[0];
        group = 0;
        TakeSprites(0);
        // On the group's last level the stats open at once, before the bar has filled; the tween's
        // completion then calls StatsOpen(0) again and writes the same texts.
        if (level == needLevel[0]) StatsOpen(0);
    } else if (n > 0) {
        // Levels past the last group's start keep the previous bounds: the walk
        // stops before it would add the last group.
        float sum = 0;
        for (size_t k = 0; k + 1 < n;) {
            // After this addition sum is the last level of group k, counted from level 1.
            sum += needLevel[k];
            // A level equal to sum closes group k, so the bar ends full on that group's bow rather
            // than starting the next: sizes 5, 10 and 15 with level 15 stop here at k = 1.
            if (sum == level) {
                _fillAmountStartValue = (level - 1) / sum;
                _fillAmountEndValue = sum / sum;
                group = static_cast<int>(k);
                TakeSprites(k);
                break;
            }
            k += 1;
            // k already names the next group here, while sum still ends at the group before it.
            // With sizes 5 and 10, level 8 moves the bar from 2/10 to 3/10. Level 15, the total of
            // both, passes neither test and sets no new bounds.
            if (level < sum + needLevel[k]) {
                _fillAmountStartValue = (level - sum - 1) / needLevel[k];
                _fillAmountEndValue = (level - sum) / needLevel[k];
                group = static_cast<int>(k);
                TakeSprites(k);
                break;
            }
        }
    }

    if (bowFillImage) bowFillImage->fillAmount = _fillAmountStartValue;
    // The tween is bound to this component, so a repeated CheckInfo ends the earlier one first;
    // otherwise two tweens would write the same fill.
    engine::Tween::Kill(*this);
    engine::Tween::Float(
        *this, [this] { return _fillAmountStartValue; },
        [this](float fill) {
            if (bowFillImage) bowFillImage->fillAmount = fill;
            WritePercent(fill);
        },
        _fillAmountEndValue, 1)
        .OnComplete([this, group] { StatsOpen(group); });
}

int BowReward::BowPowerForLevel(float level) {
    struct Step {
        float level;
        int power;
    };
    static constexpr Step kSteps[] = {{5, 10},   {10, 30},  {15, 50},  {20, 75},  {25, 100},
                                      {30, 125}, {35, 150}, {40, 175}, {45, 200}, {50, 250}};
    // Only the listed levels match: 15 gives 50, while 12 and 55 both give -1. Exact comparison
    // works because the level is a whole number.
    for (const Step& step : kSteps)
        if (step.level == level) return step.power;
    return -1;
}

void BowReward::MoveTo(const std::vector<engine::Ref<engine::SceneObject>>& markers,
                       float seconds) {
    // Objects and markers are paired by index and the shorter list sets how many move; a null on
    // either side skips that pair alone.
    for (size_t i = 0; i < _moveObje.size() && i < markers.size(); ++i) {
        if (!_moveObje[i] || !markers[i]) continue;
        engine::Transform& t = _moveObje[i]->GetTransform();
        engine::Transform& to = markers[i]->GetTransform();
        // A marker that became active in this same call has not been laid
        // out yet: its anchored place becomes its local position first.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&to)) rect->UpdateLayout();
        engine::Tween::LocalMove(t, to.LocalPosition(), seconds);
        engine::Tween::LocalRotate(t, to.LocalEulerAngles(), seconds);
        engine::Tween::Scale(t, to.LocalScale(), seconds);
    }
}

void BowReward::StatsOpen(int index) {
    const float level = _currentLevel;
    // _currentLevel is 0 until a save has been read, and 0 also leaves no remainder, so the lower
    // bound keeps it out.
    if (_statClose && level > 4 && std::fmod(level, 5.0f) == 0 && !_powerUp) {
        if (_spark) _spark->SetActive(false);
        MoveTo(_endPosStat, 1);
        if (stats) {
            // The stats are shrunk to nothing while hidden, so they grow into view instead of
            // flashing at full size first.
            stats->SetActive(false);
            stats->GetTransform().SetLocalScale({0, 0, 0});
            engine::Tween::Scale(stats->GetTransform(), 1, 1);
            stats->SetActive(true);
        }
        int power = BowPowerForLevel(level);
        if (power >= 0)
            if (GameSave* save = GameSave::Instance()) save->SetBowPower(power);
        _powerUp = true;
    }

    // The labels are cleared first because write leaves a label untouched when the group has no
    // bonus or a bonus of 0; an earlier group's text would otherwise remain.
    for (auto* text : {bowSpeedStatsText.Get(), bowRangeStatsText.Get(), bowPowerStatsText.Get()})
        if (text) text->SetText("");
    auto write = [index](const std::vector<float>& bonuses, engine::RichText* text) {
        if (!text || index < 0 || static_cast<size_t>(index) >= bonuses.size()) return;
        float bonus = bonuses[static_cast<size_t>(index)];
        if (bonus != 0) text->SetText("+" + Loomkit::Numbers::ToString(bonus));
    };
    write(bowSpeedUpStats, bowSpeedStatsText.Get());
    write(bowRangeUpStats, bowRangeStatsText.Get());
    write(bowPowerUpStats, bowPowerStatsText.Get());
}

void BowReward::SetMove() {
    if (_spark) _spark->SetActive(false);
    if (stats) stats->SetActive(false);
    MoveTo(_endPos, 0.4f);
}

}  // namespace Arvelle::core
