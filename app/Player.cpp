/*
 * Takes parsed options through one whole run and turns the outcome into an exit code. Settings
 * that the boot depends on are put in place first, then the engine boots and a loop alternates
 * between-frame work with single frames until a quit, a signal or a limit breaks it. Reports,
 * recording and screenshot are written while the engine is still up, the profile after it is down.
 * The optional helpers for report, autoplay and recording are null unless an option asks for them,
 * so the code tests them before use or relies on the conditions that created them.
 */
#include "app/Player.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/ReportPlot.h"
#include "engine/base/DataError.h"
#include "engine/base/Log.h"
#include "engine/base/Profiler.h"
#include "engine/base/Time.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/CurlHttpTransport.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ScriptedHttpTransport.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Engine.h"
#include "framework/analytics/ServerAddress.h"
#include "framework/core/LoomApp.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// A volatile sig_atomic_t is a type that a signal handler may portably write. The handler does
// nothing more than set it; the frame loop polls it, so an interrupt takes effect between two
// frames and never in the middle of one.
volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int) {
    interrupted = 1;
}

// The first Ctrl-C ends the run cleanly (preferences and logs are saved);
// the handler resets itself, so a second one stops a stuck run at once.
void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Counted by the log listener that Run installs and printed in the closing summary. Being atomic,
// they stay exact even if entries arrive from several threads.
std::atomic<int> errors{0};
std::atomic<int> warnings{0};

// Objects of the active scene, children included; persistent objects made by
// the framework are not the scene's.
size_t CountSceneObjects() {
    // The walk goes through std::function because a plain lambda cannot name itself to recurse. A
    // root with two childless children counts as 3.
    size_t count = 0;
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& o) {
        ++count;
        for (auto& child : o.Children()) walk(*child);
    };
    for (auto& root : engine::SceneManager::GetActiveScene().Roots()) walk(*root);
    return count;
}

// Only exactly one is singular: 1 gives "1 level", 0 gives "0 levels".
std::string Plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// An empty path means the option was not given and stays empty, so it is not turned into a real
// folder. Otherwise "data/../cache" under /work becomes "/work/cache"; this works on the text
// alone, so the path need not exist.
std::string Absolute(const std::string& path) {
    return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

}  // namespace

Player::Player(CommandLine options, std::optional<InputScript> script)
    : options_(std::move(options)), script_(std::move(script)) {}

