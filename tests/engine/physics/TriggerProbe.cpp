/*
 * Stores the probe's lines in the harness journal and describes no fields for TriggerProbe.
 */
#include "TriggerProbe.h"

#include "engine/core/Fields.h"
#include "engine/harness/Harness.h"

namespace physicstest {

std::vector<std::string>& TriggerJournal() {
    return engine::Harness::Journal();
}

void TriggerProbe::Describe(engine::Fields<TriggerProbe>&) {}

}  // namespace physicstest
