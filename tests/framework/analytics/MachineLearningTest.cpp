// The revenue prediction client on a booted framework: which experiments an
// install joins, revenue reports from the SDK's thread, the request text,
// and every way a prediction can end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "AnalyticsFixture.h"
#include "engine/platform/ScriptedHttpTransport.h"
#include "engine/platform/Url.h"
#include "engine/platform/WallClock.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/MachineLearning.h"
#include "framework/core/DevicePrefs.h"
#include "sdk/mediation/MediationSdk.h"

using namespace Brightloom;
using analyticstest::Boot;
using analyticstest::BootOptions;
using analyticstest::TempDir;

namespace {

// Percent 1 is always active (the drawn number lies below 1 but for a
// draw of exactly 1), percent 0 never.
std::string Settings(const std::string& experiments) {
    // The argument is the inside of a JSON array: one or more objects separated by commas. The
    // server address ends in a slash, and "ml_revenue" follows it directly in the posted address.
    return R"({"type": "BrightloomSettings", "PredictionServer": "https://predict.example/",
               "ExperimentElements": [)" +
           experiments + "]}";
}

// Replaces the transport for the whole process. The tests call it after the boot and its first
// frames, so the record holds only the requests they cause themselves.
std::shared_ptr<engine::ScriptedHttpTransport> Scripted(
    std::vector<engine::ScriptedHttpTransport::Rule> rules) {
    auto transport = std::make_shared<engine::ScriptedHttpTransport>(std::move(rules));
    engine::HttpTransport::Use(transport);
    return transport;
}

// The "data" object of a recorded form post.
engine::Json DataOf(const engine::ScriptedHttpTransport::Record& record) {
    // A post without a "data" field gives a null value, whose key list is empty, so the comparison
    // of keys fails instead of the helper.
    for (auto& [name, value] : engine::Url::ParseQuery(record.request.body))
        if (name == "data") return engine::Json::parse(value);
    return nullptr;
}

// The JSON type keeps insertion order, so comparing this list also checks the order in which the
// client writes its fields.
std::vector<std::string> Keys(const engine::Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The client exists even without experiments, but it stores no install mark and leaves the
// mediation events without a listener.
TEST(MachineLearning, WithoutExperimentsNothingIsEnrolledOrWatched) {
    auto h = Boot();
    h->Step(3);
    EXPECT_TRUE(MachineLearning::_instance);
    EXPECT_FALSE(DevicePrefs::HasKey("ML_NEW_INSTALL"));
    EXPECT_TRUE(sdk::MediationSdk::interstitial.onRevenuePaid.Empty());
    EXPECT_TRUE(MachineLearning::GetExperimentParameters()->empty());
}

TEST(MachineLearning, AnInstallJoinsOnlyTheExperimentsOfItsFirstRun) {
    TempDir device;
    {
        BootOptions options;
        options.deviceDir = device.path;
        options.settings = Settings(R"({"ExperimentID": "A", "Percent": 1},
                                       {"ExperimentID": "B", "Percent": 0})");
        auto h = Boot(options);
        h->Step(3);
        // Enrolled and active are separate states. Both experiments are stored with the install,
        // but only A, at 1, is active; B, at 0, is remembered and stays out of the parameters.
        EXPECT_EQ(DevicePrefs::GetInt("experiment_A", 0), 1);
        EXPECT_EQ(DevicePrefs::GetInt("experiment_B", 0), 1);
        EXPECT_TRUE(MachineLearning::IsExperimentActive("A"));
        EXPECT_FALSE(MachineLearning::IsExperimentActive("B"));
        EXPECT_EQ(*MachineLearning::GetExperimentParameters(),
                  ParameterMap({{"experiment_A", true}}));
        // Only an active experiment makes the client watch revenue.
        EXPECT_FALSE(sdk::MediationSdk::interstitial.onRevenuePaid.Empty());
    }
    // The second run on the same device adds C, which would be active if it were joined. The
    // install is no longer new, so C is neither stored nor listed, and only A and B come back.
    BootOptions later;
    later.deviceDir = device.path;
    later.settings = Settings(R"({"ExperimentID": "A", "Percent": 1},
                                 {"ExperimentID": "B", "Percent": 0},
                                 {"ExperimentID": "C", "Percent": 1})");
    auto h = Boot(later);
    h->Step(3);
    ASSERT_EQ(MachineLearning::Experiments.size(), 2u);
    EXPECT_FALSE(DevicePrefs::HasKey("experiment_C"));
    EXPECT_FALSE(MachineLearning::IsExperimentActive("C"));
    // Every event carries the active experiment.
    Analytics::LogEvent("probe");
    h->Step();
    auto events = analyticstest::PluginEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["type"], "probe");
    EXPECT_EQ(events.back()["experiment_A"], true);
    EXPECT_FALSE(events.back().contains("experiment_B"));
}

TEST(MachineLearning, RevenueFromTheSdkThreadIsReportedNextFrameInArrivalOrder) {
    BootOptions options;
    options.settings = Settings(R"({"ExperimentID": "A", "Percent": 1})");
    auto h = Boot(options);
    h->Step(3);
    auto transport = Scripted({{"https://predict.example/ml_revenue", "POST"}});
    std::thread sdkThread([] {
        sdk::AdInfo info;
        info.revenue = 0.25;
        sdk::MediationSdk::rewarded.onRevenuePaid.Raise("unit", info);
        info.revenue = 0.5;
        sdk::MediationSdk::banner.onRevenuePaid.Raise("unit", info);
        info.revenue = std::numeric_limits<double>::quiet_NaN();
        sdk::MediationSdk::interstitial.onRevenuePaid.Raise("unit", info);
    });
    // Joining first makes sure all three reports have arrived. The request list must still be
    // empty then: the SDK's thread only hands the reports over, and the posts go out on the next
    // frame.
    sdkThread.join();
    EXPECT_TRUE(transport->Requests().empty());
    h->Step();
    auto requests = transport->Requests();
    // Three reports give two posts, because the one that is not a number is skipped with a log
    // line. The ad type comes from the event that was raised, since the unit name is the same for
    // all.
    ASSERT_EQ(requests.size(), 2u);
    auto first = DataOf(requests[0]), second = DataOf(requests[1]);
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"udid", "app_id", "version", "sid", "time",
                                                     "os", "ad_type", "revenue"}));
    EXPECT_EQ(first["ad_type"], "rewarded");
    EXPECT_EQ(first["revenue"], 0.25);
    EXPECT_EQ(first["sid"], Analytics::SESSION_ID);
    EXPECT_EQ(second["ad_type"], "banner");
    EXPECT_TRUE(h->Logs().Contains("MachineLearning:OnAdRevenue:skipped:interstitial"));
}

