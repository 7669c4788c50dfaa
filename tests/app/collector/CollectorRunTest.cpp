// Two runs of the game pointed at the collector, the second three days
// after the first: the collector's database holds the install, A/B start, session,
// level and retention events with every standard field, as the analytics
// plugin's journal does; and a prediction asked of the collector comes back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "../ProgramRun.h"
#include "app/collector/CollectorServer.h"
#include "engine/harness/Harness.h"
#include "engine/harness/LoopbackHttp.h"
#include "engine/platform/CurlHttpTransport.h"
#include "engine/platform/HttpTransport.h"
#include "framework/analytics/MachineLearning.h"
#include "framework/analytics/ServerAddress.h"
#include "framework/core/ExtTask.h"

namespace {

using apptest::ProgramRun;
using collector::CollectorServer;
using collector::CollectorStore;
using collector::PredictionTable;
using nlohmann::json;

// Presence is what the loop below checks with these names, so a null value would pass; sid and
// udid are also compared with the stored columns.
const char* kStandardFields[] = {"api",     "event_id", "time", "sid", "last_interaction", "app_id",
                                 "version", "udid",     "iid",  "os",  "os_version"};

TEST(CollectorRun, TwoRunsThreeDaysApartLeaveTheirEventsInTheDatabase) {
    ProgramRun p;
    CollectorStore store(p.Dir() + "/collector.db");
    CollectorServer server(store, PredictionTable{});
    // Port 0 lets the system pick a free port, so the address can be built only after Start has
    // bound one.
    server.Start(0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
    // Answer the first run's consent screen, then start a level.
    p.Write("play.json",
            R"([{"at": 1, "action": "click", "path": "DataCanvas/Panel/Window/Page1/Accept"},
                             {"at": 2, "action": "click", "path": "Canvas/SafeArea/StartScreen/TapArea"}])");
    // The two clocks are exactly 72 hours apart, which is where the retention_day of 3 comes from.
    // Both runs share one data and one cache folder, so the second continues the first's install:
    // one install event, but two session starts.
    for (const char* clock : {"2026-12-23T10:00:00", "2026-12-26T10:00:00"}) {
        auto r = p.Run({"--headless", "--collector", url, "--clock", clock, "--seconds", "20",
                        "--data-dir", "data", "--cache-dir", "cache", "--script", "play.json"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // A multiset keeps repeats, so count(type) gives the number of events of a type and not just
    // whether it occurred.
    std::multiset<std::string> stored;
    for (const auto& e : store.LatestEvents(1000)) {
        stored.insert(e.type);
        auto event = json::parse(e.json);
        for (const char* field : kStandardFields)
            EXPECT_TRUE(event.contains(field)) << e.type << " lacks " << field;
        // The store keeps session and device apart from the event text; they must agree with the
        // sid and udid inside it.
        EXPECT_EQ(e.session, event["sid"]);
        EXPECT_EQ(e.device, event["udid"]);
    }
    EXPECT_EQ(stored.count("install"), 1u);
    EXPECT_EQ(stored.count("ab_start"), 1u) << "the shipped test starts once per device";
    EXPECT_EQ(stored.count("session_start"), 2u);
    EXPECT_EQ(stored.count("level_start"), 2u);
    EXPECT_EQ(stored.count("retention"), 1u);
    auto retention = store.LatestEvents(1, "retention");
    ASSERT_EQ(retention.size(), 1u);
    EXPECT_EQ(json::parse(retention[0].json)["retention_day"], 3);

    // The plugin's journal holds the same events.
    std::multiset<std::string> journalled;
    std::ifstream journal(p.Dir() + "/cache/sdk/plugin.jsonl");
    for (std::string line; std::getline(journal, line);) {
        // With exceptions turned off, a line that does not parse yields a discarded value, which
        // is not an object and is skipped by the next check.
        auto entry = json::parse(line, nullptr, false);
        if (!entry.is_object() || !entry.contains("args")) continue;
        // The event is found by its shape, an object with a type member, whatever the argument is
        // called. Other arguments of the journalled call are passed over.
        for (auto& [key, value] : entry["args"].items())
            if (value.is_object() && value.contains("type"))
                journalled.insert(value["type"].get<std::string>());
    }
    // Comparing counts and not mere presence also catches an event that was journalled once but
    // delivered twice, or journalled and lost on the way.
    for (const char* type : {"install", "ab_start", "session_start", "level_start", "retention"})
        EXPECT_EQ(journalled.count(type), stored.count(type)) << type;
}

// Here the game's prediction code runs inside the test process, stepped by the harness, while its
// requests go over loopback HTTP to a server in the same process.
TEST(CollectorRun, APredictionRoundTripsThroughTheCollector) {
    CollectorStore store(":memory:");
    CollectorServer server(store, PredictionTable::FromJson(json::parse(R"({"rules": [
        {"experiment_id": "exp", "features": {"level": 3},
         "response": {"err": false, "prediction": "1"}}]})")));
    server.Start(0);
    // The address is static state that outlives the objects of this test, hence the second
    // SetCollector call at the end.
    Brightloom::ServerAddress::SetCollector("http://127.0.0.1:" + std::to_string(server.Port()));
    engine::Harness h;
    engine::HttpTransport::Use(std::make_shared<engine::CurlHttpTransport>());
    Brightloom::ExtTask::Skip(Brightloom::MachineLearning::InitAfterSceneLoad({}));
    // Enrolled (not necessarily active): enough to be asked about.
    Brightloom::MachineLearning::Experiments.emplace_back("exp", 0.0f);
    struct Case {
        int level;
        std::pair<bool, int> answer;
    };
    // Level 3 meets the rule's feature, and its prediction, the string "1", arrives as the number
    // 1 with ok true. Level 4 matches no rule, so the error answer arrives as false and 0.
    for (const Case& c : {Case{3, {true, 1}}, Case{4, {false, 0}}}) {
        std::vector<std::pair<bool, int>> answers;
        Brightloom::MachineLearning::PredictBooleanWithExperiment(
            "exp", Brightloom::ParameterMap::New({{"level", c.level}}),
            [&](bool ok, int prediction) {
                answers.push_back({ok, prediction});
            });
        // The callback writes to a local vector by reference, so the pass must not end before the
        // answer is in.
        ASSERT_TRUE(engine::StepUntil(
            h, [&] { return !answers.empty(); }, 20));
        EXPECT_EQ(answers[0], c.answer) << c.level;
    }
    auto requests = store.Requests("/ml_features");
    // Requests come back oldest first, unlike LatestEvents, so index 0 is the level 3 question.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].experimentId, "exp");
    EXPECT_EQ(json::parse(requests[0].json)["level"], 3);
    Brightloom::ServerAddress::SetCollector("");
}

}  // namespace
