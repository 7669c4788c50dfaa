// How the SDK stand-ins behave in a run, read from one JSON file
// (`--sdk-scenario FILE`). Every key is optional; what is left out keeps its
// default, and by default every SDK starts, every ad fills 0.5 s after it is
// requested and pays a small revenue. An unknown key, a value of the wrong
// type or out of range is a DataError naming the file and the key's path.
//
//   { "mediation": {
//       "initLatency": 0.2, "initCallbackTwice": false,
//       "consentDialogState": "Applies",          // Applies | DoesNotApply | Unknown
//       "variables": {"name": "value"},           // remote variables
//       "interstitial": AD, "rewarded": AD, "appOpen": AD, "banner": AD, "mrec": AD },
//     "publisher": {
//       "autoStart": false, "initLatency": 0.5, "remoteConfigLatency": 1.0,
//       "interstitialId": "...", "rewardedId": "...", "bannerId": "...",
//       "pacing": 0, "interstitialExpiry": 0, "remoteConfig": {"name": "value"} },
//     "attribution": { "latency": 1.0, "callbackTwice": false,
//                      "attribution": {"network": "Organic", ...} },
//     "backend": { "latency": 0.1, "dependencyStatus": "Available" },
//     "plugin": { "advertisingId": "..." },
//     "tracking": { "authorized": true, "latency": 0 } }
//
// AD: { "fill": true, "loadLatency": 0.5, "failFirst": 0, "errorCode": "NoFill",
//       "length": 5, "reward": true, "revenue": 0.001, "network": "StandInNetwork",
//       "displayFailure": "", "callbacksTwice": false }
// `failFirst` loads fail before the first fill; `length` is how long a shown
// full-screen ad stays up (a banner: how long one creative stays);
// `displayFailure` names the error code of a show that fails.
#pragma once

#include <array>
#include <map>
#include <string>

namespace sdk {

enum class AdKind { Interstitial, Rewarded, AppOpen, Banner, MRec };
inline constexpr std::array<AdKind, 5> kAdKinds = {AdKind::Interstitial, AdKind::Rewarded,
                                                   AdKind::AppOpen, AdKind::Banner, AdKind::MRec};
const char* AdKindName(AdKind kind);

struct AdBehaviour {
    bool fill = true;
    double loadLatency = 0.5;
    int failFirst = 0;
    std::string errorCode = "NoFill";
    double length = 5;
    bool reward = true;
    double revenue = 0.001;
    std::string network = "StandInNetwork";
    std::string displayFailure;  // empty: the show succeeds
    bool callbacksTwice = false;
};

struct AttributionRecord {
    std::string adid = "0f6a2c1e9b8d4f7a8c3e5b1d2a4f6e8c";
    std::string network = "Organic";
    std::string adgroup, campaign, creative, clickLabel;
    std::string trackerName = "Organic";
    std::string trackerToken = "abc123";
};

struct Scenario {
    struct Mediation {
        double initLatency = 0.2;
        bool initCallbackTwice = false;
        std::string consentDialogState = "Applies";
        std::map<std::string, std::string> variables;
        std::map<AdKind, AdBehaviour> ads = {{AdKind::Interstitial, {}},
                                             {AdKind::Rewarded, {}},
                                             {AdKind::AppOpen, {}},
                                             {AdKind::Banner, {}},
                                             {AdKind::MRec, {}}};
    } mediation;
    struct Publisher {
        bool autoStart = false;
        double initLatency = 0.5;
        double remoteConfigLatency = 1.0;
        std::string interstitialId = "publisher-interstitial";
        std::string rewardedId = "publisher-rewarded";
        std::string bannerId = "publisher-banner";
        double pacing = 0;              // seconds between interstitials
        double interstitialExpiry = 0;  // seconds a loaded interstitial lasts; 0: for ever
        std::map<std::string, std::string> remoteConfig;
    } publisher;
    struct Attribution {
        double latency = 1.0;
        bool callbackTwice = false;
        AttributionRecord attribution;
    } attribution;
    struct Backend {
        double latency = 0.1;
        std::string dependencyStatus = "Available";
    } backend;
    struct Plugin {
        std::string advertisingId = "00000000-0000-0000-0000-000000000000";
    } plugin;
    struct Tracking {
        bool authorized = true;
        double latency = 0;
    } tracking;

    // The scenario in force; the defaults until one is loaded.
    static const Scenario& Current();
    // Replace the scenario in force; DataError leaves it unchanged.
    static void LoadFile(const std::string& file);
    static void LoadText(const std::string& text, const std::string& file);
    static Scenario Parse(const std::string& text, const std::string& file);
    static void Reset();

    const AdBehaviour& Ad(AdKind kind) const { return mediation.ads.at(kind); }
};

// The mediation SDK's error codes, by the names callers write them with.
bool IsErrorCode(const std::string& name);

}  // namespace sdk
