/*
 * Holds the application's settings and run state in two function-local statics and passes changes
 * on to whoever listens. Pause and focus changes update the stored flag, raise a signal and then
 * call the delivery function for components; quitting takes the opposite order and happens once
 * until the next Reset. OpenURL checks an address, records it, and starts the system's opener
 * unless the run is headless. Reset also drops the delivery function and returns to headless, so a
 * boot has to set both again afterwards.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"

namespace engine {

namespace {
// Runs during static initialisation, so the reset is known to StaticState without a call from the
// boot code.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Platform, [] { Application::Reset(); });
}  // namespace

namespace {

const char* const kDefaultIdentifier = "com.arvelle.game";
const char* const kDefaultVersion = "1.0.0";
const char* const kDefaultProductName = "Arvelle";

struct Identity {
    std::string identifier = kDefaultIdentifier;
    std::string version = kDefaultVersion;
    std::string productName = kDefaultProductName;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool editor = false;
    // Empty means that nobody has forced a value, which a plain bool could not tell apart from a
    // forced false.
    std::optional<bool> batchMode;
    int targetFrameRate = -1;
    std::vector<std::string> openedUrls;
};

Identity& identity() {
    static Identity i;
    return i;
}

struct State {
    bool quitRequested = false;
    bool paused = false;
    bool focused = true;
    bool quitNotified = false;
    // True until the boot says otherwise, so an OpenURL before SetHeadless records the address and
    // starts no process.
    bool headless = true;
    Application::ComponentDelivery deliver = nullptr;
    Signal<void(bool)> pause, focus;
    Signal<void()> quitting;
};

State& state() {
    static State s;
    return s;
}

// Without a delivery function the event is dropped for the components; the signals are raised by
// the callers and do not depend on it.
void DeliverToComponents(Application::Event event, bool value) {
    if (state().deliver) state().deliver(event, value);
}

// The scheme of an address as RFC 3986 defines it (a letter, then letters,
// digits, "+", "-" or "."), lower-cased; empty when the address has none.
std::string SchemeOf(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        // A digit or sign is accepted only after the first character. "a1:x" gives "a1", while
        // "1a:x" and "/a:b" both fail at index 0 and give an empty scheme.
        if (!letter && (i == 0 || !(digit || c == '+' || c == '-' || c == '.'))) return {};
        // Setting bit 0x20 lower-cases an ASCII letter: 'H' (0x48) becomes 'h' (0x68). Digits and
        // signs are kept as they are.
        scheme += static_cast<char>(letter ? (c | 0x20) : c);
    }
    return scheme;
}

// Why an address may not be opened; empty when it may.
std::string RefusalReason(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "it contains a space or a control character";
    std::string scheme = SchemeOf(url);
    if (scheme.empty()) return "it has no valid scheme";
    if (scheme == "http" || scheme == "https") {
        if (url.compare(scheme.size(), 3, "://") != 0 || url.size() == scheme.size() + 3)
            return "it names no host";
        return {};
    }
    if (scheme == "mailto" || scheme == "market") return {};
    return "the scheme \"" + scheme + "\" is not allowed";
}

// True means that the opener was started, not that it managed to open the address: its exit status
// is collected but not looked at.
bool SpawnOpener(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    // argv takes pointers to non-const char, hence the local string copies. They need to last only
    // until the spawn call returns, as the child has its own memory by then.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number instead of setting errno, so rc is what strerror must
    // be given.
    if (rc != 0) {
        Log::Error("Application.OpenURL: cannot start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    // Reap the opener when it exits so that it does not linger as a zombie.
    std::thread([pid] {
        // The wait blocks until the opener exits, so it has a thread of its own. The pid is
        // captured by value because this function returns long before that; a signal that
        // interrupts the wait only repeats it.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

// The reference is to the stored string, so a later SetIdentifier or Reset changes what the caller
// sees through it. Copy the text to keep it; the same holds for the version and product name.
const std::string& Application::Identifier() {
    return identity().identifier;
}
const std::string& Application::Version() {
    return identity().version;
}
const std::string& Application::ProductName() {
    return identity().productName;
}
void Application::SetIdentifier(std::string identifier) {
    identity().identifier = std::move(identifier);
}
void Application::SetVersion(std::string version) {
    identity().version = std::move(version);
}
void Application::SetProductName(std::string name) {
    identity().productName = std::move(name);
}

RuntimePlatform Application::Platform() {
    return identity().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    identity().platform = platform;
}
bool Application::IsEditor() {
    return identity().editor;
}
void Application::SetEditor(bool editor) {
    identity().editor = editor;
}

bool Application::IsBatchMode() {
    // A forced value wins over the backend: after SetBatchMode(false) a headless run answers
    // false, until ClearBatchMode or Reset.
    return identity().batchMode.value_or(state().headless);
}
void Application::SetBatchMode(bool batchMode) {
    identity().batchMode = batchMode;
}
void Application::ClearBatchMode() {
    identity().batchMode.reset();
}

int Application::TargetFrameRate() {
    return identity().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    identity().targetFrameRate = framesPerSecond;
}

bool Application::OpenURL(const std::string& url) {
    std::string reason = RefusalReason(url);
    if (!reason.empty()) {
        // The address itself stays out of the log: it may carry personal data.
        Log::Error("Application.OpenURL: refused to open an address because " + reason);
        return false;
    }
    // Recorded before the opener is tried, so the list also holds an address whose opener failed
    // to start.
    identity().openedUrls.push_back(url);
    if (state().headless) return true;
    return SpawnOpener(url);
}

const std::vector<std::string>& Application::OpenedURLs() {
    return identity().openedUrls;
}

void Application::Quit() {
    // Only sets a flag, which stays set until Reset; telling components and listeners is left to
    // NotifyQuitting.
    state().quitRequested = true;
}
bool Application::IsQuitRequested() {
    return state().quitRequested;
}
bool Application::IsPaused() {
    return state().paused;
}
bool Application::IsFocused() {
    return state().focused;
}

void Application::SetPaused(bool paused) {
    if (state().paused == paused) return;
    // Stored before anyone is told, so a listener that asks IsPaused gets the new value. Setting
    // the same value again has returned above, so nobody hears a change that did not happen.
    state().paused = paused;
    state().pause.Raise(paused);
    DeliverToComponents(Event::Pause, paused);
}

void Application::SetFocused(bool focused) {
    if (state().focused == focused) return;
    state().focused = focused;
    state().focus.Raise(focused);
    DeliverToComponents(Event::Focus, focused);
}

Signal<void(bool)>& Application::PauseChanged() {
    return state().pause;
}
Signal<void(bool)>& Application::FocusChanged() {
    return state().focus;
}
Signal<void()>& Application::Quitting() {
    return state().quitting;
}

ConnectionId Application::AddPauseListener(std::function<void(bool)> listener) {
    return state().pause.Connect(std::move(listener));
}

ConnectionId Application::AddFocusListener(std::function<void(bool)> listener) {
    return state().focus.Connect(std::move(listener));
}

ConnectionId Application::AddQuittingListener(std::function<void()> listener) {
    return state().quitting.Connect(std::move(listener));
}

void Application::RemoveListener(ConnectionId id) {
    // Disconnect reports whether the signal knew the id, so the search stops at the first one that
    // did.
    if (state().pause.Disconnect(id) || state().focus.Disconnect(id)) return;
    state().quitting.Disconnect(id);
}

void Application::NotifyQuitting() {
    if (state().quitNotified) return;
    // Set before the delivery, so a component or listener that calls NotifyQuitting again returns
    // at once instead of recursing.
    state().quitNotified = true;
    DeliverToComponents(Event::Quit, true);
    state().quitting.Raise();
}

void Application::Reset() {
    auto& s = state();
    s.quitRequested = s.paused = s.quitNotified = false;
    s.focused = true;
    s.headless = true;
    s.deliver = nullptr;
    // Whoever listens registers again at its next boot; a listener left from
    // an earlier run would act on that run's state.
    s.pause.Clear();
    s.focus.Clear();
    s.quitting.Clear();
    // A fresh Identity also drops a forced batch mode, the frame rate and the recorded addresses,
    // and undoes names set from outside.
    identity() = Identity{};
}

void Application::SetComponentDelivery(ComponentDelivery deliver) {
    state().deliver = deliver;
}
void Application::SetHeadless(bool headless) {
    state().headless = headless;
}

}  // namespace engine
