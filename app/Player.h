// One run of the program: boots the engine as the command line asks, plays
// the input script between frames, stops at the frame or time limit, a quit
// request, window close or an interrupt signal, shuts the engine down and
// prints a one-line summary. Failures to start (a bad scene, no window
// backend, an unwritable log) end the run with one line on stderr.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/LevelReport.h"
#include "app/Recorder.h"
#include "engine/platform/HttpTransport.h"

namespace app {

class Player {
public:
    Player(CommandLine options, std::optional<InputScript> script);

    // The process exit code: 0 after a run, 1 when the engine cannot start.
    int Run();

private:
    // What the run's web requests travel over: the HTTP script's rules, the
    // network, or an offline transport, as the options say. Throws
    // DataError for a bad script.
    static std::shared_ptr<engine::HttpTransport> HttpTransportFor(const CommandLine& options);
    void ApplyPlatformFacts() const;
    void WarnIfSafeAreaOutsideWindow() const;
    bool LimitReached() const;
    std::string Summary() const;
    // Between two frames: the report, the script, the autoplay, the level limit.
    void BetweenFrames();
    // The report, its plot and the recording, once the run is over. False
    // after a line on stderr when one cannot be written.
    bool WriteOutputs();

    CommandLine options_;
    std::optional<InputScript> script_;
    uint64_t frames_ = 0;
    std::unique_ptr<LevelReport> report_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<Recorder> recorder_;
    engine::Vector2 pointer_{0, 0};  // the autoplay's last pointer position, pixels
};

}  // namespace app
