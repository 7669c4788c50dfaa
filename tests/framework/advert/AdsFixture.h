// A headless run with the framework attached and the SDK stand-ins scripted
// by a scenario: the ad manager starts as in the program, and the run
// records every ad hook of MnEvents in the order raised, reads the SDK
// journals and watches the pause state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/harness/Harness.h"

namespace adstest {

struct AdsRunOptions {
    std::string scenario = "{}";
    // Written into the settings asset; empty keeps the shipped value.
    std::string initNetwork;
    bool boot = true;
    // A player who has already answered the consent screen with both
    // consents, so that it does not cover the ads; false: a first run.
    bool consentAnswered = true;
};

class AdsRun {
public:
    explicit AdsRun(AdsRunOptions options = {});
    explicit AdsRun(const std::string& scenario) : AdsRun(AdsRunOptions{scenario}) {}
    ~AdsRun();

    void Boot();
    // Steps frames until `done` holds or `seconds` have passed; true when it held.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30);
    // Steps until the ad manager's network has its units in the slots.
    void WaitForAds();
    void StepSeconds(double seconds) { h.StepSeconds(seconds); }

    // The hooks raised so far, as "OnClose_Rewarded(true)", "OnStart_Interstitial".
    const std::vector<std::string>& Hooks() const { return *hooks_; }
    std::vector<std::string> HooksNamed(const std::string& part) const;
    void ClearHooks() { hooks_->clear(); }
    // The calls and callbacks a stand-in journalled, in order.
    std::vector<std::string> Journal(const std::string& sdk) const;
    // Journal lines of `sdk` whose call contains `part`.
    std::vector<std::string> JournalNamed(const std::string& sdk, const std::string& part) const;
    // The analytics events that reached the maker's plugin, by type.
    std::vector<std::string> AnalyticsEvents(const std::string& prefix = "") const;
    // The messages logged so far containing `part`.
    std::vector<std::string> Logged(const std::string& part) const;
    // True when the game runs: time scale and volume back to what they were.
    bool GameRunning() const;

    engine::Harness h;

private:
    std::shared_ptr<std::vector<std::string>> hooks_;
    AdsRunOptions options_;
};

// Callbacks of one caller of a show, in order: "close:true", "reward:false".
struct CallerLog {
    std::vector<std::string> calls;
    std::function<void(bool)> Close() {
        return [this](bool r) { calls.push_back(std::string("close:") + (r ? "true" : "false")); };
    }
    std::function<void(bool)> Reward() {
        return [this](bool r) { calls.push_back(std::string("reward:") + (r ? "true" : "false")); };
    }
};

engine::HarnessOptions NoBoot();

}  // namespace adstest
