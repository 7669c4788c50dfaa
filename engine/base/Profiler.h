// Where a frame's time goes. The frame loop marks its phases (input, start
// pass, fixed steps, physics, triggers, update, routines, tweens, queue drain,
// late update, render, end of frame) with scoped timers, and so may any
// component type that opts in (Behaviour::ProfileHooksAs). Off by default:
// a timer then costs one test of a flag.
//
//     { ProfileScope scope("physics"); world.Step(dt); }
//
// Two modes: Stats keeps the phase times of the last second for a debug
// view (LastSecond); Trace also keeps every timed span of the run, written
// by WriteTrace in the Chrome trace-event JSON format (one "X" event per
// span, microseconds, nested by time) that a browser's tracing viewer or
// Perfetto opens. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Profiler {
public:
    enum class Mode : uint8_t { Off, Stats, Trace };

    static void SetMode(Mode mode);
    static Mode GetMode() { return mode_; }
    static bool IsOn() { return mode_ != Mode::Off; }

    // The frame loop brackets each frame; spans outside a frame are kept too.
    static void BeginFrame(uint64_t frame);
    static void EndFrame();
    // Names must outlive the profiler: string literals or type names.
    static void Begin(const char* name);
    static void End();

    struct PhaseTime {
        std::string name;
        double milliseconds = 0;  // summed over the frames of the last second
        uint32_t calls = 0;
        uint32_t frames = 0;          // frames of the last second it ran in
        double meanMilliseconds = 0;  // per frame it ran in
        double maxMilliseconds = 0;   // its longest frame
    };
    // Phase times of the frames that ended within the last second of real
    // time, in the order the phases first ended (the whole "frame" last).
    // A phase timed more than once in a frame (a fixed step, a component
    // type) counts with its sum for that frame.
    static std::vector<PhaseTime> LastSecond();

    // Writes the spans kept since Trace mode began; false (with a reason)
    // when the file cannot be written.
    static bool WriteTrace(const std::string& path, std::string* error = nullptr);
    static size_t SpanCount();
    static void Reset();

private:
    static inline Mode mode_ = Mode::Off;
};

// Times the enclosing block under `name` while the profiler is on; a null
// name times nothing.
class ProfileScope {
public:
    explicit ProfileScope(const char* name) : on_(name && Profiler::IsOn()) {
        if (on_) Profiler::Begin(name);
    }
    ~ProfileScope() {
        if (on_) Profiler::End();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool on_;
};

}  // namespace engine
