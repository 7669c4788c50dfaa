/*
 * Lists the colour and width that describe a rope material.
 */
#include "engine/rope/RopeMaterial.h"

#include "engine/core/Fields.h"

namespace engine {

void RopeMaterial::Describe(Fields<RopeMaterial>& f) {
    ARVELLE_FIELDS(f, color, width);
}

}  // namespace engine
