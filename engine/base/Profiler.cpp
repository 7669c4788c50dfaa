/*
 * Times nested blocks with a stack: Begin pushes a name and a start time, End pops the newest
 * entry and adds its duration to the current frame's sums. EndFrame copies those sums into a queue
 * of recent frames, which LastSecond merges into one entry per name. In Trace mode End also stores
 * each span for WriteTrace, up to a cap. The functions share one State without a lock, so Begin
 * and End must pair up in reverse order on one thread.
 */
#include "engine/base/Profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>

#include "engine/base/StaticState.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// One finished span, as the trace writes it.
struct Span {
    const char* name;
    int64_t beginNs;
    int64_t durationNs;
    uint64_t frame;
};

struct Open {
    const char* name;
    int64_t beginNs;
};

struct PhaseSum {
    const char* name;
    int64_t ns;
    uint32_t calls;
};

struct FrameTimes {
    int64_t endNs;
    std::vector<PhaseSum> phases;
};

// A trace of a long window run is capped; what is dropped is counted.
constexpr size_t kMaxSpans = 4'000'000;

struct State {
    // Times are nanoseconds since this point, so a reset also restarts them near zero.
    Clock::time_point origin = Clock::now();
    std::vector<Open> open;
    std::vector<Span> spans;
    size_t dropped = 0;
    uint64_t frame = 0;
    std::vector<PhaseSum> current;  // this frame's sums by phase
    std::deque<FrameTimes> recent;  // frames of about the last second
};

State& state() {
    static State s;
    return s;
}

const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { Profiler::Reset(); });

int64_t Now(const State& s) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - s.origin).count();
}

void AddToFrame(State& s, const char* name, int64_t ns) {
    // Compares addresses, not text, so a lookup costs no string work; LastSecond later joins names
    // by their text.
    for (auto& p : s.current)
        if (p.name == name) {
            p.ns += ns;
            ++p.calls;
            return;
        }
    s.current.push_back({name, ns, 1});
}

// Trace names are literals and type names; quotes and control characters
// are escaped all the same.
void WriteJsonString(std::ostream& out, const char* text) {
    out << '"';
    for (const char* p = text; *p; ++p) {
        // Unsigned, since a plain char may be negative for UTF-8 bytes, which would then pass for
        // control characters.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out << '\\' << *p;
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out << buffer;
        } else {
            out << *p;
        }
    }
    out << '"';
}

}  // namespace

void Profiler::SetMode(Mode mode) {
    auto& s = state();
    // Only entering Trace starts a new recording. Leaving it keeps the spans, so they can still be
    // written afterwards.
    if (mode == Mode::Trace && mode_ != Mode::Trace) {
        s.spans.clear();
        s.dropped = 0;
    }
    mode_ = mode;
}

void Profiler::BeginFrame(uint64_t frame) {
    if (!IsOn()) return;
    auto& s = state();
    s.frame = frame;
    // Also discards the sums of spans that ended between two frames; a trace still has them.
    s.current.clear();
    Begin("frame");
}

void Profiler::EndFrame() {
    if (!IsOn()) return;
    auto& s = state();
    // Closes "frame" before the sums are copied, so the whole frame is among its own phases.
    End();
    const int64_t now = Now(s);
    s.recent.push_back({now, s.current});
    while (!s.recent.empty() && s.recent.front().endNs < now - 1'000'000'000) s.recent.pop_front();
}

void Profiler::Begin(const char* name) {
    state().open.push_back({name, Now(state())});
}

void Profiler::End() {
    auto& s = state();
    // A ProfileScope open across a Reset still calls End, and finds the stack empty.
    if (s.open.empty()) return;
    Open o = s.open.back();
    s.open.pop_back();
    const int64_t duration = Now(s) - o.beginNs;
    // A parent's time includes its children's. Three fixed steps of 2 ms give one sum of 6 ms with
    // 3 calls.
    AddToFrame(s, o.name, duration);
    if (mode_ != Mode::Trace) return;
    if (s.spans.size() >= kMaxSpans) {
        ++s.dropped;
        return;
    }
    s.spans.push_back({o.name, o.beginNs, duration, s.frame});
}

std::vector<Profiler::PhaseTime> Profiler::LastSecond() {
    auto& s = state();
    std::vector<PhaseTime> out;
    const int64_t now = Now(s);
    for (const FrameTimes& f : s.recent) {
        // EndFrame alone trims the queue, so old frames may linger when none has ended lately.
        if (f.endNs < now - 1'000'000'000) continue;
        for (const PhaseSum& p : f.phases) {
            PhaseTime* t = nullptr;
            for (auto& existing : out)
                if (existing.name == p.name) t = &existing;
            if (!t) t = &out.emplace_back(PhaseTime{p.name, 0, 0, 0, 0, 0});
            const double ms = static_cast<double>(p.ns) / 1e6;
            t->milliseconds += ms;
            t->calls += p.calls;
            ++t->frames;
            t->maxMilliseconds = std::max(t->maxMilliseconds, ms);
        }
    }
    // An entry is created and counted in the same pass, so frames is at least 1. Phases of 2 ms
    // and 4 ms in two frames average 3 ms, however many other frames passed.
    for (PhaseTime& t : out) t.meanMilliseconds = t.milliseconds / t.frames;
    return out;
}

bool Profiler::WriteTrace(const std::string& path, std::string* error) {
    auto& s = state();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot open " + path + " for writing";
        return false;
    }
    // Spans are kept as they end, children before parents; the viewer nests
    // them by time, so their order in the file does not matter.
    out << "{\"displayTimeUnit\":\"ms\",\"otherData\":{\"droppedSpans\":" << s.dropped
        << "},\"traceEvents\":[\n";
    // This first event lets every span start with a comma, and keeps the JSON valid without spans.
    out << "{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"main\"}"
           "}";
    char number[64];
    for (const Span& span : s.spans) {
        out << ",\n{\"name\":";
        WriteJsonString(out, span.name);
        std::snprintf(number, sizeof number, "%.3f", static_cast<double>(span.beginNs) / 1e3);
        out << ",\"ph\":\"X\",\"pid\":1,\"tid\":1,\"ts\":" << number;
        std::snprintf(number, sizeof number, "%.3f", static_cast<double>(span.durationNs) / 1e3);
        out << ",\"dur\":" << number << ",\"args\":{\"frame\":" << span.frame << "}}";
    }
    out << "\n]}\n";
    // Flushed before the test, so that a failure to write buffered data is reported too.
    out.flush();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

size_t Profiler::SpanCount() {
    return state().spans.size();
}

void Profiler::Reset() {
    // The mode lives outside State and needs its own reset.
    mode_ = Mode::Off;
    state() = State{};
}

}  // namespace engine
