// The options of the `arvelle` program. Parsing is strict: an unknown option,
// a missing or malformed value, an option given twice or a stray argument is
// an error whose message names the option, so a typo never silently runs
// something else.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/runtime/Engine.h"

namespace app {

class CommandLine {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    bool help = false;
    bool headless = false;
    double frameTime = 1.0 / 60.0;  // headless virtual clock step
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string cacheDir;
    std::string scene;
    std::string script;
    std::string logFile;
    std::optional<double> clock;  // the wall clock's start, Unix seconds
    std::string sdkScenario;
    std::string assetsDir;  // empty: found next to the executable

    // Where web requests go. Unset: the network in a window, nowhere headless
    // (every request fails as offline). An HTTP script answers them from its
    // rules instead.
    enum class Network { Real, Offline };
    std::optional<Network> network;
    std::string httpScript;
    // A local collector ("http://127.0.0.1:PORT") that receives the run's
    // analytics events and prediction requests in place of the servers of
    // the settings asset; implies Network::Real.
    std::string collector;
    // Window runs: the last frame is saved here as PNG when the run ends.
    std::string screenshot;
    // The run's frame phases as a Chrome trace-event JSON file.
    std::string profile;

    // The game plays itself: screens, upgrades and steering.
    bool autoplay = false;
    // Stop once this many levels have ended (won, failed or restarted).
    std::optional<uint64_t> levels;
    // Per level: result, duration, money, arrows, upgrades; JSON.
    std::string report;
    // The report drawn as a PNG plot: money per level against upgrade prices.
    std::string reportPlot;
    // The run's input written as an input script.
    std::string record;

    // Platform facts; those not given keep the engine's defaults. The safe
    // area lies within the screen size (checked once every option is read).
    std::optional<std::string> deviceId;
    std::optional<int> sdkInt;
    int screenWidth = engine::EngineConfig{}.screenWidth;
    int screenHeight = engine::EngineConfig{}.screenHeight;
    std::optional<engine::Rect> safeArea;  // pixels, origin at the bottom left
    std::optional<int> refreshRate;
    std::optional<float> dpi;

    // Arguments without the program name. Throws Error.
    static CommandLine Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace app
