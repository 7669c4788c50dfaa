/*
 * Draws a frame with OpenGL ES 3: solid shapes first, then the sky, then blended shadows,
 * particles and UI. Draw works out the view and runs the passes in that order, which their depth
 * and blend settings depend on. Meshes and ropes share one program, while flat things stream their
 * vertices through uiVbo_ with another. Uploaded textures and rendered text are cached between
 * frames, and ForgetUnused trims both caches after drawing. The GL context has to be current from
 * the constructor through to the destructor.
 */
#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Folders.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Environment.h"
#include "engine/render/FontLocator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/TextFacing.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeMaterial.h"
#include "engine/ui/ImageMesh.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Sun and hemisphere ambient per vertex (the faces are flat, so a face's
// light is the same all over it); the rim towards the eye and the fog into
// the horizon per pixel, since a long face (the track) reaches from behind
// the eye to the horizon.
const char* kMeshVertex = R"(#version 300 es
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
out vec3 vLight;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vec3 world = (uModel * vec4(aPosition, 1.0)).xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    // Both sides of a sheet are lit as its side towards the eye.
    if (dot(n, uEye - world) < 0.0) n = -n;
    float sun = max(dot(n, -uSunDirection), 0.0);
    vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * sun;
    vNormal = n;
    vWorld = world;
    vUv = aUv * uUvScale + uUvOffset;
    gl_Position = uMvp * vec4(aPosition, 1.0);
})";

// `uEye` is marked highp because the vertex shader declares it too, at its highp default, and a
// uniform shared by both stages must have one precision to link. Fog grows with the square of its
// fraction: with fog from 80 to 260, a point 170 away is halfway, so it takes 0.25 of the fog
// colour. The cubed rim term stays near zero until a surface turns well away from the eye.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
uniform highp vec3 uEye;
uniform vec3 uRimColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uEmission;
in vec3 vLight;
in vec3 vNormal;
in highp vec3 vWorld;
in vec2 vUv;
out vec4 oColor;
void main() {
    vec4 c = uColor;
    if (uTextured == 1) c *= texture(uTexture, vUv);
    highp vec3 toEye = uEye - vWorld;
    highp float distance = length(toEye);
    float facing = 1.0 - max(dot(vNormal, toEye) / max(distance, 1e-4), 0.0);
    vec3 lit = c.rgb * (vLight + uEmission) + uRimColor * (facing * facing * facing);
    float fog = uFog.y > uFog.x ? clamp((distance - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    oColor = vec4(mix(lit, uFogColor, fog * fog), c.a);
})";

// The sky behind everything: a gradient over the direction each pixel looks.
// The direction is affine over the screen, so the vertices work it out and
// the pixels only shade it. Drawn at the far plane after the solid shapes,
// only where nothing stands.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
layout(location = 0) in vec2 aPosition;
out vec3 vDirection;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(aPosition, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(aPosition, 1.0, 1.0);
})";

// The direction is normalised per pixel, as interpolation does not keep its length. The power
// lifts the gradient off the horizon quickly: at h = 0.25 the mix is already about 0.47 towards
// the top. Below the horizon the change is complete at h = -1/6.
const char* kSkyFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
in highp vec3 vDirection;
out vec4 oColor;
void main() {
    float h = normalize(vDirection).y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.55))
                      : mix(uHorizon, uBelow, clamp(-h * 6.0, 0.0, 1.0));
    oColor = vec4(c, 1.0);
})";

// The vertex colour is a constant white unless a batch (particles) gives one
// per vertex.
const char* kUiVertex = R"(#version 300 es
uniform mat4 uTransform;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
})";

// The factors multiply, so a white texture or a white vertex colour leaves the other colours as
// they are.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    vec4 c = uColor * vColor;
    if (uTextured == 1) c *= texture(uTexture, vUv);
    oColor = c;
})";

// Throws with the driver's message, cut to what fits in the buffer, so a broken shader stops the
// renderer's construction.
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

GLuint Link(const char* vertex, const char* fragment) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vertex), f = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("shader link failed");
    return p;
}

