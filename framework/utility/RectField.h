// Rectangle fields (safe-area weights), authored as [x, y, width, height].
// Include it from .cpp files only, after engine/core/Fields.h.
#pragma once

#include "engine/base/Rect.h"
#include "engine/core/Fields.h"

namespace engine {

template <>
struct FieldTraits<Rect> {
    static std::string Name() { return "Rect"; }
    static void Read(Rect& v, const Json& j, LoadContext& ctx) {
        detail::ReadFloats<4>(&v.x, j, ctx, "Rect");
    }
    static void Copy(Rect& d, const Rect& s, CloneContext&) { d = s; }
    static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};

}  // namespace engine
