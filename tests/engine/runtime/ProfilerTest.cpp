/*
 * Runs a few frames under each profiler mode and checks what was recorded. A component that opts
 * into timing gives the profiler a user type to measure besides the engine's phases. The trace
 * test writes a file, reads it back as spans grouped by frame and compares their times; the
 * statistics test asks the profiler directly. The mode has to be set before the steps that are to
 * be recorded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Profiler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    // Opts the type into timing under this name, by which the tests look up its spans and
    // statistics.
    Spinner() { ProfileHooksAs("Spinner"); }

protected:
    void Update() override { ++turns; }

public:
    int turns = 0;
};

struct Span {
    std::string name;
    double begin = 0, end = 0;
};

// The X events of a trace file, grouped by the frame they were filed under.
std::map<uint64_t, std::vector<Span>> SpansByFrame(const std::string& path) {
    std::ifstream in(path);
    nlohmann::json trace = nlohmann::json::parse(in);  // throws if not JSON
    std::map<uint64_t, std::vector<Span>> frames;
    for (const auto& e : trace.at("traceEvents")) {
        // Only X events become spans, as both ts and dur are needed to work out the end.
        if (e.at("ph") != "X") continue;
        double ts = e.at("ts").get<double>();
        frames[e.at("args").at("frame").get<uint64_t>()].push_back(
            {e.at("name").get<std::string>(), ts, ts + e.at("dur").get<double>()});
    }
    return frames;
}

// Returns the first span of that name, or null. The pointer reaches into the given vector, so it
// holds only while that vector is neither changed nor destroyed.
const Span* Find(const std::vector<Span>& spans, const std::string& name) {
    for (const Span& s : spans)
        if (s.name == name) return &s;
    return nullptr;
}

// Shared end points count as inside, so a phase may begin at the very time its frame does.
bool Inside(const Span& inner, const Span& outer) {
    return inner.begin >= outer.begin && inner.end <= outer.end;
}

}  // namespace

TEST(Profiler, TraceIsJsonWithThePhasesOfEveryFrameNestedInFrameOrder) {
    Harness h;
    auto& spinner = SceneObject::Create("S").AddComponent<Spinner>();
    Profiler::SetMode(Profiler::Mode::Trace);
    h.Step(4);
    const std::string path = h.Root() + "/trace.json";
    ASSERT_TRUE(Profiler::WriteTrace(path));
    auto frames = SpansByFrame(path);

    const std::vector<std::string> phases = {"input",       "start pass",  "fixed steps",
                                             "update",      "routines",    "tweens",
                                             "queue drain", "late update", "end of frame"};
    ASSERT_EQ(frames.size(), 4u);
    bool sawFixedUpdate = false;
    for (auto& [frame, spans] : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Span* whole = Find(spans, "frame");
        ASSERT_NE(whole, nullptr);
        // Starts at the frame's own begin and then moves to each phase's end, so phases may leave
        // gaps but must not overlap or swap places.
        double previousEnd = whole->begin;
        for (const std::string& name : phases) {
            const Span* phase = Find(spans, name);
            ASSERT_NE(phase, nullptr) << name;
            EXPECT_TRUE(Inside(*phase, *whole)) << name;
            EXPECT_GE(phase->begin, previousEnd) << name << " starts after the phase before it";
            previousEnd = phase->end;
        }
        // Cannot be null here, since the loop above has already asserted that each phase exists.
        const Span* update = Find(spans, "update");
        bool timed = false;
        for (const Span& s : spans) timed |= s.name == "Spinner" && Inside(s, *update);
        EXPECT_TRUE(timed) << "an opted-in type is timed within the update phase";
        // A single frame may hold no fixed step, so its absence is accepted here and the flag asks
        // for at least one over the whole run.
        if (const Span* step = Find(spans, "fixed update")) {
            sawFixedUpdate = true;
            EXPECT_TRUE(Inside(*step, *Find(spans, "fixed steps")));
        }
    }
    EXPECT_TRUE(sawFixedUpdate) << "four frames of 1/60 s hold fixed steps";
    EXPECT_EQ(spinner.turns, 4);
}

TEST(Profiler, OffRecordsNothingAndStatsKeepTheLastSecondOnly) {
    struct Case {
        Profiler::Mode mode;
        bool spans;
        bool stats;
    };
    for (const Case& c :
         {Case{Profiler::Mode::Off, false, false}, Case{Profiler::Mode::Stats, false, true},
          Case{Profiler::Mode::Trace, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Harness h;
        SceneObject::Create("S").AddComponent<Spinner>();
        SceneObject::Create("T").AddComponent<Spinner>();  // timed twice a frame
        Profiler::SetMode(c.mode);
        h.Step(5);
        EXPECT_EQ(Profiler::SpanCount() > 0, c.spans);
        auto last = Profiler::LastSecond();
        EXPECT_EQ(!last.empty(), c.stats);
        // An empty list ends the case here, because front() must not be called on it.
        if (!c.stats) continue;
        EXPECT_EQ(last.front().name, "input") << "phases come in the order they first ended";
        for (const auto& phase : last) {
            if (phase.name == "update") {
                EXPECT_EQ(phase.calls, 5u) << phase.name;
                EXPECT_EQ(phase.frames, 5u) << phase.name;
            }
            // Two spinners over five frames give 2 * 5 = 10 calls, yet the frame count stays at 5.
            if (phase.name == "Spinner") {
                EXPECT_GE(phase.calls, 10u) << "both updates of every frame";
                EXPECT_EQ(phase.frames, 5u) << "both calls of a frame count as one frame";
            }
            // Per frame it ran in: the mean of five frames, the longest one.
            EXPECT_LE(phase.frames, 5u) << phase.name;
            // The mean divides by frames, not calls: 10 calls in 5 frames that take 1 ms in all
            // give 0.2 ms, not 0.1 ms.
            EXPECT_NEAR(phase.meanMilliseconds * phase.frames, phase.milliseconds, 1e-9)
                << phase.name;
            EXPECT_GE(phase.maxMilliseconds, phase.meanMilliseconds) << phase.name;
            EXPECT_LE(phase.maxMilliseconds, phase.milliseconds) << phase.name;
        }
    }
}

TEST(Profiler, AnUnwritableTraceFileIsReported) {
    Harness h;
    Profiler::SetMode(Profiler::Mode::Trace);
    h.Step();
    std::string error;
    // The test never creates the missing directory, so the file cannot be opened, and the error
    // has to name the path.
    EXPECT_FALSE(Profiler::WriteTrace(h.Root() + "/missing/trace.json", &error));
    EXPECT_NE(error.find("missing/trace.json"), std::string::npos) << error;
}