// The default view: the main camera, or else a camera-less object tagged
// "MainCamera" seen with 60 degrees vertically.
bool DefaultView(int width, int height, Matrix4& view, Matrix4& projection) {
    if (Camera* main = Camera::Main()) {
        view = main->ViewMatrix();
        projection = main->ProjectionMatrix();
        return true;
    }
    SceneObject* cam = SceneObject::FindWithTag("MainCamera");
    // With no tagged object either, the view is from (0, 5, -10), looking level along +Z.
    Matrix4 world = cam ? cam->GetTransform().LocalToWorldMatrix()
                        : glm::translate(Matrix4(1), Vector3(0, 5, -10));
    // Our camera looks along +Z; GL's view space looks along -Z.
    view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
    // The height is raised to at least 1 so that a window of no height does not divide by zero.
    projection = glm::perspective(glm::radians(60.0f),
                                  static_cast<float>(width) / std::max(1, height), 0.3f, 1000.0f);
    return true;
}

// A static inside a function is created on first use, so a provider can be set before any renderer
// exists.
GlRenderer::ViewProvider& viewProvider() {
    static GlRenderer::ViewProvider p = DefaultView;
    return p;
}

// Walks depth first, a parent before its children. An inactive object ends the walk for its whole
// subtree, while a disabled component is merely skipped and the children are still visited.
template <class T, class F>
void ForEachEnabled(SceneObject& o, F&& f) {
    if (!o.IsActiveInHierarchy()) return;
    for (auto* m : o.GetComponents<T>())
        if (m->IsEnabled()) f(*m);
    for (auto& c : o.Children()) ForEachEnabled<T>(*c, f);
}

// A point of a rectangle given by its corners (bottom left, top left, top
// right, bottom right) at fractions (x, y) of its width and height.
Vector3 Inside(const Vector3 c[4], float x, float y) {
    return c[0] + (c[3] - c[0]) * x + (c[1] - c[0]) * y;
}

// Five floats per vertex, the layout DrawTriangles reads; changing one means changing the other.
void Push(std::vector<float>& out, const Vector3& p, Vector2 uv) {
    out.insert(out.end(), {p.x, p.y, p.z, uv.x, uv.y});
}

// Two triangles over the part (min .. max, in fractions) of a rectangle.
void PushQuad(std::vector<float>& out, const Vector3 c[4], Vector2 min, Vector2 max, Vector2 uvMin,
              Vector2 uvMax) {
    // Named around the rectangle from the bottom left: a, b, d, e. The two triangles share the
    // diagonal from a to d. `uvMin` belongs to corner a, so passing {0, 1} and {1, 0} turns the
    // picture upside down.
    const Vector3 a = Inside(c, min.x, min.y), b = Inside(c, max.x, min.y),
                  d = Inside(c, max.x, max.y), e = Inside(c, min.x, max.y);
    Push(out, a, uvMin);
    Push(out, b, {uvMax.x, uvMin.y});
    Push(out, d, uvMax);
    Push(out, a, uvMin);
    Push(out, d, uvMax);
    Push(out, e, {uvMin.x, uvMax.y});
}

}  // namespace

void GlRenderer::SetViewProvider(ViewProvider provider) {
    viewProvider() = std::move(provider);
}