TEST(MachineLearning, RequestCarriesWholeMillisecondsAndOnlyFeatureValues) {
    auto h = Boot();
    h->Step(3);
    // A double cannot hold .123 exactly, so cutting off the product with 1000 could lose a
    // millisecond. The request has to carry 1766484000123 as an integer.
    engine::WallClock::SetNow(1766484000.123);
    enum class Tier { Low, High };
    // Four of the seven features are sent: the integer, the double, the flag and the string. The
    // null, the JSON node and the infinite value are left out, and the experiment id follows the
    // features that remain.
    ParameterMap features({{"level", 3},
                           {"spent", 2.5},
                           {"payer", true},
                           {"country", "DE"},
                           {"nothing", nullptr},
                           {"node", ParameterValue::Json(engine::Json::array())},
                           {"bad", std::numeric_limits<double>::infinity()}});
    auto request = engine::Json::parse(MachineLearning::RequestText(features, "exp_a"));
    EXPECT_TRUE(request["time"].is_number_integer());
    EXPECT_EQ(request["time"], 1766484000123);
    EXPECT_EQ(Keys(request),
              (std::vector<std::string>{"udid", "app_id", "version", "sid", "time", "os", "level",
                                        "spent", "payer", "country", "experiment_id"}));
    // Both searches must land on the same spot, which holds only if "3" is followed directly by
    // the comma. Written as 3.0, the first search would find nothing. The key check above rules
    // out that both fail.
    EXPECT_EQ(request.dump().find("\"level\":3,"), request.dump().find("\"level\""))
        << "whole numbers without a fraction";
    EXPECT_EQ(request["os"], "android");
    EXPECT_EQ(request["experiment_id"], "exp_a");
}

