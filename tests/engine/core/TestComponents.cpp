/*
 * Describes the test components' fields for reflection and hands out the harness's journal.
 */
#include "TestComponents.h"

#include "engine/core/Fields.h"
#include "engine/harness/Harness.h"

namespace enginetest {

std::vector<std::string>& Journal() {
    return engine::Harness::Journal();
}

void Row::Describe(engine::Fields<Row>& f) {
    ARVELLE_FIELDS(f, level, price);
}

// The updates counter is not listed, so it is no reflected field.
void Recorder::Describe(engine::Fields<Recorder>& f) {
    ARVELLE_FIELDS(f, label, speed, flag, mood, offset, rows, target, peer, anchor);
}

}  // namespace enginetest
