// How DepthTextureMode moves between C++ and JSON: one name, a list of names
// or the number of the combined flags. Included by the .cpp files that
// describe a DepthTextureMode field.
#pragma once

#include <string>

#include "engine/camera/DepthTextureMode.h"
#include "engine/core/Fields.h"

namespace engine {

template <>
struct FieldTraits<DepthTextureMode> {
    static std::string Name() { return "depth texture flags"; }
    static void Read(DepthTextureMode& v, const Json& j, LoadContext& ctx);
    static void Copy(DepthTextureMode& d, const DepthTextureMode& s, CloneContext&) { d = s; }
    static Json Write(const DepthTextureMode& v);
};

}  // namespace engine
