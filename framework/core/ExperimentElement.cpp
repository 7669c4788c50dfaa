/*
 * Lists an experiment's identifier and share for the engine's reflection, in declaration order.
 */
#include "framework/core/ExperimentElement.h"

#include "engine/core/Fields.h"

namespace Brightloom {

void ExperimentElement::Describe(engine::Fields<ExperimentElement>& f) {
    ARVELLE_FIELDS(f, ExperimentID, Percent);
}

}  // namespace Brightloom
