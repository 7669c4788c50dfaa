/*
 * Lists the A/B test fields that the engine's field description covers.
 */
#include "framework/core/ABTestElement.h"

#include "engine/core/Fields.h"

namespace Brightloom {

void ABTestElement::Describe(engine::Fields<ABTestElement>& f) {
    ARVELLE_FIELDS(f, Name, Percent, GroupCount);
}

}  // namespace Brightloom
