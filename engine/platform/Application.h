// The running application: who it is (identifier, version, product name,
// platform), how it runs (batch mode, target frame rate), quitting, pause and
// focus, and opening addresses in the system's browser. Pause and focus changes
// come from the window, the input script or the harness and are delivered to
// every enabled component on an active object; listeners (the preference
// store, the framework hub) hear them too. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Signal.h"

namespace engine {

// Platform codes as the engine reports them; the values are part of the
// format of analytics records and must not change.
enum class RuntimePlatform {
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

class Application {
public:
    // Package identifier ("com.arvelle.game"), version text ("1.0.0") and the
    // product name ("Arvelle"); the command line may replace them.
    static const std::string& Identifier();
    static const std::string& Version();
    static const std::string& ProductName();
    static void SetIdentifier(std::string identifier);
    static void SetVersion(std::string version);
    static void SetProductName(std::string name);

    // The platform the player runs on: LinuxPlayer on the desktop; the command
    // line may report Android to exercise the mobile paths.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    // Running inside the content editor; never true for the player.
    static bool IsEditor();
    static void SetEditor(bool editor);

    // True when there is no graphics and no user: the headless backend. Tests
    // may force either value; ClearBatchMode returns to the backend's answer.
    static bool IsBatchMode();
    static void SetBatchMode(bool batchMode);
    static void ClearBatchMode();

    // Frames per second the frame limiter of the window backend aims for;
    // -1 (the default) or 0 means as fast as the display allows.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Opens an http, https, mailto or store ("market:") address with the
    // system's opener. The address goes to the opener as one argument, never
    // through a shell; any other scheme, or an address with spaces or control
    // characters, is refused with a logged error and false. Headless runs open
    // nothing; every accepted address is recorded either way.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();

    static void Quit();
    static bool IsQuitRequested();
    static bool IsPaused();
    static bool IsFocused();

    static void SetPaused(bool paused);
    static void SetFocused(bool focused);

    // Raised on the main thread, in the order connected: pause and focus on
    // each change, quitting once.
    static Signal<void(bool paused)>& PauseChanged();
    static Signal<void(bool focused)>& FocusChanged();
    static Signal<void()>& Quitting();
    static ConnectionId AddPauseListener(std::function<void(bool paused)> listener);
    static ConnectionId AddFocusListener(std::function<void(bool focused)> listener);
    static ConnectionId AddQuittingListener(std::function<void()> listener);
    // Ids are unique across signals, so one call serves all three.
    static void RemoveListener(ConnectionId id);

    // Raised once by Engine::Shutdown.
    static void NotifyQuitting();

    // How pause, focus and quit reach the scene's components: the runtime,
    // which knows the scenes, sets it at boot. Pause and focus go to the
    // listeners first, then to the components; quit goes to the components
    // first, then to the listeners.
    enum class Event { Pause, Focus, Quit };
    using ComponentDelivery = void (*)(Event event, bool value);
    static void SetComponentDelivery(ComponentDelivery deliver);

    // Whether the engine runs without a window; set at boot.
    static void SetHeadless(bool headless);

    // Back to the start: identity, flags and listeners (engine reset).
    static void Reset();
};

}  // namespace engine
