/*
 * Compares the row's number with the saved best, on enable to reveal the signs and in SetNewScore
 * to raise the record. Without a GameSave both are skipped, but the blocks still get their health.
 */
#include "game/level/EndLine.h"

#include "engine/core/Fields.h"
#include "game/core/GameSave.h"
#include "game/level/EndLineItem.h"

namespace Arvelle::core {

void EndLine::Describe(engine::Fields<EndLine>& f) {
    ARVELLE_FIELDS(f, _items, signs, _health, index);
}

void EndLine::OnEnable() {
    GameSave* save = GameSave::Instance();
    if (save && save->GetHighScore() == index)
        for (auto& sign : signs)
            if (sign) sign->SetActive(true);
    for (auto& item : _items)
        if (item)
            if (auto* block = item->GetComponent<EndLineItem>()) block->SetHealth(_health);
}

void EndLine::SetNewScore() {
    GameSave* save = GameSave::Instance();
    // Strictly less, so reaching the saved row again writes nothing.
    if (save && save->GetHighScore() < index) save->SetHighScore(index);
}

}  // namespace Arvelle::core
