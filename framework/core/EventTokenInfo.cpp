#include "framework/core/EventTokenInfo.h"

namespace Brightloom {

void EventTokenInfo::Describe(engine::Fields<EventTokenInfo>& f) {
    f("count", &EventTokenInfo::count)("adjustToken", &EventTokenInfo::adjustToken)(
        "firebaseToken", &EventTokenInfo::firebaseToken);
}

}  // namespace Brightloom
