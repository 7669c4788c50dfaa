#include "TestComponents.h"

#include "engine/harness/Harness.h"

namespace enginetest {

std::vector<std::string>& Journal() { return engine::Harness::Journal(); }

void Row::Describe(engine::Fields<Row>& f) { f("level", &Row::level)("price", &Row::price); }

ARVELLE_REGISTER_TYPE(Recorder, engine::Behaviour);

void Recorder::Describe(engine::Fields<Recorder>& f) {
    f("label", &Recorder::label)("speed", &Recorder::speed)("flag", &Recorder::flag)("mood", &Recorder::mood)(
        "offset", &Recorder::offset)("rows", &Recorder::rows)("target", &Recorder::target)("peer", &Recorder::peer)(
        "anchor", &Recorder::anchor);
}

}  // namespace enginetest
