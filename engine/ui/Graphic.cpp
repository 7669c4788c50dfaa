/*
 * Lists the two fields that drawn elements share for reflection.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"

namespace engine {

void Graphic::Describe(Fields<Graphic>& f) {
    ARVELLE_FIELDS(f, color, raycastTarget);
}

}  // namespace engine
