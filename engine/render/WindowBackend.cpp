/*
 * Runs the game in an SDL window. The constructor brings up SDL, the window, the context and the
 * renderer in that order, and the destructor takes them down in reverse. NextFrameDelta waits out
 * the frame limit and measures real time, PollEvents turns SDL events into input, focus, pause and
 * screen size, and Present draws, keeps a screenshot copy when one is wanted and swaps. Pointer
 * positions are passed on in drawable pixels, with y counted upward from the bottom.
 */
#include "engine/render/WindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"

namespace engine {

namespace {

// The phone's portrait screen, shown at a size that fits a desktop.
void WindowSize(const EngineConfig& config, int& w, int& h) {
    SDL_DisplayMode mode;
    // Leaves 80 of the display's height free and never enlarges: a 1000 x 2000 screen on a 1080
    // high display gets scale 0.5 and a 500 x 1000 window. An unknown display allows a height of
    // 960.
    int maxH = SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.h - 80 : 960;
    float scale =
        std::min(1.0f, static_cast<float>(maxH) / static_cast<float>(config.screenHeight));
    w = std::max(1, static_cast<int>(static_cast<float>(config.screenWidth) * scale));
    h = std::max(1, static_cast<int>(static_cast<float>(config.screenHeight) * scale));
}

}  // namespace

WindowBackend::WindowBackend(const EngineConfig& config) {
    // Both hints affect how the video driver creates contexts, so they come before SDL_Init.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError() +
                                 " (run with --headless)");
    // SDL picks the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int w = 0, h = 0;
    WindowSize(config, w, h);
    window_ = SDL_CreateWindow("Arvelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // The text is copied before cleanup, whose own calls can replace SDL's last error. Cleanup
        // is by hand because a constructor that throws never reaches the destructor.
        std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + error + " (run with --headless)");
    }
    // Creating the context also makes it current, which the swap interval and the renderer below
    // need.
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
    if (!context_) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_Quit();
        throw std::runtime_error("cannot create an OpenGL ES 3 context: " + error);
    }
    // Frames follow the display: the swap waits for its vertical blank.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window_), &mode) == 0)
        displayHz_ = mode.refresh_rate;
    Log::Message("Window: display " + std::to_string(displayHz_) + " Hz, vsync " +
                 (vsync_ ? "on" : "off"));
    // On a high-DPI display the drawable has more pixels than the window has units, and rendering
    // works in pixels.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &dw, &dh);
    Screen::SetSize(dw, dh);
    renderer_ = std::make_unique<GlRenderer>();
    Audio::UseDeviceBackend();
    // Taken last, so the first frame's delta leaves out the start-up work above.
    lastCounter_ = SDL_GetPerformanceCounter();
}

WindowBackend::~WindowBackend() {
    // The renderer goes first, so that anything it releases still has a context.
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// With vsync and both rates at 60, a target of 30 gives 30 and a target of 120 gives 0; without
// vsync a target of 0 gives 60.
int WindowBackend::PacingRate(int target, int screenRate, int displayHz, bool vsync) {
    if (vsync) {
        // The swap paces frames at the display's rate; a target that asks
        // for the screen's reported rate (or none) means just that. Only a
        // lower rate chosen on purpose needs the limiter.
        if (target <= 0 || target == screenRate) return 0;
        if (displayHz > 0 && target >= displayHz) return 0;
        return target;
    }
    // No vertical blank to wait for: pace to the target, else the display.
    if (target > 0) return target;
    return displayHz > 0 ? displayHz : 60;
}

double WindowBackend::NextFrameDelta() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const int target =
        PacingRate(Application::TargetFrameRate(), Screen::RefreshRate(), displayHz_, vsync_);
    if (target > 0) {
        // Sleep most of the remaining frame, then spin the last millisecond.
        const double interval = 1.0 / target;
        for (;;) {
            double elapsed =
                static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / frequency;
            if (elapsed >= interval) break;
            double left = interval - elapsed;
            // A delay can overrun, so it stops a millisecond short: with 15 ms left it sleeps 14,
            // and at 2 ms or less the loop just spins.
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
        }
    }
    uint64_t now = SDL_GetPerformanceCounter();
    double delta = static_cast<double>(now - lastCounter_) / frequency;
    // The same reading ends this frame and starts the next, so no time falls between them.
    lastCounter_ = now;
    return delta;
}

bool WindowBackend::PollEvents() {
    SDL_Event e;
    bool open = true;
    const float height = static_cast<float>(Screen::Height());
    // SDL counts y downward from the top: in an 800 high screen, y 100 becomes 700.
    auto pixel = [&](float x, float y) { return Vector2(x, height - y); };
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    // Mouse events come in window units: a 1600 pixel drawable in an 800 unit window gives 2.
    const float toDrawable =
        ww > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(ww) : 1.0f;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also sends touches as synthetic mouse events; the finger cases handle those,
                // so dropping them here avoids a second press per tap.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::SetPointer(e.type == SDL_MOUSEBUTTONDOWN,
                                      pixel(static_cast<float>(e.button.x) * toDrawable,
                                            static_cast<float>(e.button.y) * toDrawable));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Input::SetKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::SetPointerPosition(pixel(static_cast<float>(e.motion.x) * toDrawable,
                                                    static_cast<float>(e.motion.y) * toDrawable));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger coordinates run from 0 to 1 across the window, so they scale by the
                // screen size directly.
                Vector2 p(e.tfinger.x * static_cast<float>(Screen::Width()),
                          (1 - e.tfinger.y) * height);
                if (e.type == SDL_FINGERMOTION)
                    Input::SetPointerPosition(p);
                else
                    Input::SetPointer(e.type == SDL_FINGERDOWN, p);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Application::SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        Application::SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int dw = 0, dh = 0;
                        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &dw, &dh);
                        Screen::SetSize(dw, dh);
                        break;
                    }
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return open;
}

void WindowBackend::Present() {
    try {
        renderer_->Draw(Screen::Width(), Screen::Height());
        // Read back before the swap: the back buffer is undefined after it.
        if (!Screenshot::File().empty())
            Screenshot::Keep(Screen::Width(), Screen::Height(),
                             renderer_->ReadPixels(Screen::Width(), Screen::Height()));
    } catch (const std::exception& e) {
        Log::Error(std::string("Renderer: ") + e.what());
    }
    // Outside the try, so a failed draw is logged and the swap still runs, keeping the loop's
    // vsync pacing.
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace engine
