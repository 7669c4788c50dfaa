// The program with --sdk-scenario: a bad scenario stops it before it starts
// with one line naming the file and the key; a good one scripts the
// stand-ins, whose journals land in the cache folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ProgramRun.h"

using apptest::DemoRun;
using apptest::ProgramRun;

TEST(SdkScenarioRun, ABadScenarioNamesTheFileAndTheKey) {
    ProgramRun p;
    p.Write("ads.json", R"({"mediation": {"rewarded": {"fill": false, "lenght": 3}}})");
    auto r = p.Run(DemoRun({"--sdk-scenario", "ads.json", "--frames", "5"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("arvelle: bad SDK scenario: ads.json: /mediation/rewarded/lenght: unknown "
                         "key \"lenght\""),
              std::string::npos)
        << r.err;
    auto missing = p.Run(DemoRun({"--sdk-scenario", "none.json"}));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.json: /: cannot read the file"), std::string::npos)
        << missing.err;
}

TEST(SdkScenarioRun, ASelfStartingPublisherSdkIsJournalledInTheCacheFolder) {
    ProgramRun p;
    p.Write("publisher.json", R"({"publisher": {"autoStart": true, "initLatency": 0.25}})");
    auto r = p.Run(DemoRun({"--sdk-scenario", "publisher.json", "--seconds", "2"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> calls;
    std::istringstream lines(p.Read("cache/sdk/mediation.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        auto entry = nlohmann::json::parse(line);
        calls.push_back(entry["call"].get<std::string>());
        if (calls.size() == 1) {
            EXPECT_NEAR(entry["t"].get<double>(), 0.25, 1e-3) << line;
        }
    }
    // The publisher's SDK starts the mediation SDK and loads its interstitial
    // first; the ad units of the publisher's network follow.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"setSdkKey", "initializeSdk", "onSdkInitialized",
                                        "loadInterstitial"}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "onInterstitialLoaded"), calls.end());
    EXPECT_NE(
        p.Read("cache/sdk/publisher-analytics.jsonl").find("\"call\":\"onRemoteConfigLoaded\""),
        std::string::npos);
}
