// Stand-in for the publisher's analytics and remote-configuration SDK: ad
// and custom events, the three level reports with string parameters, the
// SDK's own settings screen, remote configuration values, and the two
// notifications the framework waits for: initialised and remote
// configuration loaded (raised on the publisher's worker thread once the
// publisher's SDK has started, see PublisherAds::Start). Journalled in
// <cache>/sdk/publisher-analytics.jsonl.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sdk/core/SdkEvent.h"

namespace sdk {

class PublisherAnalytics {
public:
    static constexpr const char* kName = "publisher-analytics";
    using Parameters = std::map<std::string, std::string>;

    static void SendAdEvent(const std::string& name, const std::string& adUnitId,
                            const std::string& text);
    static void SendCustomEvent(const std::string& name, int level);
    static void LevelStarted(int levelId, const Parameters& parameters);
    static void LevelCompleted(int levelId, const Parameters& parameters);
    static void LevelFailed(int levelId, const Parameters& parameters);
    static void ShowSettings();
    static std::string GetRemoteConfig(const std::string& key,
                                       const std::string& defaultValue = "");
    static bool IsInitialized();
    static bool IsRemoteConfigLoaded();

    // What reached the SDK, in order, as "<call>:<name or level>".
    static std::vector<std::string> Received();

    static inline SdkEvent<void()> onInitialized;
    static inline SdkEvent<void()> onRemoteConfigLoaded;

    // The publisher's ad SDK starts this one: it raises the notifications
    // from its worker thread.
    static void MarkInitialized();
    static void MarkRemoteConfigLoaded();

    static void Reset();
};

}  // namespace sdk