GlRenderer::GlRenderer() {
    meshProgram_ = Link(kMeshVertex, kMeshFragment);
    uiProgram_ = Link(kUiVertex, kUiFragment);
    skyProgram_ = Link(kSkyVertex, kSkyFragment);
    glGenVertexArrays(1, &meshVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    for (PrimitiveMesh kind :
         {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
          PrimitiveMesh::Cylinder, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
        // The vertices are a plain triangle list without an index buffer, so their number is also
        // the draw count.
        auto vertices = BuildPrimitive(kind);
        Mesh m;
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        m.count = static_cast<int>(vertices.size());
        meshes_[kind] = m;
    }
    {
        // White with an alpha that falls off smoothly from the centre.
        constexpr int kSize = 64;
        // Filled with 255 so that the loop has just the alpha bytes left to write.
        std::vector<uint8_t> pixels(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres are mapped to -1 .. 1: x = 0 gives -0.984 and x = 63 gives 0.984,
                // so the spot is symmetric.
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                // The clamp keeps the corners clear. A corner lies at about 1.39, where the curve
                // below would climb back to an alpha of about 0.58.
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // One minus a smoothstep: 1 in the centre, 0.5 at r = 0.5 and 0 at the rim, flat
                // at both ends so no edge shows.
                const float a = 1 - r * r * (3 - 2 * r);
                pixels[static_cast<size_t>((y * kSize + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::lround(255 * a));
            }
        glGenTextures(1, &softDot_);
        glBindTexture(GL_TEXTURE_2D, softDot_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        // Only level 0 exists, and the default minifying filter wants mipmaps; without this line
        // the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Not fatal: FontFor finds SDL_ttf uninitialised and returns null, so labels are left out and
    // everything else is drawn.
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        Log::Warning(std::string("Renderer: no text: ") + TTF_GetError());
}

GlRenderer::~GlRenderer() {
    for (auto& [_, t] : texts_) glDeleteTextures(1, &t.texture);
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [_, m] : meshes_) glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &meshVao_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(uiProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteTextures(1, &softDot_);
    // SDL_ttf must still be running here, because the font belongs to it.
    if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

void GlRenderer::Draw(int width, int height) {
    // The caches stamp their entries with this counter, so it moves on before anything is drawn.
    ++frame_;
    glViewport(0, 0, width, height);
    Matrix4 view(1), projection(1);
    viewProvider()(width, height, view, projection);
    const Matrix4 vp = projection * view;
    // The fourth column of the inverted view matrix is the eye's position in the world.
    const Vector3 eye(glm::inverse(view)[3]);
    // A scene without an Environment keeps its camera's flat background,
    // the plain light and no fog.
    const bool outdoors = Environment::Current() != nullptr;
    const EnvironmentValues environment = Environment::Resolve();

    Color sky = Camera::Main() ? Camera::Main()->backgroundColor : Color{0.53f, 0.72f, 0.9f, 1};
    if (outdoors) sky = environment.skyHorizon;
    glClearColor(sky.r, sky.g, sky.b, 1);
    // glClear leaves the depth buffer untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Planes and quads are seen from both sides; the mesh shader turns their normals towards the
    // eye to match.
    glDisable(GL_CULL_FACE);

    glEnable(GL_DEPTH_TEST);
    // Later material slots draw the same surface again and must pass.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawMeshes(vp, eye, environment, outdoors);
    if (outdoors) DrawSky(vp, environment);

    // Collected once for both UI passes, and turned towards the eye before either draws.
    std::vector<UiDrawItem> items = UiDrawList::Collect();
    TextFacing::FaceEye(items, eye);
    // Effects and labels in the world are seen through solid geometry's
    // depth but do not hide one another.
    glDepthMask(GL_FALSE);
    DrawShadows(vp);
    DrawParticles(vp, view);
    // World labels are still depth tested, so solid shapes in front hide them. The test is
    // switched off afterwards, which lets the overlay cover everything.
    DrawUi(items, vp, width, height, true);
    glDisable(GL_DEPTH_TEST);
    DrawUi(items, vp, width, height, false);
    glDepthMask(GL_TRUE);
    ForgetUnused();
}

// The shader places the triangle at depth 1.0, exactly the cleared value, so this relies on the
// GL_LEQUAL set in Draw; with GL_LESS no sky would appear. Drawing it after the solid shapes means
// covered pixels fail the test.
void GlRenderer::DrawSky(const Matrix4& vp, const EnvironmentValues& e) {
    // At the far plane: the depth test keeps it behind every solid shape.
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glBindVertexArray(uiVao_);
    // Takes screen corners back into the world; the shader subtracts the near point from the far
    // one to get the direction.
    const Matrix4 inverse = glm::inverse(vp);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverse));
    glUniform3f(glGetUniformLocation(skyProgram_, "uTop"), e.skyTop.r, e.skyTop.g, e.skyTop.b);
    glUniform3f(glGetUniformLocation(skyProgram_, "uHorizon"), e.skyHorizon.r, e.skyHorizon.g,
                e.skyHorizon.b);
    glUniform3f(glGetUniformLocation(skyProgram_, "uBelow"), e.skyBelow.r, e.skyBelow.g,
                e.skyBelow.b);
    // One triangle over the whole screen.
    const float corners[] = {-1, -1, 3, -1, -1, 3};
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The long edge from (3, -1) to (-1, 3) passes through (1, 1), so this one triangle covers the
    // whole -1 .. 1 square without a seam.
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // The vertex array is shared with the UI passes, which leave attribute 1 enabled with their
    // own stride. Left on, it would be fetched from this much smaller buffer.
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Rows come bottom first, as OpenGL delivers them. Call it after Draw and before the buffers are
// swapped, since a swap leaves the back buffer's contents undefined.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The frame is opaque whatever blending left in its alpha.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

void GlRenderer::ForgetUnused() {
    // Text textures unused for a few seconds, and uploads of textures whose
    // asset is gone.
    for (auto it = texts_.begin(); it != texts_.end();) {
        // At 60 frames per second, 300 frames are five seconds. Text drawn in this frame has a
        // difference of zero and stays.
        if (frame_ - it->second.lastUsed > 300) {
            glDeleteTextures(1, &it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The generation is compared along with the slot, so an entry whose slot has passed to a
        // newer object counts as gone.
        if (!Object::IsAlive(it->first, it->second.generation)) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the GL texture for an asset, sending its pixels only when they are new. 0 stands for a
// missing or empty texture, and callers then draw in plain colour or pick a substitute.
unsigned GlRenderer::Upload(const Texture* texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return 0;
    GpuTexture& gpu = textures_[texture->Slot()];
    // A different generation means the slot now holds another texture; a different version means
    // the same texture has changed. Either one forces a new upload.
    if (gpu.id && gpu.generation == texture->Generation() && gpu.version == texture->Version()) {
        gpu.lastUsed = frame_;
        return gpu.id;
    }
    // A changed texture keeps its GL name and has its storage replaced, so repeated changes do not
    // pile up textures.
    if (!gpu.id) glGenTextures(1, &gpu.id);
    gpu.generation = texture->Generation();
    gpu.version = texture->Version();
    gpu.lastUsed = frame_;
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
    // Filter and wrap are applied only during an upload; the early return above skips them.
    const bool point = texture->filterMode == Texture::FilterMode::Point;
    const GLint wrap =
        texture->wrapMode == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Built from level 0, so it has to follow glTexImage2D. The smooth minifying filter below
    // needs these levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? GL_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.id;
}

// Draws every enabled mesh and rope of every scene. Light, rim and fog are the same for the whole
// pass and are set once; the `draw` lambda sets what differs from shape to shape.
void GlRenderer::DrawMeshes(const Matrix4& vp, const Vector3& eye, const EnvironmentValues& e,
                            bool fog) {
    glUseProgram(meshProgram_);
    glBindVertexArray(meshVao_);
    GLint mvp = glGetUniformLocation(meshProgram_, "uMvp");
    GLint model = glGetUniformLocation(meshProgram_, "uModel");
    GLint normalMatrix = glGetUniformLocation(meshProgram_, "uNormalMatrix");
    GLint emission = glGetUniformLocation(meshProgram_, "uEmission");
    GLint color = glGetUniformLocation(meshProgram_, "uColor");
    GLint textured = glGetUniformLocation(meshProgram_, "uTextured");
    GLint uvScale = glGetUniformLocation(meshProgram_, "uUvScale");
    GLint uvOffset = glGetUniformLocation(meshProgram_, "uUvOffset");
    glUniform1i(glGetUniformLocation(meshProgram_, "uTexture"), 0);
    // Intensities are multiplied into the colours here, so the shader gets ready-made light and
    // needs no separate strengths.
    auto rgb = [](const Color& c, float k) { return Vector3(c.r, c.g, c.b) * k; };
    glUniform3fv(glGetUniformLocation(meshProgram_, "uSunDirection"), 1,
                 glm::value_ptr(e.sunDirection));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uSunColor"), 1,
                 glm::value_ptr(rgb(e.sunColor, e.sunIntensity)));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uSkyAmbient"), 1,
                 glm::value_ptr(rgb(e.skyAmbient, e.ambientIntensity)));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uGroundAmbient"), 1,
                 glm::value_ptr(rgb(e.groundAmbient, e.ambientIntensity)));
    // The rim borrows the sky's ambient tint, with a strength of its own.
    glUniform3fv(glGetUniformLocation(meshProgram_, "uRimColor"), 1,
                 glm::value_ptr(rgb(e.skyAmbient, e.rimIntensity)));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uFogColor"), 1,
                 glm::value_ptr(rgb(e.skyHorizon, 1)));
    // Without fog both distances are 0, and the shader applies fog only when the end lies beyond
    // the start.
    glUniform2f(glGetUniformLocation(meshProgram_, "uFog"), fog ? e.fogStart : 0,
                fog ? e.fogEnd : 0);
    auto draw = [&](PrimitiveMesh kind, const Matrix4& world, const Color& c,
                    const Material* material) {
        const Mesh& m = meshes_[kind];
        Matrix4 full = vp * world;
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(full));
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(world));
        // Normals under a stretched shape stay at right angles to its faces.
        // (A shape flattened to nothing keeps the plain matrix.)
        const glm::mat3 linear(world);
        // Scale x by 2 and the slope along (1, -1, 0) becomes (2, -1, 0). The inverse transpose
        // turns its normal (1, 1, 0) into (0.5, 1, 0), still at a right angle: 1 - 1 = 0. The
        // plain matrix would give (2, 1, 0), which is not. The determinant test avoids inverting a
        // matrix that has no inverse.
        const glm::mat3 normals = std::abs(glm::determinant(linear)) > 1e-12f
                                      ? glm::transpose(glm::inverse(linear))
                                      : linear;
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        glUniform4f(color, c.r, c.g, c.b, c.a);
        unsigned texture = material ? Upload(material->texture.Get()) : 0;
        glUniform1i(textured, texture ? 1 : 0);
        glUniform1f(emission, material ? material->GetFloat("_Emission") : 0);
        if (texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform2fv(uvScale, 1, glm::value_ptr(material->textureScale));
            const Vector2 offset = material->TextureOffset();
            glUniform2fv(uvOffset, 1, glm::value_ptr(offset));
        } else {
            // Uniforms keep their values from one draw to the next, so those of the last textured
            // shape are cleared.
            glUniform2f(uvScale, 1, 1);
            glUniform2f(uvOffset, 0, 0);
        }
        // An attribute pointer remembers the buffer bound when it is set, so the pointers are set
        // again for every shape.
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glDrawArrays(GL_TRIANGLES, 0, m.count);
    };
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots()) {
            ForEachEnabled<MeshRenderer>(*root, [&](MeshRenderer& r) {
                const Matrix4 world = r.GetTransform().LocalToWorldMatrix();
                for (size_t slot = 0; slot < r.DrawCount(); ++slot)
                    draw(r.mesh, world, r.SlotColor(slot), r.GetMaterial(slot));
            });
            // Ropes: a thin box along each link, skipping the parted one.
            ForEachEnabled<Rope>(*root, [&](Rope& rope) {
                const auto& p = rope.Particles();
                const float width = rope.material ? rope.material->width : 0.05f;
                // Link i joins particles i and i + 1. Adding on the left avoids `size() - 1`,
                // which would wrap to a huge number for an empty rope.
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    if (static_cast<int>(i) == rope.TornLink()) continue;
                    Vector3 d = p[i + 1] - p[i];
                    float length = glm::length(d);
                    // Two particles in one place give no direction to turn the box towards.
                    if (length < 1e-5f) continue;
                    // Read from right to left: stretch the cube along Z, turn Z onto the link,
                    // then move it to the middle. From (0, 0, 0) to (0, 0, 2) the centre is (0, 0,
                    // 1) and the length 2.
                    Matrix4 world = glm::translate(Matrix4(1), (p[i] + p[i + 1]) * 0.5f) *
                                    glm::mat4_cast(math::LookRotation(d)) *
                                    glm::scale(Matrix4(1), {width, width, length});
                    draw(PrimitiveMesh::Cube, world, rope.GetColor(), nullptr);
                }
            });
        }
    });
    glDisableVertexAttribArray(2);
}

