// The program's --profile option: a headless run writes a trace a tracing
// viewer opens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"

using apptest::DemoRun;
using apptest::ProgramRun;

// Profiles short runs of the demo scene, counting the complete events (phase X) named "frame" in
// the parsed trace, and checks that a trace that cannot be written ends in exit code 1.
TEST(ProfileRun, AHeadlessRunWritesATraceOfEveryFrame) {
    ProgramRun p;
    auto r = p.Run(DemoRun({"--seconds", "1", "--profile", "t.json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json trace = nlohmann::json::parse(p.Read("t.json"));
    size_t frames = 0;
    for (const auto& e : trace.at("traceEvents"))
        if (e.at("ph") == "X" && e.at("name") == "frame") ++frames;
    // One second at 60 frames per second.
    EXPECT_EQ(frames, 60u);
}

TEST(ProfileRun, AnUnwritableProfileFailsTheRun) {
    ProgramRun p;
    auto r = p.Run(DemoRun({"--frames", "2", "--profile", "no/such/folder/t.json"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("arvelle: cannot write the profile"), std::string::npos) << r.err;
}