int Player::Run() {
    // In place before anything slow (boot, the first scene), so an interrupt
    // at any point ends the run cleanly instead of killing it.
    CatchInterrupts();
    engine::EngineConfig config;
    config.headless = options_.headless;
    config.frameTime = options_.frameTime;
    // Kept apart from the seed itself, so that an explicit seed of 0 differs from no seed, which
    // also stores 0.
    config.seeded = options_.seed.has_value();
    config.seed = options_.seed.value_or(0);
    config.dataDir = Absolute(options_.dataDir);
    config.cacheDir = Absolute(options_.cacheDir);
    config.firstScene = options_.scene;
    config.logFile = options_.logFile;
    config.consoleLog = true;
    config.screenWidth = options_.screenWidth;
    config.screenHeight = options_.screenHeight;
    config.wallClockStart = options_.clock;
    // A folder named by the user must exist, and the search beside the executable is then skipped.
    // The error_code overload makes a path that cannot be examined count as not a folder instead
    // of throwing.
    if (!options_.assetsDir.empty()) {
        std::error_code ec;
        if (!fs::is_directory(options_.assetsDir, ec)) {
            std::cerr << "arvelle: --assets: \"" << options_.assetsDir << "\" is not a folder\n";
            return 1;
        }
        config.assetsDir = Absolute(options_.assetsDir);
    } else if (engine::Folders::FindAssets(engine::Folders::ExecutablePath()).empty()) {
        std::cerr << "arvelle: cannot find the assets folder next to "
                  << engine::Folders::ExecutablePath() << "; name it with --assets DIR\n";
        return 1;
    }
    // Loading an HTTP script may throw. The engine has not booted at this point, so this exit,
    // like the ones above, needs no Shutdown.
    try {
        config.http = HttpTransportFor(options_);
    } catch (const engine::DataError& e) {
        std::cerr << "arvelle: bad HTTP script: " << e.what() << "\n";
        return 1;
    }
    ApplyPlatformFacts();
    // Before the boot: the framework reads its server addresses at start-up.
    Brightloom::ServerAddress::SetCollector(options_.collector);

    // The lambda captures nothing and touches only the file's counters, so it does not depend on
    // this Player staying alive. Logged exceptions count as errors.
    engine::Log::AddListener([](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception) ++errors;
        if (e.type == engine::LogType::Warning) ++warnings;
    });

    // Autoplay and the level limit need the report even when no file was asked for: the autoplay
    // is built from it and BetweenFrames reads its level count. Dropping either condition would
    // leave a null pointer to be dereferenced there.
    if (options_.autoplay || options_.levels || !options_.report.empty() ||
        !options_.reportPlot.empty()) {
        // Listening from before the boot, so the first level counts.
        report_ = std::make_unique<LevelReport>();
        report_->Attach();
    }
    if (options_.autoplay) autoplay_ = std::make_unique<Autoplay>(*report_);
    if (!options_.record.empty()) recorder_ = std::make_unique<Recorder>();

    // The framework's lifecycle hub runs its stages at the engine's start-up
    // points.
    Brightloom::LoomApp::AttachToEngine();
    engine::Screenshot::SetFile(options_.screenshot);
    if (!options_.profile.empty()) engine::Profiler::SetMode(engine::Profiler::Mode::Trace);
    try {
        // Nothing has been recorded or reported when the boot fails, so both handlers just shut
        // down what was started, print one line and return 1.
        engine::Engine::Boot(config);
    } catch (const engine::DataError& e) {
        engine::Engine::Shutdown();
        std::cerr << "arvelle: cannot load the scene: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        engine::Engine::Shutdown();
        std::cerr << "arvelle: cannot start: " << e.what() << "\n";
        return 1;
    }

    if (options_.safeArea && !options_.headless) WarnIfSafeAreaOutsideWindow();
    // The recorder attaches only after a successful boot, unlike the report, which has been
    // listening since before it.
    if (recorder_) recorder_->Attach();

    try {
        // Between-frame work comes before the stop test, so a quit it requests takes effect
        // without one more frame. With a limit of 3 frames, BetweenFrames runs four times and
        // Frame three; with a limit of 0, input already due is still played but no frame runs.
        for (;;) {
            BetweenFrames();
            if (engine::Engine::ShouldQuit() || interrupted || LimitReached()) break;
            engine::Engine::Frame();
            ++frames_;
        }
    } catch (const engine::DataError& e) {
        // A scripted action that cannot be performed (a debug option that is
        // not registered) ends the run as a bad script.
        engine::Engine::Shutdown();
        std::cerr << "arvelle: bad input script: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // The frame loop guards every callback; reaching this is an engine
        // fault, reported like a failed start.
        engine::Engine::Shutdown();
        // frames_ counts completed frames, so the one that threw is the next: a failure after 41
        // good frames is reported as frame 42.
        std::cerr << "arvelle: frame " << frames_ + 1 << " failed: " << e.what() << "\n";
        return 1;
    }
    // Taken before any of the shutdown paths below, while the active scene still holds its
    // objects.
    size_t objects = CountSceneObjects();
    if (!WriteOutputs()) {
        engine::Engine::Shutdown();
        return 1;
    }
    // Saved after the reports, so a failed screenshot still leaves them on disk, though the run
    // then returns 1.
    if (!options_.screenshot.empty()) {
        try {
            engine::Screenshot::Save();
        } catch (const std::exception& e) {
            engine::Engine::Shutdown();
            std::cerr << "arvelle: cannot save the screenshot: " << e.what() << "\n";
            return 1;
        }
    }
    engine::Engine::Shutdown();
    // Written once the engine is down. A failure here changes the exit code and suppresses the
    // summary, but the other outputs are already complete.
    if (!options_.profile.empty()) {
        std::string error;
        if (!engine::Profiler::WriteTrace(options_.profile, &error)) {
            std::cerr << "arvelle: cannot write the profile: " << error << "\n";
            return 1;
        }
    }
    // Logged errors and warnings are only reported here; they do not change the exit code, which
    // stays 0.
    std::cout << Summary() << ", " << Plural(objects, "object") << ", " << Plural(errors, "error")
              << ", " << Plural(warnings, "warning") << std::endl;
    return 0;
}

// The order matters. The recorder is told the time first, so that everything performed below is
// filed under this frame. The report is sampled before the autoplay picks its move, and the script
// acts before the autoplay.
void Player::BetweenFrames() {
    const double now = engine::Time::unscaledTime;
    if (recorder_) recorder_->BeginFrame(now);
    if (report_) report_->Sample();
    if (script_) {
        if (recorder_)
            script_->PlayUntil(now, [this](const InputScript::Action& a, const auto& perform) {
                // Each scripted action is handed over as a callable, so the recorder can mute the
                // raw input it causes and note the action itself.
                recorder_->Wrap(a, perform);
            });
        else
            script_->PlayUntil(now);
    }
    // A quit from the script ends this step at once, so neither an autoplay action nor the level
    // message follows it.
    if (engine::Engine::ShouldQuit()) return;
    // At most one autoplay action is performed per frame. pointer_ is passed by reference and
    // persists, so an action can start from where the last one left the pointer.
    if (autoplay_)
        if (auto action = autoplay_->Next(now)) {
            if (recorder_)
                recorder_->Perform(*action, pointer_);
            else
                InputScript::Apply(*action, pointer_);
        }
    // report_ cannot be null here, because Run creates it whenever a level limit is set. With a
    // limit of 3, the third level end triggers the quit. The repeated ShouldQuit test covers an
    // autoplay action that has just quit.
    if (options_.levels && report_->LevelEnds() >= *options_.levels &&
        !engine::Engine::ShouldQuit()) {
        engine::Log::Message("arvelle: " + Plural(report_->LevelEnds(), "level") +
                             " ended; stopping");
        engine::Application::Quit();
    }
}

