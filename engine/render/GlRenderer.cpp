#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/base/Log.h"
#include "engine/platform/Folders.h"
#include "engine/render/FontLocator.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeMaterial.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

const char* kMeshVertex = R"(#version 300 es
uniform mat4 uMvp;
uniform mat4 uModel;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uMvp * vec4(aPosition, 1.0);
})";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform vec3 uLight;
in vec3 vNormal;
out vec4 oColor;
void main() {
    float diffuse = max(dot(normalize(vNormal), -uLight), 0.0);
    oColor = vec4(uColor.rgb * (0.35 + 0.65 * diffuse), uColor.a);
})";

const char* kUiVertex = R"(#version 300 es
uniform mat4 uTransform;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uTransform * vec4(aPosition, 1.0);
})";

const char* kUiFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
in vec2 vUv;
out vec4 oColor;
void main() {
    vec4 c = uColor;
    if (uTextured == 1) c *= texture(uTexture, vUv);
    oColor = c;
})";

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
    Matrix4 world = cam ? cam->GetTransform().LocalToWorldMatrix()
                        : glm::translate(Matrix4(1), Vector3(0, 5, -10));
    // Our camera looks along +Z; GL's view space looks along -Z.
    view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
    projection = glm::perspective(glm::radians(60.0f), static_cast<float>(width) / std::max(1, height), 0.3f, 1000.0f);
    return true;
}

GlRenderer::ViewProvider& viewProvider() {
    static GlRenderer::ViewProvider p = DefaultView;
    return p;
}

template <class T, class F>
void ForEachEnabled(SceneObject& o, F&& f) {
    if (!o.IsActiveInHierarchy()) return;
    for (auto* m : o.GetComponents<T>())
        if (m->IsEnabled()) f(*m);
    for (auto& c : o.Children()) ForEachEnabled<T>(*c, f);
}

}  // namespace

void GlRenderer::SetViewProvider(ViewProvider provider) { viewProvider() = std::move(provider); }

GlRenderer::GlRenderer() {
    meshProgram_ = Link(kMeshVertex, kMeshFragment);
    uiProgram_ = Link(kUiVertex, kUiFragment);
    glGenVertexArrays(1, &meshVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    for (PrimitiveMesh kind : {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                               PrimitiveMesh::Cylinder, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
        auto vertices = BuildPrimitive(kind);
        Mesh m;
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        m.count = static_cast<int>(vertices.size());
        meshes_[kind] = m;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) Log::Warning(std::string("Renderer: no text: ") + TTF_GetError());
}

GlRenderer::~GlRenderer() {
    for (auto& [_, t] : texts_) glDeleteTextures(1, &t.texture);
    for (auto& [_, m] : meshes_) glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &meshVao_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(uiProgram_);
    if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

void GlRenderer::Draw(int width, int height) {
    ++frame_;
    glViewport(0, 0, width, height);
    Color sky = Camera::Main() ? Camera::Main()->backgroundColor : Color{0.53f, 0.72f, 0.9f, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Matrix4 view(1), projection(1);
    viewProvider()(width, height, view, projection);
    Matrix4 vp = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawMeshes(vp);

    std::vector<UiDrawItem> items = UiDrawList::Collect();
    DrawUi(items, vp, width, height, true);
    glDisable(GL_DEPTH_TEST);
    DrawUi(items, vp, width, height, false);

    // Forget text textures unused for a few seconds.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 300) {
            glDeleteTextures(1, &it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::DrawMeshes(const Matrix4& vp) {
    glUseProgram(meshProgram_);
    glBindVertexArray(meshVao_);
    GLint mvp = glGetUniformLocation(meshProgram_, "uMvp");
    GLint model = glGetUniformLocation(meshProgram_, "uModel");
    GLint color = glGetUniformLocation(meshProgram_, "uColor");
    glUniform3fv(glGetUniformLocation(meshProgram_, "uLight"), 1, glm::value_ptr(glm::normalize(Vector3(0.3f, -1, 0.5f))));
    auto draw = [&](PrimitiveMesh kind, const Matrix4& world, const Color& c) {
        const Mesh& m = meshes_[kind];
        Matrix4 full = vp * world;
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(full));
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(world));
        glUniform4f(color, c.r, c.g, c.b, c.a);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vector3)));
        glDrawArrays(GL_TRIANGLES, 0, m.count);
    };
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots()) {
            ForEachEnabled<MeshRenderer>(*root, [&](MeshRenderer& r) {
                draw(r.mesh, r.GetTransform().LocalToWorldMatrix(), r.color);
            });
            // Ropes: a thin box along each link, skipping the parted one.
            ForEachEnabled<Rope>(*root, [&](Rope& rope) {
                const auto& p = rope.Particles();
                const float width = rope.material ? rope.material->width : 0.05f;
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    if (static_cast<int>(i) == rope.TornLink()) continue;
                    Vector3 d = p[i + 1] - p[i];
                    float length = glm::length(d);
                    if (length < 1e-5f) continue;
                    Matrix4 world = glm::translate(Matrix4(1), (p[i] + p[i + 1]) * 0.5f) *
                                    glm::mat4_cast(math::LookRotation(d)) * glm::scale(Matrix4(1), {width, width, length});
                    draw(PrimitiveMesh::Cube, world, rope.GetColor());
                }
            });
        }
    });
}

