/*
 * Loads a table of scripted answers and picks one for each request. FromFile parses the text and
 * passes it to FromJson, which checks the structure and uses ReadAnswer for the part that rules
 * and "otherwise" have in common. Mistakes are reported through Fail while loading, so a finished
 * table needs no checks when it answers. Answer only reads the table, which lets server threads
 * call it at the same time.
 */
#include "app/collector/PredictionTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace collector {

namespace {

// The limit is also written out in the error message of ReadAnswer; change both together.
constexpr double kMaxDelaySeconds = 30;

// Puts the origin in front when there is one, as in "p.json: rules[0].status is not an HTTP
// status". Being noreturn, it lets callers go on as if the check had passed.
[[noreturn]] void Fail(const std::string& origin, const std::string& what) {
    throw std::runtime_error((origin.empty() ? "" : origin + ": ") + what);
}

PredictionAnswer ReadAnswer(const nlohmann::json& entry, const std::string& origin,
                            const std::string& where) {
    if (!entry.is_object()) Fail(origin, where + " is not an object");
    // Starts from the defaults, so a key left out keeps its default value.
    PredictionAnswer answer;
    // Here and below, contains comes before [] because reading a missing key of a const JSON
    // object is undefined.
    if (entry.contains("status")) {
        const auto& status = entry["status"];
        if (!status.is_number_integer() || status.get<int>() < 100 || status.get<int>() > 599)
            Fail(origin, where + ".status is not an HTTP status");
        answer.status = status.get<int>();
    }
    // Both would set the same body, so neither is silently preferred.
    if (entry.contains("response") && entry.contains("body"))
        Fail(origin, where + " has both response and body");
    // The response is written as compact JSON, while "body" is taken as raw text and may be
    // anything, even malformed JSON for testing the game's error handling.
    if (entry.contains("response")) answer.body = entry["response"].dump();
    if (entry.contains("body")) {
        if (!entry["body"].is_string()) Fail(origin, where + ".body is not a string");
        answer.body = entry["body"].get<std::string>();
    }
    if (entry.contains("delaySeconds")) {
        const auto& delay = entry["delaySeconds"];
        // The type test comes first because get<double>() throws its own exception on a string.
        if (!delay.is_number() || delay.get<double>() < 0 || delay.get<double>() > kMaxDelaySeconds)
            Fail(origin, where + ".delaySeconds is not a number from 0 to 30");
        answer.delaySeconds = delay.get<double>();
    }
    // A misspelt key such as "delay" is an error here instead of quietly leaving the default. The
    // two matching keys are let through because FromJson reads them.
    for (const auto& [key, value] : entry.items()) {
        if (key != "experiment_id" && key != "features" && key != "status" && key != "response" &&
            key != "body" && key != "delaySeconds")
            Fail(origin, where + "." + key + " is not a known key");
    }
    return answer;
}

}  // namespace

PredictionTable PredictionTable::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    auto table = nlohmann::json::parse(text.str(), nullptr, false);
    // Only a syntax error is discarded; a file holding just null parses, and FromJson then refuses
    // it.
    if (table.is_discarded()) Fail(path, "is not JSON");
    return FromJson(table, path);
}

PredictionTable PredictionTable::FromJson(const nlohmann::json& table, const std::string& origin) {
    if (!table.is_object()) Fail(origin, "the table is not an object");
    PredictionTable result;
    for (const auto& [key, value] : table.items()) {
        if (key != "rules" && key != "otherwise") Fail(origin, key + " is not a known key");
    }
    if (table.contains("rules")) {
        if (!table["rules"].is_array()) Fail(origin, "rules is not an array");
        for (size_t i = 0; i < table["rules"].size(); ++i) {
            const auto& entry = table["rules"][i];
            std::string where = "rules[" + std::to_string(i) + "]";
            Rule rule;
            // Goes first because it also checks that entry is an object, which the lookups below
            // rely on.
            rule.answer = ReadAnswer(entry, origin, where);
            if (entry.contains("experiment_id")) {
                if (!entry["experiment_id"].is_string())
                    Fail(origin, where + ".experiment_id is not a string");
                rule.experimentId = entry["experiment_id"].get<std::string>();
            }
            if (entry.contains("features")) {
                if (!entry["features"].is_object())
                    Fail(origin, where + ".features is not an object");
                rule.features = entry["features"];
            }
            // File order is kept, and it decides which rule wins, so specific rules belong before
            // general ones.
            result.rules_.push_back(std::move(rule));
        }
    }
    if (table.contains("otherwise")) {
        const auto& otherwise = table["otherwise"];
        // ReadAnswer accepts these two keys for the sake of rules, so they have to be refused
        // here.
        if (otherwise.is_object() &&
            (otherwise.contains("experiment_id") || otherwise.contains("features")))
            Fail(origin, "otherwise matches everything; it takes no experiment_id or features");
        result.otherwise_ = ReadAnswer(otherwise, origin, "otherwise");
    }
    return result;
}

// With rules for exp_a with level 3 and then for exp_b, {"experiment_id":"exp_a","level":3} gets
// the first answer. With level 4 the first rule fails on the feature and the second on the
// experiment, so otherwise_ answers.
PredictionAnswer PredictionTable::Answer(const nlohmann::json& request) const {
    if (!request.is_object()) return otherwise_;
    for (const Rule& rule : rules_) {
        if (!rule.experimentId.empty()) {
            auto it = request.find("experiment_id");
            if (it == request.end() || *it != rule.experimentId) continue;
        }
        bool matches = true;
        for (const auto& [key, value] : rule.features.items()) {
            // Features are looked up among the request's top-level members. Extra members are
            // ignored, and a rule without features passes this loop untested. Numbers compare by
            // value, so 3 equals 3.0 but not "3".
            auto it = request.find(key);
            if (it == request.end() || *it != value) {
                matches = false;
                break;
            }
        }
        if (matches) return rule.answer;
    }
    return otherwise_;
}

}  // namespace collector