// The outputs go in a fixed order and the first failure returns, so an unwritable report also
// means no plot and no recording.
bool Player::WriteOutputs() {
    std::string error;
    if (report_) {
        report_->Close();
        report_->Detach();
        // The report is closed before it is turned into JSON. The totals are logged even when
        // autoplay or a level limit alone created it and no file is wanted.
        const engine::Json report = report_->ToJson(options_.autoplay, options_.seed.has_value(),
                                                    options_.seed.value_or(0));
        const auto& totals = report["totals"];
        engine::Log::Message("arvelle: " + Plural(totals["levels"].get<int>(), "level") + ", " +
                             std::to_string(totals["won"].get<int>()) + " won, " +
                             std::to_string(totals["failed"].get<int>()) + " failed, " +
                             std::to_string(totals["moneyEarned"].get<int>()) + " money earned");
        if (!options_.report.empty() && !LevelReport::WriteFile(options_.report, report, error)) {
            std::cerr << "arvelle: cannot write the report: " << error << "\n";
            return false;
        }
        if (!options_.reportPlot.empty() &&
            !ReportPlot::WriteFile(options_.reportPlot, report, error)) {
            std::cerr << "arvelle: cannot draw the report plot: " << error << "\n";
            return false;
        }
    }
    if (recorder_) {
        recorder_->Detach();
        // The current unscaled time is passed as the end of the run, which is where the recording
        // places its closing quit.
        if (!recorder_->Write(options_.record, engine::Time::unscaledTime, error)) {
            std::cerr << "arvelle: cannot write the recording: " << error << "\n";
            return false;
        }
    }
    return true;
}

// An HTTP script wins over everything else, then an explicit network choice, then the mode: a
// window uses the real network, a headless run does not. So a headless run told to use the real
// network still gets the curl transport.
std::shared_ptr<engine::HttpTransport> Player::HttpTransportFor(const CommandLine& options) {
    if (!options.httpScript.empty())
        return engine::ScriptedHttpTransport::FromFile(options.httpScript);
    const bool real =
        options.network ? *options.network == CommandLine::Network::Real : !options.headless;
    if (real) return std::make_shared<engine::CurlHttpTransport>();
    // No rules are loaded into this one; it serves the runs that must stay offline.
    return std::make_shared<engine::ScriptedHttpTransport>();
}

// Boot sets only the screen size (from the config); the other facts stay as
// set here until an engine Reset.
void Player::ApplyPlatformFacts() const {
    // Each fact is set only when its option was given; otherwise the engine's own value is left
    // alone.
    if (options_.deviceId) engine::Device::SetDeviceUniqueIdentifier(*options_.deviceId);
    if (options_.sdkInt) engine::AndroidBridge::SetSdkInt(*options_.sdkInt);
    if (options_.safeArea) engine::Screen::SetSafeArea(*options_.safeArea);
    if (options_.refreshRate) engine::Screen::SetRefreshRate(*options_.refreshRate);
    if (options_.dpi) engine::Screen::SetDpi(*options_.dpi);
}

// In a window the screen is the window's drawable, whose size is known only
// now; the safe area was checked against the --screen size.
void Player::WarnIfSafeAreaOutsideWindow() const {
    // Requires a safe area to be set, which Run tests before calling. An edge exactly at the limit
    // is accepted: XMax 1080 fits a width of 1080.
    const engine::Rect& a = *options_.safeArea;
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    if (a.XMax() > static_cast<float>(w) || a.YMax() > static_cast<float>(h))
        engine::Log::Warning("arvelle: the --safe-area reaches outside the window's " +
                             std::to_string(w) + "x" + std::to_string(h) + " pixels");
}

bool Player::LimitReached() const {
    if (options_.frames && frames_ >= *options_.frames) return true;
    // The clock adds single-precision frame times, so the frame that lands
    // on the limit may read a hair short of it: allow that drift, never a
    // whole frame.
    if (options_.seconds) {
        // For a 10 s limit at 60 frames per second the slack is min(0.00001, 0.0083), so 9.99999 s
        // is enough. For 100000 s the first term would be 0.1 s, several frames, and the
        // half-frame cap of 0.0083 s applies instead.
        double slack = std::min(*options_.seconds * 1e-6, 0.5 * engine::Time::unscaledDeltaTime);
        if (engine::Time::unscaledTime >= *options_.seconds - slack) return true;
    }
    return false;
}

// Builds, for example: arvelle: 600 frames, 10.00 s simulated, scene "Main". Run appends the
// object, error and warning counts.
std::string Player::Summary() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", engine::Time::unscaledTime);
    return "arvelle: " + Plural(frames_, "frame") + ", " + seconds + " s " +
           (options_.headless ? "simulated" : "elapsed") + ", scene \"" +
           engine::SceneManager::GetActiveScene().GetName() + "\"";
}

}  // namespace app
