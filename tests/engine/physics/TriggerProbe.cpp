#include "TriggerProbe.h"

#include "engine/harness/Harness.h"

namespace physicstest {

std::vector<std::string>& TriggerJournal() { return engine::Harness::Journal(); }

ARVELLE_REGISTER_TYPE(TriggerProbe, engine::Behaviour);

void TriggerProbe::Describe(engine::Fields<TriggerProbe>&) {}

}  // namespace physicstest
