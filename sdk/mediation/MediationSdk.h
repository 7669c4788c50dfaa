// Stand-in for the ad-mediation SDK: start with an SDK key, consent flag,
// remote variables, and loading and showing interstitial, rewarded and
// app-open ads by ad unit id, banners by ad unit id and the medium rectangle
// through the SDK's cross-promotion module. It speaks only what the ad layer
// calls on, so a real binding can take its place.
//
// Every answer comes as a callback on the SDK's worker thread, after the
// latency the scenario sets (Scenario.h), never inside the call: exactly as
// a real SDK, the caller must queue its reaction to the main thread. Calls
// may come from any thread. A shown full-screen ad stays up for the
// scenario's `length`, then is hidden (a rewarded ad grants its reward
// first); CloseShownAd is the user pressing close earlier (no reward).
// Every call and callback is journalled in <cache>/sdk/mediation.jsonl.
#pragma once

#include <optional>
#include <string>

#include "sdk/core/Scenario.h"
#include "sdk/core/SdkEvent.h"
#include "sdk/core/Worker.h"

namespace sdk {

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // USD
};

struct ErrorInfo {
    std::string code;  // an error code's name ("NoFill")
    std::string message;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

struct SdkConfiguration {
    // Whether consent rules apply to this user: "Applies", "DoesNotApply",
    // "Unknown".
    std::string consentDialogState;
    std::string countryCode = "US";
};

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
const char* BannerPositionName(BannerPosition position);

using AdEvent = SdkEvent<void(const std::string& adUnitId, const AdInfo& info)>;
using AdErrorEvent = SdkEvent<void(const std::string& adUnitId, const ErrorInfo& error)>;

// The callbacks of one full-screen format.
struct FullscreenCallbacks {
    AdEvent onLoaded;
    AdErrorEvent onLoadFailed;
    AdEvent onDisplayed;
    SdkEvent<void(const std::string& adUnitId, const ErrorInfo& error, const AdInfo& info)>
        onDisplayFailed;
    AdEvent onHidden;
    AdEvent onClicked;
    AdEvent onRevenuePaid;
    // Rewarded format only.
    SdkEvent<void(const std::string& adUnitId, const AdReward& reward, const AdInfo& info)>
        onReceivedReward;
    void DisconnectAll();
};

// The callbacks of the banner and of the medium rectangle.
struct ViewCallbacks {
    AdEvent onLoaded;
    AdErrorEvent onLoadFailed;
    AdEvent onExpanded;
    AdEvent onCollapsed;
    AdEvent onClicked;
    AdEvent onRevenuePaid;
    SdkEvent<void(const std::string& adUnitId, const std::string& creativeId, const AdInfo& info)>
        onReviewCreativeIdGenerated;
    void DisconnectAll();
};

class MediationSdk {
public:
    static constexpr const char* kName = "mediation";

    static void SetSdkKey(const std::string& key);
    static void SetVerboseLogging(bool enabled);
    static void SetCreativeDebuggerEnabled(bool enabled);
    // Answers with onSdkInitialized after the scenario's initLatency.
    static void InitializeSdk();
    static bool IsInitialized();
    static SdkConfiguration GetSdkConfiguration();
    static void SetHasUserConsent(bool consent);
    static bool HasUserConsent();
    // A remote variable of the scenario, or the default.
    static std::string GetVariable(const std::string& key, const std::string& defaultValue = "");
    static void ShowMediationDebugger();

    // The full-screen formats. A load answers with loaded or load failed; a
    // show with displayed and revenue paid, then hidden, or display failed.
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "");
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "");
    static void LoadAppOpenAd(const std::string& adUnitId);
    static bool IsAppOpenAdReady(const std::string& adUnitId);
    static void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "");

    // The full-screen ad on screen, if any: what the window's overlay draws.
    struct ShownAd {
        AdKind kind;
        std::string adUnitId;
        double shownAt = 0, endsAt = 0;  // SDK time
    };
    static std::optional<ShownAd> Shown();
    // The user presses the ad's close button before it ends: hidden, and a
    // rewarded ad grants nothing.
    static void CloseShownAd();
    // The user taps the ad.
    static void ClickShownAd();
    // The network withdraws a loaded ad that was not shown in time; false
    // when none was loaded.
    static bool ExpireLoadedAd(const std::string& adUnitId);

    // Banners: created at a position, then loaded; a shown, loaded banner
    // pays revenue per creative, and with auto-refresh a new creative comes
    // every `length` seconds.
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b,
                                         float a);
    static void LoadBanner(const std::string& adUnitId);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void StartBannerAutoRefresh(const std::string& adUnitId);
    static void StopBannerAutoRefresh(const std::string& adUnitId);
    static bool IsBannerShowing(const std::string& adUnitId);
    // The user taps the banner: clicked and expanded, collapsed a second later.
    static void ClickBanner(const std::string& adUnitId);

    // The medium rectangle of the cross-promotion module, placed in percent
    // of the screen and degrees.
    static void InitCrossPromo();
    static void ShowCrossPromo(float x, float y, float width, float height, float rotation);
    static void HideCrossPromo();
    static bool IsCrossPromoShowing();
    static constexpr const char* kCrossPromoUnit = "crosspromo";

    static inline SdkEvent<void(const SdkConfiguration&)> onSdkInitialized;
    static inline FullscreenCallbacks interstitial, rewarded, appOpen;
    static inline ViewCallbacks banner, mrec;

    static Worker& GetWorker();
    // Forgets every unit and handler (engine reset).
    static void Reset();
};

}  // namespace sdk
