#include "engine/base/StaticState.h"

#include <exception>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct Entry {
    ResetStage stage;
    StaticState::ResetFunction reset;
};

// Built on first use: registrations run from other files' static initialisers.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

}  // namespace

bool StaticState::OnReset(ResetStage stage, ResetFunction reset) {
    entries().push_back({stage, reset});
    return true;
}

void StaticState::ResetAll() {
    // A reset registered by a reset (a first use) runs from the next one on.
    const std::vector<Entry> list = entries();
    for (auto stage : {ResetStage::Scene, ResetStage::Work, ResetStage::Services,
                       ResetStage::Platform, ResetStage::Clock})
        for (const Entry& e : list)
            if (e.stage == stage) {
                try {
                    e.reset();
                } catch (...) {
                    Log::Exception(std::current_exception());
                }
            }
}

size_t StaticState::Count() {
    return entries().size();
}

}  // namespace engine