// Gathers the shadows of all scenes into one vertex list and draws them in a single call, which
// works because they share the soft dot texture.
void GlRenderer::DrawShadows(const Matrix4& vp) {
    glUseProgram(uiProgram_);
    glBindVertexArray(uiVao_);
    std::vector<float> v;
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots())
            ForEachEnabled<BlobShadow>(*root, [&](BlobShadow& shadow) {
                const Vector3 at = shadow.GetTransform().Position();
                const BlobShadow::Spot spot = shadow.SpotAt(at.y);
                // A faded shadow would add six vertices that change no pixel.
                if (spot.opacity <= 0 || spot.radius <= 0) return;
                // Just above the ground, so the ground's depth does not hide it.
                const float y = shadow.groundHeight + 0.02f, r = spot.radius;
                // A flat square with sides of 2r around the object; the texture's clear corners
                // make it look round.
                const Vector3 corner[4] = {{at.x - r, y, at.z - r},
                                           {at.x + r, y, at.z - r},
                                           {at.x + r, y, at.z + r},
                                           {at.x - r, y, at.z + r}};
                const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                // Corners 0, 1, 2 and 0, 2, 3 are the two halves of the square. Each vertex takes
                // nine floats: position, texture coordinate, then a dark bluish colour with the
                // spot's opacity.
                for (int k : {0, 1, 2, 0, 2, 3})
                    v.insert(v.end(), {corner[k].x, corner[k].y, corner[k].z, uv[k].x, uv[k].y,
                                       0.05f, 0.07f, 0.12f, spot.opacity});
            });
    });
    DrawColoredTriangles(v, softDot_, vp);
}

