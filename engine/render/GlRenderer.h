// Draws a frame with OpenGL ES 3: every MeshRenderer on an active object seen
// from the main camera, lit by one directional light, then the UI draw list
// (world-space canvases in the scene, overlay canvases on top, text through
// SDL_ttf). Needs a current GL context; the window backend owns it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

struct UiDrawItem;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;

    void Draw(int width, int height);

    // Where the view comes from: the main camera by default.
    using ViewProvider = std::function<bool(int width, int height, Matrix4& view, Matrix4& projection)>;
    static void SetViewProvider(ViewProvider provider);

private:
    struct Mesh {
        unsigned vbo = 0;
        int count = 0;
    };
    struct TextTexture {
        unsigned texture = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    void DrawMeshes(const Matrix4& viewProjection);
    void DrawUi(const std::vector<UiDrawItem>& items, const Matrix4& viewProjection, int width, int height, bool world);
    void DrawQuad(const Vector3 corners[4], const Color& color, unsigned texture, const Matrix4& transform);
    const TextTexture* Text(const std::string& text, int pixelSize, const Color& color);

    unsigned meshProgram_ = 0, uiProgram_ = 0;
    unsigned meshVao_ = 0, uiVao_ = 0, uiVbo_ = 0;
    std::map<PrimitiveMesh, Mesh> meshes_;
    std::map<std::string, TextTexture> texts_;
    void* font_ = nullptr;
    int fontSize_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace engine
