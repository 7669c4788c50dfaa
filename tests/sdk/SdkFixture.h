// A headless engine with the SDK stand-ins, and the journal read back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "sdk/SdkRuntime.h"
#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"

namespace sdktest {

inline std::vector<sdk::Json> JournalOf(const std::string& sdkName) {
    std::vector<sdk::Json> lines;
    std::ifstream in(sdk::Journal::PathOf(sdkName));
    for (std::string line; std::getline(in, line);) lines.push_back(sdk::Json::parse(line));
    return lines;
}

// The calls and callbacks journalled so far, by name.
inline std::vector<std::string> NamesOf(const std::string& sdkName) {
    std::vector<std::string> names;
    for (auto& line : JournalOf(sdkName)) names.push_back(line["call"].get<std::string>());
    return names;
}

// Only the callbacks ("on..." names).
inline std::vector<std::string> CallbacksOf(const std::string& sdkName) {
    std::vector<std::string> names;
    for (auto& n : NamesOf(sdkName))
        if (n.rfind("on", 0) == 0) names.push_back(n);
    return names;
}

// Steps frames until `seconds` of unscaled time have passed in all.
inline void StepTo(engine::Harness& h, double seconds) {
    while (engine::Time::unscaledTime < seconds - 1e-6) h.Step();
}

inline void LoadScenario(const std::string& json) {
    sdk::Scenario::LoadText(json, "scenario.json");
}

class SdkTest : public ::testing::Test {
protected:
    explicit SdkTest(double frameTime = 0.1) : h({.frameTime = frameTime}) {}
    void Scenario(const std::string& json) { LoadScenario(json); }
    void StepTo(double seconds) { sdktest::StepTo(h, seconds); }

    engine::Harness h;
};

}  // namespace sdktest