// Draws each particle as a square facing the camera. Every system gets its own draw call, since
// its material may bring a different texture. Nothing is sorted by distance, so particles blend in
// the order their system lists them.
void GlRenderer::DrawParticles(const Matrix4& vp, const Matrix4& view) {
    glUseProgram(uiProgram_);
    glBindVertexArray(uiVao_);
    // The camera's right and up axes in the world: rows of the view matrix.
    const Vector3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots())
            ForEachEnabled<ParticleSystem>(*root, [&](ParticleSystem& system) {
                // Round soft spots unless the effect's material brings a picture.
                unsigned texture = system.material ? Upload(system.material->texture.Get()) : 0;
                if (!texture) texture = softDot_;
                // One batch per system: position, texture coordinate and colour per vertex.
                std::vector<float> v;
                // Six vertices of nine floats for each particle, so 100 particles reserve 5400
                // floats and the list need not grow in the loop.
                v.reserve(system.ParticleCount() * 6 * 9);
                for (const Particle& p : system.Particles()) {
                    const Color c = system.ColorOf(p);
                    if (c.a <= 0) continue;
                    const float half = system.SizeOf(p) / 2;
                    const Vector3 at = system.WorldPosition(p);
                    // Stepping along the camera's own axes, not the world's, is what keeps the
                    // square facing the viewer.
                    const Vector3 corner[4] = {
                        at - right * half - up * half, at + right * half - up * half,
                        at + right * half + up * half, at - right * half + up * half};
                    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (int k : {0, 1, 2, 0, 2, 3})
                        v.insert(v.end(), {corner[k].x, corner[k].y, corner[k].z, uv[k].x, uv[k].y,
                                           c.r, c.g, c.b, c.a});
                }
                DrawColoredTriangles(v, texture, vp);
            });
    });
}

