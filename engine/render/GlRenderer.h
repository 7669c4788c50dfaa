// Draws a frame with OpenGL ES 3: the scene's sky (when it has an
// Environment), every MeshRenderer on an active object seen from the main
// camera, lit by the environment's sun, hemisphere and rim light, fogged
// towards the horizon and drawn once per material slot, the ropes, soft
// shadows under the objects that cast one, then the particles, then the UI
// draw list (world-space canvases and labels on plain objects in the scene,
// turned to face the eye and outlined; overlay canvases on top; text through
// SDL_ttf). Textures are uploaded once per
// texture asset and shared by every material, sprite and particle that uses
// them. Needs a current GL context; the window backend owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

struct EnvironmentValues;
struct UiDrawItem;
class Texture;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;

    void Draw(int width, int height);
    // The pixels of the frame just drawn, rows from the bottom up, RGBA.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    // Where the view comes from: the main camera by default.
    using ViewProvider =
        std::function<bool(int width, int height, Matrix4& view, Matrix4& projection)>;
    static void SetViewProvider(ViewProvider provider);

private:
    struct Mesh {
        unsigned vbo = 0;
        int count = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint32_t generation = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct TextTexture {
        unsigned texture = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    // Five floats per vertex: position, texture coordinate.
    using Vertices = std::vector<float>;

    void DrawSky(const Matrix4& viewProjection, const EnvironmentValues& environment);
    void DrawMeshes(const Matrix4& viewProjection, const Vector3& eye,
                    const EnvironmentValues& environment, bool fog);
    void DrawShadows(const Matrix4& viewProjection);
    void DrawParticles(const Matrix4& viewProjection, const Matrix4& view);
    void DrawUi(const std::vector<UiDrawItem>& items, const Matrix4& viewProjection, int width,
                int height, bool world);
    void DrawImage(const UiDrawItem& item, const Matrix4& transform);
    void DrawText(const UiDrawItem& item, const Matrix4& transform, bool world);
    void DrawTriangles(const Vertices& vertices, const Color& color, unsigned texture,
                       const Matrix4& transform);
    // Nine floats per vertex: position, texture coordinate, colour.
    void DrawColoredTriangles(const std::vector<float>& vertices, unsigned texture,
                              const Matrix4& transform);
    unsigned Upload(const Texture* texture);
    void* FontFor(bool bold, bool italic);
    const TextTexture* Text(const std::string& text, int pixelSize, bool bold, bool italic);
    void ForgetUnused();

    unsigned meshProgram_ = 0, uiProgram_ = 0, skyProgram_ = 0;
    unsigned meshVao_ = 0, uiVao_ = 0, uiVbo_ = 0;
    // A soft round spot: untextured particles and the shadows under objects.
    unsigned softDot_ = 0;
    std::map<PrimitiveMesh, Mesh> meshes_;
    // Keyed by the texture asset's object slot; the generation tells a new
    // asset in a reused slot from the one uploaded.
    std::unordered_map<uint32_t, GpuTexture> textures_;
    std::map<std::string, TextTexture> texts_;
    void* font_ = nullptr;
    bool fontMissing_ = false;
    uint64_t frame_ = 0;
};

}  // namespace engine
