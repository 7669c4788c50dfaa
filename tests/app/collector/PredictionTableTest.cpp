// The collector's scripted prediction answers: first matching rule, the
// fallback, and files that are refused with a reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/collector/PredictionTable.h"

namespace {

using collector::PredictionTable;
using nlohmann::json;

// Rules are tried in order, and a rule constrains only what it names. The second exp_a rule has no
// features and so catches the exp_a requests the first one lets through, while the level 9 rule
// names no experiment and answers for exp_b.
TEST(PredictionTable, FirstMatchingRuleAnswers) {
    auto table = PredictionTable::FromJson(json::parse(R"({
        "rules": [
            {"experiment_id": "exp_a", "features": {"level": 3, "payer": true},
             "response": {"err": false, "prediction": 1}},
            {"experiment_id": "exp_a", "response": {"err": false, "prediction": "0"}},
            {"features": {"level": 9}, "status": 500, "body": "down"},
            {"experiment_id": "exp_x", "body": "x", "delaySeconds": 1.5}
        ],
        "otherwise": {"response": {"err": true, "why": "no rule"}}})"));
    struct Case {
        const char* request;
        int status;
        const char* body;
        double delay;
    };
    // Status 200 and no delay are the defaults where a rule gives neither. A response is sent as
    // compact JSON, a body as the bare text. With payer false the first rule fails on one feature
    // of two, so the second answers "0". A request that is not an object matches no rule and gets
    // the "otherwise" answer.
    const Case cases[] = {
        {R"({"level": 3, "payer": true, "experiment_id": "exp_a"})", 200,
         R"({"err":false,"prediction":1})", 0},
        // 3.0 and 3 are the same JSON number.
        {R"({"level": 3.0, "payer": true, "experiment_id": "exp_a"})", 200,
         R"({"err":false,"prediction":1})", 0},
        {R"({"level": 3, "payer": false, "experiment_id": "exp_a"})", 200,
         R"({"err":false,"prediction":"0"})", 0},
        {R"({"level": 9, "experiment_id": "exp_b"})", 500, "down", 0},
        {R"({"experiment_id": "exp_x"})", 200, "x", 1.5},
        {R"({"experiment_id": "exp_b"})", 200, R"({"err":true,"why":"no rule"})", 0},
        {R"([1, 2])", 200, R"({"err":true,"why":"no rule"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        auto answer = table.Answer(json::parse(c.request));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.delaySeconds, c.delay);
    }
    // A table without rules or "otherwise" still answers, with the built-in error.
    EXPECT_EQ(PredictionTable{}.Answer(json::object()).body, R"({"err":true})");
}

TEST(PredictionTable, MalformedTablesAreRefusedWithTheReason) {
    struct Case {
        const char* table;
        const char* reason;
    };
    // Each reason begins with the path of the offending member, counting rules from 0. Misspelt
    // keys are refused and not ignored, and a delay of 99 is refused although it is a number, so
    // its range is limited as well.
    const Case cases[] = {
        {R"([])", "the table is not an object"},
        {R"({"rule": []})", "rule is not a known key"},
        {R"({"rules": {}})", "rules is not an array"},
        {R"({"rules": [{"status": 42}]})", "rules[0].status is not an HTTP status"},
        {R"({"rules": [{"body": 1}]})", "rules[0].body is not a string"},
        {R"({"rules": [{"body": "a", "response": {}}]})", "rules[0] has both response and body"},
        {R"({"rules": [{"features": [1]}]})", "rules[0].features is not an object"},
        {R"({"rules": [{"delaySeconds": 99}]})", "rules[0].delaySeconds is not a number"},
        {R"({"rules": [{"respnse": {}}]})", "rules[0].respnse is not a known key"},
        {R"({"otherwise": {"experiment_id": "a"}})", "otherwise matches everything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        try {
            // The second argument names the source and becomes the prefix of the message.
            PredictionTable::FromJson(json::parse(c.table), "answers.json");
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // A substring is enough, so a message may go on after the reason listed here.
            EXPECT_THAT(e.what(), testing::HasSubstr(std::string("answers.json: ") + c.reason));
        }
    }
    EXPECT_THROW(PredictionTable::FromFile("/nonexistent/answers.json"), std::runtime_error);
}

}  // namespace