// Draws vertices that carry their own colour. The caller has to bind uiProgram_ and uiVao_ first,
// and the list must hold whole triangles of nine floats per vertex.
void GlRenderer::DrawColoredTriangles(const std::vector<float>& v, unsigned texture,
                                      const Matrix4& transform) {
    if (v.empty()) return;
    constexpr GLsizei stride = 9 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The storage is replaced on every call, so the driver need not wait for an earlier draw still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Three position floats come first, so texture coordinates start at float 3 and colours at
    // float 5.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glUniformMatrix4fv(glGetUniformLocation(uiProgram_, "uTransform"), 1, GL_FALSE,
                       glm::value_ptr(transform));
    // White, so the vertex colours come through unchanged.
    glUniform4f(glGetUniformLocation(uiProgram_, "uColor"), 1, 1, 1, 1);
    glUniform1i(glGetUniformLocation(uiProgram_, "uTextured"), texture ? 1 : 0);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
    }
    // Nine floats make a vertex: one square of 54 floats draws 6.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    // DrawTriangles supplies no colours and shares this vertex array. With the array left on, it
    // would read its own positions as colours, so the attribute goes back to constant white.
    glDisableVertexAttribArray(2);
    glVertexAttrib4f(2, 1, 1, 1, 1);
}

// The counterpart for a single colour: five floats per vertex, tinted through `uColor`. It relies
// on attribute 2 being a constant white and on the caller having bound the program and vertex
// array.
void GlRenderer::DrawTriangles(const Vertices& v, const Color& color, unsigned texture,
                               const Matrix4& transform) {
    if (v.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glUniformMatrix4fv(glGetUniformLocation(uiProgram_, "uTransform"), 1, GL_FALSE,
                       glm::value_ptr(transform));
    glUniform4f(glGetUniformLocation(uiProgram_, "uColor"), color.r, color.g, color.b, color.a);
    glUniform1i(glGetUniformLocation(uiProgram_, "uTextured"), texture ? 1 : 0);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
    }
    // Five floats make a vertex, so a rectangle of 30 floats draws 6.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 5));
}

