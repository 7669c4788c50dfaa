#include "framework/core/ExperimentElement.h"

namespace Brightloom {

void ExperimentElement::Describe(engine::Fields<ExperimentElement>& f) {
    f("ExperimentID", &ExperimentElement::ExperimentID)("Percent", &ExperimentElement::Percent);
}

}  // namespace Brightloom