void GlRenderer::DrawQuad(const Vector3 c[4], const Color& color, unsigned texture, const Matrix4& transform) {
    // Corners: bottom left, top left, top right, bottom right.
    const float data[] = {c[0].x, c[0].y, c[0].z, 0, 1, c[1].x, c[1].y, c[1].z, 0, 0, c[2].x, c[2].y, c[2].z, 1, 0,
                          c[0].x, c[0].y, c[0].z, 0, 1, c[2].x, c[2].y, c[2].z, 1, 0, c[3].x, c[3].y, c[3].z, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glUniformMatrix4fv(glGetUniformLocation(uiProgram_, "uTransform"), 1, GL_FALSE, glm::value_ptr(transform));
    glUniform4f(glGetUniformLocation(uiProgram_, "uColor"), color.r, color.g, color.b, color.a);
    glUniform1i(glGetUniformLocation(uiProgram_, "uTextured"), texture ? 1 : 0);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlRenderer::DrawUi(const std::vector<UiDrawItem>& items, const Matrix4& vp, int width, int height, bool world) {
    glUseProgram(uiProgram_);
    glBindVertexArray(uiVao_);
    const Matrix4 screen = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (const UiDrawItem& item : items) {
        if (item.worldSpace != world) continue;
        const Matrix4& transform = world ? vp : screen;
        Color c = item.color;  // the canvas-group alpha is already applied
        if (c.a <= 0) continue;
        if (item.kind == UiDrawItem::Kind::Image) {
            Vector3 corners[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
            if (item.imageType == Image::Type::Filled && item.fillAmount < 1) {
                // Horizontal fill from the left edge.
                float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
                corners[2] = corners[1] + (corners[2] - corners[1]) * f;
                corners[3] = corners[0] + (corners[3] - corners[0]) * f;
            }
            DrawQuad(corners, c, 0, transform);
            continue;
        }
        std::string text;
        for (auto& run : item.runs)
            if (run.kind == TextRun::Kind::Text) text += run.text;
        if (text.empty()) continue;
        // Text is rasterised at the label's height in pixels on screen.
        float boxHeight = glm::length(item.corners[1] - item.corners[0]);
        int pixelSize = std::clamp(static_cast<int>(world ? 48 : std::min(item.fontSize, boxHeight)), 8, 160);
        const TextTexture* t = Text(text, pixelSize, {1, 1, 1, 1});
        if (!t) continue;
        // Keep the text's aspect inside the box, centred.
        Vector3 right = item.corners[3] - item.corners[0], up = item.corners[1] - item.corners[0];
        float boxW = glm::length(right), boxH = glm::length(up);
        if (boxW <= 0 || boxH <= 0) continue;
        float scale = std::min(boxW / static_cast<float>(t->width), boxH / static_cast<float>(t->height));
        if (!world) scale = std::min(scale, 1.0f);
        float w = static_cast<float>(t->width) * scale / boxW, h = static_cast<float>(t->height) * scale / boxH;
        Vector3 origin = item.corners[0] + right * (0.5f - w / 2) + up * (0.5f - h / 2);
        Vector3 quad[4] = {origin, origin + up * h, origin + up * h + right * w, origin + right * w};
        DrawQuad(quad, c, t->texture, transform);
    }
}

const GlRenderer::TextTexture* GlRenderer::Text(const std::string& text, int pixelSize, const Color& color) {
    if (!TTF_WasInit()) return nullptr;
    if (!font_ || fontSize_ != 48) {
        const std::string file = FontLocator::Find(Folders::AssetsPath());
        font_ = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), 48);
        fontSize_ = 48;
        if (!font_) {
            Log::Warning(file.empty() ? std::string("Renderer: no font in the assets' fonts folder "
                                                    "or on the system")
                                      : "Renderer: cannot open the font " + file + ": " +
                                            TTF_GetError());
            TTF_Quit();
            return nullptr;
        }
    }
    std::string key = text + "@" + std::to_string(pixelSize);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Color white{static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                    static_cast<Uint8>(color.b * 255), 255};
    SDL_Surface* raw = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font_), text.c_str(), white);
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &(texts_[key] = t);
}

}  // namespace engine
