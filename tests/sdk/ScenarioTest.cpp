// The scenario file: every key optional with the defaults of a plain run;
// an unknown key or a bad value is an error naming the file and the key.
#include "SdkFixture.h"
#include "engine/base/DataError.h"

using namespace sdk;

// These tests follow a scenario from plain construction, through Scenario::Parse, to LoadText and
// LoadFile, which work on the shared Scenario::Current(). The first two read values, the third
// reads the DataError thrown for each bad text, and the last checks that failed loads leave the
// current scenario alone. Parse hands its result back, so its tests need no engine harness.
TEST(Scenario, DefaultsFillEveryAdAfterHalfASecondWithASmallRevenue) {
    const Scenario s;
    for (AdKind kind : kAdKinds) {
        SCOPED_TRACE(AdKindName(kind));
        EXPECT_TRUE(s.Ad(kind).fill);
        EXPECT_DOUBLE_EQ(s.Ad(kind).loadLatency, 0.5);
        // Only a range is pinned, strictly between 0 and 0.01, so the exact default can change
        // inside it.
        EXPECT_GT(s.Ad(kind).revenue, 0);
        EXPECT_LT(s.Ad(kind).revenue, 0.01);
        EXPECT_TRUE(s.Ad(kind).displayFailure.empty());
    }
}

TEST(Scenario, KeysSetTheirValuesAndLeaveTheRestAtTheDefaults) {
    Scenario s = Scenario::Parse(R"({
        "mediation": {"rewarded": {"fill": false, "errorCode": "NoNetwork", "loadLatency": 2},
                      "variables": {"ab_group": "B"}},
        "publisher": {"autoStart": true, "pacing": 30},
        "attribution": {"attribution": {"network": "Campaign", "campaign": "winter"}},
        "plugin": {"advertisingId": "ad-id"}, "tracking": {"authorized": false}})",
                                 "s.json");
    EXPECT_FALSE(s.Ad(AdKind::Rewarded).fill);
    EXPECT_EQ(s.Ad(AdKind::Rewarded).errorCode, "NoNetwork");
    EXPECT_DOUBLE_EQ(s.Ad(AdKind::Rewarded).loadLatency, 2);
    // The mediation object is present but does not mention this kind, so its fill stays true.
    EXPECT_TRUE(s.Ad(AdKind::Interstitial).fill);
    EXPECT_EQ(s.mediation.variables.at("ab_group"), "B");
    EXPECT_TRUE(s.publisher.autoStart);
    EXPECT_DOUBLE_EQ(s.publisher.pacing, 30);
    EXPECT_EQ(s.attribution.attribution.network, "Campaign");
    EXPECT_EQ(s.attribution.attribution.campaign, "winter");
    // Defaults merge key by key, not object by object: the inner attribution object sets network
    // and campaign, and the missing trackerName still reads Organic.
    EXPECT_EQ(s.attribution.attribution.trackerName, "Organic");
    EXPECT_EQ(s.plugin.advertisingId, "ad-id");
    EXPECT_FALSE(s.tracking.authorized);
}

TEST(Scenario, ErrorsNameTheFileAndTheKey) {
    // The where field is the full slash-separated path down to the offending key, compared
    // exactly; message need only occur somewhere in the detail.
    struct Case {
        const char* text;
        const char* where;
        const char* message;
    };
    // An error in the root value has an empty path, while text that breaks off reports the path
    // reached so far, here /mediation.
    const Case cases[] = {
        {R"({"mediaton": {}})", "/mediaton",
         "unknown key \"mediaton\"; expected one of mediation, "},
        {R"({"mediation": {"interstitial": {"fil": true}}})", "/mediation/interstitial/fil",
         "unknown key \"fil\""},
        {R"({"mediation": {"offerwall": {}}})", "/mediation/offerwall",
         "unknown key \"offerwall\""},
        {R"({"attribution": {"attribution": {"partner": "x"}}})",
         "/attribution/attribution/partner", "unknown key \"partner\""},
        {R"({"mediation": {"interstitial": {"fill": "yes"}}})", "/mediation/interstitial/fill",
         "expected true or false"},
        {R"({"mediation": {"rewarded": {"loadLatency": -1}}})", "/mediation/rewarded/loadLatency",
         "expected seconds of 0 or more"},
        {R"({"mediation": {"rewarded": {"failFirst": 1.5}}})", "/mediation/rewarded/failFirst",
         "expected a whole number"},
        {R"({"mediation": {"banner": {"errorCode": "Oops"}}})", "/mediation/banner/errorCode",
         "expected one of Unspecified, NoFill"},
        {R"({"mediation": {"consentDialogState": "Maybe"}})", "/mediation/consentDialogState",
         "expected one of Applies, DoesNotApply, Unknown"},
        {R"({"mediation": {"variables": {"a": 1}}})", "/mediation/variables/a",
         "expected a string"},
        {R"({"publisher": []})", "/publisher", "expected an object"},
        {R"([])", "", "expected an object"},
        {R"({"mediation": )", "/mediation", "malformed JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Scenario::Parse(c.text, "bad.json");
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.File(), "bad.json");
            EXPECT_EQ(e.Where(), c.where);
            EXPECT_NE(e.Detail().find(c.message), std::string::npos) << e.Detail();
        }
    }
}

TEST(Scenario, ABadFileLeavesTheScenarioInForce) {
    engine::Harness h;
    Scenario::LoadText(R"({"tracking": {"authorized": false}})", "good.json");
    // The misspelt key carries true while the scenario in force says false, so a load that applied
    // anything before failing would show up in the next check.
    EXPECT_THROW(Scenario::LoadText(R"({"tracking": {"authorised": true}})", "bad.json"),
                 engine::DataError);
    EXPECT_FALSE(Scenario::Current().tracking.authorized);
    // A file that cannot be found gives the same exception type as bad content, so a caller needs
    // one handler for both.
    EXPECT_THROW(Scenario::LoadFile(h.Root() + "/missing.json"), engine::DataError);
}
