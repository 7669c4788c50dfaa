#include "framework/core/ABTestElement.h"

namespace Brightloom {

void ABTestElement::Describe(engine::Fields<ABTestElement>& f) {
    f("Name", &ABTestElement::Name)("Percent", &ABTestElement::Percent)("GroupCount",
                                                                        &ABTestElement::GroupCount);
}

}  // namespace Brightloom
