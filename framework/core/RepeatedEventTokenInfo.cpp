/*
 * Hands both token strings to the engine's field description of the struct.
 */
#include "framework/core/RepeatedEventTokenInfo.h"

#include "engine/core/Fields.h"

namespace Brightloom {

void RepeatedEventTokenInfo::Describe(engine::Fields<RepeatedEventTokenInfo>& f) {
    ARVELLE_FIELDS(f, adjustToken, firebaseToken);
}

}  // namespace Brightloom
