// The running application: quitting, pause and focus. Pause and focus changes
// come from the window, the input script or the harness and are delivered to
// every enabled component on an active object; listeners (the preference
// store, the framework hub) hear them too.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    static void Quit();
    static bool IsQuitRequested();
    static bool IsPaused();
    static bool IsFocused();

    static void SetPaused(bool paused);
    static void SetFocused(bool focused);

    // Run on the main thread, in the order added.
    static int AddPauseListener(std::function<void(bool paused)> listener);
    static int AddFocusListener(std::function<void(bool focused)> listener);
    static int AddQuittingListener(std::function<void()> listener);
    static void RemoveListener(int id);

    // Raised once by Engine::Shutdown.
    static void NotifyQuitting();
    static void Reset();
};

}  // namespace engine
