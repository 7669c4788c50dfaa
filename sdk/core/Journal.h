// What the game told each SDK and what each SDK answered, for developers and
// QA: every call a stand-in receives and every callback it sends becomes one
// JSON object on one line of <cache folder>/sdk/<sdk>.jsonl:
//   {"t": 1.25, "sdk": "mediation", "call": "showInterstitial", "args": {...}}
// `t` is the SDK time (the engine's unscaled seconds at the start of the
// frame). Callbacks are named with an "on" prefix ("onInterstitialLoaded").
// Lines are written whole and flushed at once, from any thread; a journal
// that cannot be written logs one warning and the stand-in goes on.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

// Keys keep the order they were written in, as a reader expects.
using Json = nlohmann::ordered_json;

class Journal {
public:
    static void Write(const std::string& sdkName, const std::string& call,
                      Json args = Json::object());
    static std::string PathOf(const std::string& sdkName);
    // Closes every file (the next line opens it again, appending).
    static void Close();
};

}  // namespace sdk
