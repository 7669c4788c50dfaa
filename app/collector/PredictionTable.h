// The collector's stand-in for the prediction service: a small table of
// scripted answers, read from a JSON file, that "/ml_features" requests are
// matched against. The file:
//
//   { "rules": [ { "experiment_id": "exp_a", "features": { "level": 3 },
//                  "status": 200, "response": { "err": false, "prediction": 1 } },
//                { "experiment_id": "exp_b", "body": "x", "delaySeconds": 2 } ],
//     "otherwise": { "response": { "err": true } } }
//
// A rule matches a request when its "experiment_id" (if given) equals the
// request's and every member of its "features" (if given) is present in the
// request with an equal value. The first matching rule answers; "otherwise"
// (default: {"err":true}) answers the rest. An answer is "response" written
// as JSON or "body" sent as it stands, with "status" (default 200), after
// "delaySeconds" (default 0, at most 30).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace collector {

struct PredictionAnswer {
    int status = 200;
    std::string body = R"({"err":true})";
    double delaySeconds = 0;
};

class PredictionTable {
public:
    // Throws std::runtime_error naming the file and what is wrong.
    static PredictionTable FromFile(const std::string& path);
    static PredictionTable FromJson(const nlohmann::json& table, const std::string& origin = "");

    PredictionAnswer Answer(const nlohmann::json& request) const;

private:
    struct Rule {
        std::string experimentId;  // empty: any
        nlohmann::json features = nlohmann::json::object();
        PredictionAnswer answer;
    };
    std::vector<Rule> rules_;
    PredictionAnswer otherwise_;
};

}  // namespace collector
