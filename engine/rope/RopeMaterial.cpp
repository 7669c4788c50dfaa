#include "engine/rope/RopeMaterial.h"

namespace engine {

ARVELLE_REGISTER_TYPE(RopeMaterial, void);

void RopeMaterial::Describe(Fields<RopeMaterial>& f) {
    f("color", &RopeMaterial::color)("width", &RopeMaterial::width);
}

}  // namespace engine
