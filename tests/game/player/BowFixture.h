// A player with the automatic bow for the bow's tests: ten bow models, each
// with an animator whose fire clip releases halfway and a BowAnim, a throw
// point, a hook parent, and plain arrow and hook templates.
#pragma once

#include <string>

#include "RunnerFixture.h"
#include "game/player/BowController.h"

namespace runnertest {

// The bow controller every bow model plays: idle, then "Fire" on the
// trigger, at the "Speed" parameter, releasing at half of its one second.
extern const char* kBowAnimator;

void WriteBowAssets(engine::Harness& h);
// The player object; `bowFields` are extra JSON fields of the BowController,
// `components` and `children` more components and children (JSON, each
// starting with a comma).
std::string BowPlayer(const std::string& bowFields = "", const std::string& components = "",
                      const std::string& children = "");

Arvelle::core::BowController& Bow();
// Objects tagged "Arrow" alive now.
size_t ArrowsAlive();

}  // namespace runnertest
