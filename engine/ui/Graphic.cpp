#include "engine/ui/Graphic.h"

namespace engine {

ARVELLE_REGISTER_TYPE(Graphic, Component);

void Graphic::Describe(Fields<Graphic>& f) {
    f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