// Draws the items of one space, in the world or on the screen, and skips the rest. Depth writes
// are off in both passes, so list order decides what lies on top.
void GlRenderer::DrawUi(const std::vector<UiDrawItem>& items, const Matrix4& vp, int width,
                        int height, bool world) {
    glUseProgram(uiProgram_);
    glBindVertexArray(uiVao_);
    // Draws with an enabled array leave the constant colour undefined.
    glVertexAttrib4f(2, 1, 1, 1, 1);
    // Screen coordinates are pixels from the bottom left with y upwards: in a 1280 by 720 window,
    // (640, 360) lands in the middle.
    const Matrix4 screen =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (const UiDrawItem& item : items) {
        if (item.worldSpace != world) continue;
        if (item.color.a <= 0) continue;  // the canvas-group alpha is already applied
        const Matrix4& transform = world ? vp : screen;
        if (item.kind == UiDrawItem::Kind::Image)
            DrawImage(item, transform);
        else
            DrawText(item, transform, world);
    }
}

// Builds the shape in fractions of the rectangle and then fits it to the corners, so a turned or
// tilted rectangle needs no extra code. Without a sprite the texture stays 0 and the shape is
// filled with the item's colour.
void GlRenderer::DrawImage(const UiDrawItem& item, const Matrix4& transform) {
    ImageMeshInput in;
    in.type = item.imageType;
    in.fillMethod = item.fillMethod;
    in.fillOrigin = item.fillOrigin;
    in.fillClockwise = item.fillClockwise;
    in.fillAmount = item.fillAmount;
    in.size = item.size;
    const Sprite* sprite = item.sprite.Get();
    unsigned texture = 0;
    if (sprite) {
        in.uvRect = sprite->UvRect();
        in.spritePixels = sprite->PixelSize();
        in.border = sprite->border;
        texture = Upload(sprite->texture.Get());
    }
    Vertices v;
    for (const UiVertex& u : ImageMesh::Build(in))
        Push(v, Inside(item.corners, u.position.x, u.position.y), u.uv);
    DrawTriangles(v, item.color, texture, transform);
}

void GlRenderer::DrawText(const UiDrawItem& item, const Matrix4& transform, bool world) {
    // The sizes are divisors further down, so an empty box has to leave here.
    if (item.runs.empty() || item.size.x <= 0 || item.size.y <= 0) return;
    // Glyphs are measured at a fixed raster size and scaled to the label's.
    constexpr float kRaster = 48;
    auto measure = [&](const std::string& text, float size, bool bold, bool italic) -> Vector2 {
        // Asked for on every measurement because the style sits on the shared font, and bold text
        // is wider than regular.
        TTF_Font* font = static_cast<TTF_Font*>(FontFor(bold, italic));
        int w = 0, h = 0;
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {0, 0};
        // At size 24 the factor is 0.5, so text 100 pixels wide at the raster size measures 50.
        const float k = size / kRaster;
        return {static_cast<float>(w) * k, static_cast<float>(h) * k};
    };
    const auto pieces = TextLayout::Lay(item.runs, item.fontSize, item.alignment, item.size,
                                        item.spriteSheet.Get(), measure, item.unitsPerFontSize);
    // Screen pixels per box unit, to raster overlay text at its real size.
    const float pixelsPerUnit = glm::length(item.corners[1] - item.corners[0]) / item.size.y;
    for (const TextPiece& piece : pieces) {
        // Box units become fractions of the box, which is what PushQuad expects.
        const Vector2 min = piece.min / item.size, max = piece.max / item.size;
        if (piece.kind == TextRun::Kind::Sprite) {
            if (!piece.sprite) continue;
            // z and w are a width and a height, so they are added to x and y to reach the far
            // corner.
            const Vector4 uv = piece.sprite->UvRect();
            Vertices v;
            PushQuad(v, item.corners, min, max, {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w});
            // Inline sprites keep their own colours; the label fades them.
            DrawTriangles(v, {1, 1, 1, item.color.a}, Upload(piece.sprite->texture.Get()),
                          transform);
            continue;
        }
        const int pixels =
            std::clamp(static_cast<int>(world ? 64 : piece.size * pixelsPerUnit), 8, 160);
        const TextTexture* t = Text(piece.text, pixels, piece.bold, piece.italic);
        if (!t) continue;
        // A run's own colour replaces the label's, but the alphas multiply, so a fading label
        // takes its coloured words along.
        Color c = item.color;
        if (piece.hasColor)
            c = {piece.color.r, piece.color.g, piece.color.b, piece.color.a * item.color.a};
        // A weighted brightness in which green counts most, as it does to the eye. It decides
        // between a dark and a light outline, and whether overlay text gets a shadow.
        const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        // Steps in fractions of the box that are the same length across and up.
        const Vector2 step =
            Vector2(max.y - min.y) * Vector2(item.size.y / std::max(item.size.x, 1e-6f), 1);
        if (world) {
            // Numbers in the world get a dark outline (a light one for dark
            // text), so they read against sky, track and crowd alike.
            const Color outline = luminance > 0.4f ? Color{0.08f, 0.09f, 0.16f, 0.85f * c.a}
                                                   : Color{1, 1, 1, 0.85f * c.a};
            // Eight copies around the text form the outline. The diagonals use 0.7, about one over
            // the square root of two, so they lie as far out as the straight ones.
            for (const Vector2 d : {Vector2(-1, 0), Vector2(1, 0), Vector2(0, -1), Vector2(0, 1),
                                    Vector2(-0.7f, -0.7f), Vector2(0.7f, -0.7f),
                                    Vector2(-0.7f, 0.7f), Vector2(0.7f, 0.7f)}) {
                Vertices o;
                // In a box of 200 by 50 with a piece 25 high, `step` is (0.125, 0.5). Six percent
                // of it is 0.0075 of the width or 0.03 of the height, and both come to 1.5 units.
                const Vector2 shift = d * step * 0.06f;
                PushQuad(o, item.corners, min + shift, max + shift, {0, 1}, {1, 0});
                DrawTriangles(o, outline, t->texture, transform);
            }
        } else if (luminance > 0.75f) {
            // Light text on the screen casts a soft shadow down and to the
            // right, so it stays readable over a light track.
            Vertices o;
            // y runs upwards in the box, so the negative part moves the shadow down.
            const Vector2 shift = Vector2(0.04f, -0.05f) * step;
            PushQuad(o, item.corners, min + shift, max + shift, {0, 1}, {1, 0});
            DrawTriangles(o, {0.05f, 0.06f, 0.12f, 0.45f * c.a}, t->texture, transform);
        }
        // Comes last so that the text covers the middle of its outline or shadow.
        Vertices v;
        // Text bitmaps run from the top row down.
        PushQuad(v, item.corners, min, max, {0, 1}, {1, 0});
        DrawTriangles(v, c, t->texture, transform);
    }
}

