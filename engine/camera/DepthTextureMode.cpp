/*
 * Reads depth texture flags from JSON by joining named bits and writes them back as a list of
 * names, with one table serving both ways.
 */
#include <utility>

#include "engine/camera/DepthTextureModeField.h"

namespace engine {

namespace {
const std::pair<const char*, DepthTextureMode> kFlags[] = {
    {"Depth", DepthTextureMode::Depth},
    {"DepthNormals", DepthTextureMode::DepthNormals},
    {"MotionVectors", DepthTextureMode::MotionVectors},
};
// The flags 1, 2 and 4 joined. A new flag needs an entry in kFlags and a larger value here.
constexpr unsigned kAllFlags = 7;

DepthTextureMode FlagNamed(const std::string& name, LoadContext& ctx) {
    // Handled apart from kFlags because a flag without bits would never pass HasFlag in Write.
    if (name == "None") return DepthTextureMode::None;
    for (auto& [n, flag] : kFlags)
        if (name == n) return flag;
    ctx.Fail("unknown depth texture flag \"" + name +
             "\", expected None, Depth, DepthNormals or MotionVectors");
}
}  // namespace

void FieldTraits<DepthTextureMode>::Read(DepthTextureMode& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        v = FlagNamed(j.get<std::string>(), ctx);
    } else if (j.is_array()) {
        // Gathered apart from v, which changes only when the whole list has been read. Depth and
        // MotionVectors give 1 | 4 = 5; an empty list gives None.
        DepthTextureMode mode = DepthTextureMode::None;
        for (size_t i = 0; i < j.size(); ++i)
            ctx.At(std::to_string(i), [&] {
                if (!j[i].is_string()) ctx.Fail("expected a depth texture flag name");
                mode = mode | FlagNamed(j[i].get<std::string>(), ctx);
            });
        v = mode;
    } else if (j.is_number_unsigned() && j.get<unsigned>() <= kAllFlags) {
        v = static_cast<DepthTextureMode>(j.get<unsigned>());
    } else {
        ctx.Fail("expected depth texture flags as a name, a list of names or a number 0 to 7");
    }
}

// None becomes an empty list, which Read accepts as None.
Json FieldTraits<DepthTextureMode>::Write(const DepthTextureMode& v) {
    Json names = Json::array();
    for (auto& [n, flag] : kFlags)
        if (HasFlag(v, flag)) names.push_back(n);
    return names;
}

}  // namespace engine
