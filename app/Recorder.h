// Writes a run's input down as an input script (`--record FILE`), so that
// playing it back with `--script FILE` and the same seed repeats the run. It
// hears three sources: the actions the program performs itself (an input
// script's, the autoplay's), recorded as performed; the raw pointer and key
// changes of a window (through engine::Input's observer); and the window's
// pause and focus changes. Times are the unscaled time of the frame the
// input reached. Several inputs before one frame get distinct times between
// the previous frame's and this one's, so that a script keeps its strictly
// increasing times and replays them all before the same frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/base/ScopedConnection.h"
#include "engine/input/Input.h"

namespace app {

class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts listening to the window's input; call once the engine runs.
    void Attach();
    void Detach();

    // Before each frame, with the unscaled time the next frame starts from.
    void BeginFrame(double now);
    // Performs an action of the program's own and records it; the raw
    // changes it causes are not recorded a second time.
    void Perform(const InputScript::Action& action, engine::Vector2& pointer);
    // For InputScript::PlayUntil: records each scripted action as it runs.
    void Wrap(const InputScript::Action& action, const std::function<void()>& perform);

    // The actions recorded before earlier frames, times settled.
    std::vector<InputScript::Action> Actions() const;
    // The run ended at `end`: a closing quit, then the file. False with
    // `error` set when it cannot be written.
    bool Write(const std::string& file, double end, std::string& error);

private:
    void Record(InputScript::Action action);
    void OnRawChange(const engine::Input::Change& change);
    void Settle();

    std::vector<InputScript::Action> actions_;  // times settled
    std::vector<InputScript::Action> batch_;    // before the frame of frameTime_
    double frameTime_ = 0;
    double previousFrameTime_ = -1;
    bool performing_ = false;
    bool held_ = false;  // the pointer is down, as recorded
    bool attached_ = false;
    std::vector<engine::ScopedConnection> connections_;
};

}  // namespace app