// Opens the font on first use and returns that same font for every style. The style is set on each
// call, so it holds only until the next one; measure or render before asking again.
void* GlRenderer::FontFor(bool bold, bool italic) {
    // A failed search is remembered, so the folders are not scanned and the warning not logged
    // again for every label.
    if (!TTF_WasInit() || fontMissing_) return nullptr;
    if (!font_) {
        const std::string file = FontLocator::Find(Folders::AssetsPath());
        // The size has to equal kRaster in DrawText, which scales its measurements by that number.
        font_ = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), 48);
        if (!font_) {
            Log::Warning(file.empty()
                             ? std::string("Renderer: no font in the assets' fonts folder "
                                           "or on the system")
                             : "Renderer: cannot open the font " + file + ": " + TTF_GetError());
            fontMissing_ = true;
            return nullptr;
        }
    }
    TTF_SetFontStyle(static_cast<TTF_Font*>(font_),
                     (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    return font_;
}

const GlRenderer::TextTexture* GlRenderer::Text(const std::string& text, int pixelSize, bool bold,
                                                bool italic) {
    std::string key =
        text + "@" + std::to_string(pixelSize) + (bold ? "b" : "") + (italic ? "i" : "");
    auto it = texts_.find(key);
    // A label is rendered once and then reused; the new stamp keeps ForgetUnused from dropping it.
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = static_cast<TTF_Font*>(FontFor(bold, italic));
    if (!font) return nullptr;
    // White glyphs: the draw colour tints them.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    // Nothing is cached on failure, so the next call tries again. The caller skips the piece.
    if (!raw) return nullptr;
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, the order GL_RGBA
    // reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Surface rows may be padded, and the pitch is in bytes: at 208 bytes a row is 52 pixels long,
    // even if just 50 are used. Without this the glyphs would come out slanted.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    // Set back to 0, meaning tightly packed, because Upload counts on that.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // glTexImage2D has taken its copy by now, so the surface can go.
    SDL_FreeSurface(rgba);
    // The pointer leads into the cache and holds until ForgetUnused drops the entry, which happens
    // only after a frame's drawing is finished.
    return &(texts_[key] = t);
}

}  // namespace engine
