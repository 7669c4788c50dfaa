/*
 * Lists the three milestone fields for the engine's reflection, in declaration order.
 */
#include "framework/core/EventTokenInfo.h"

#include "engine/core/Fields.h"

namespace Brightloom {

void EventTokenInfo::Describe(engine::Fields<EventTokenInfo>& f) {
    ARVELLE_FIELDS(f, count, adjustToken, firebaseToken);
}

}  // namespace Brightloom
