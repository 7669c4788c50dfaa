// What a camera renders into its depth textures: flags that combine. Authored
// as one name ("Depth"), a list of names (["Depth", "MotionVectors"]) or the
// number of the combined flags (see DepthTextureModeField.h).
#pragma once

namespace engine {

enum class DepthTextureMode : unsigned {
    None = 0,
    Depth = 1,
    DepthNormals = 2,
    MotionVectors = 4,
};

inline DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasFlag(DepthTextureMode mode, DepthTextureMode flag) {
    return (static_cast<unsigned>(mode) & static_cast<unsigned>(flag)) != 0;
}

}  // namespace engine