TEST(MachineLearning, EveryFailureOfAPredictionEndsInFalseAndZero) {
    BootOptions options;
    // Percent 0 leaves the experiment inactive but enrolled, and enrolment is all a prediction
    // asks for.
    options.settings = Settings(R"({"ExperimentID": "exp", "Percent": 0})");
    auto h = Boot(options);
    h->Step(3);
    struct Case {
        const char* name;
        engine::ScriptedHttpTransport::Rule rule;
        bool success;
        int prediction;
    };
    using Failure = engine::ScriptedHttpTransport::Failure;
    // The HTTP 500, oversized and late answers all carry a valid prediction of 1, so status, size
    // or time alone must refuse them. 2147483648 and -2147483649 lie one step outside the 32-bit
    // range on either side. A missing "err" counts as no error, but one that is not a flag spoils
    // the answer.
    const Case cases[] = {
        {"numeric string", {.body = R"({"err":false,"prediction":"1"})"}, true, 1},
        {"number, no err", {.body = R"({"prediction":-7})"}, true, -7},
        {"server error flag", {.body = R"({"err":true,"prediction":1})"}, false, 0},
        {"not JSON", {.body = "x"}, false, 0},
        {"no prediction", {.body = R"({"err":false})"}, false, 0},
        {"not whole", {.body = R"({"prediction":"1.5"})"}, false, 0},
        {"past int32", {.body = R"({"prediction":2147483648})"}, false, 0},
        {"past int32 as text", {.body = R"({"prediction":"-2147483649"})"}, false, 0},
        {"err not a flag", {.body = R"({"err":"no","prediction":1})"}, false, 0},
        {"HTTP 500", {.status = 500, .body = R"({"prediction":1})"}, false, 0},
        {"refused", {.failure = Failure::Refused}, false, 0},
        {"oversized",
         {.body = R"({"prediction":1,"pad":")" + std::string(70 * 1024, 'p') + "\"}"},
         false,
         0},
        {"no answer in time", {.body = R"({"prediction":1})", .latency = 30}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted({c.rule});
        std::vector<std::pair<bool, int>> answers;
        MachineLearning::PredictBooleanWithExperiment("exp", ParameterMap::New({{"level", 2}}),
                                                      [&](bool ok, int p) {
                                                          answers.push_back({ok, p});
                                                      });
        // Runs one second past the client's timeout, so the request has ended in every case before
        // the local list of answers goes away. Exactly one answer also rules out a second call
        // after the timeout.
        h->StepSeconds(MachineLearning::kTimeoutSeconds + 1);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], std::make_pair(c.success, c.prediction));
    }
}

TEST(MachineLearning, AnExperimentNotEnrolledAnswersAtOnce) {
    auto h = Boot();
    h->Step(3);
    auto transport = Scripted({});
    std::vector<std::pair<bool, int>> answers;
    // The callback runs inside this call, as no frame passes before the check, and nothing is
    // sent. A caller has to be ready for an answer before the function returns. Null features are
    // accepted on this path.
    MachineLearning::PredictBooleanWithExperiment("unknown", nullptr, [&](bool ok, int p) {
        answers.push_back({ok, p});
    });
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_TRUE(h->Logs().Contains("Experiment not found"));
    EXPECT_TRUE(transport->Requests().empty());
}

}  // namespace
