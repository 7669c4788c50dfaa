#include "TriggerProbe.h"

namespace physicstest {

std::vector<std::string>& TriggerJournal() {
    static std::vector<std::string> journal;
    return journal;
}

ARVELLE_REGISTER_TYPE(TriggerProbe, engine::Behaviour);

void TriggerProbe::Describe(engine::Fields<TriggerProbe>&) {}

}  // namespace physicstest
