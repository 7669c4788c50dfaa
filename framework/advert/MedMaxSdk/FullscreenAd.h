// The behaviour the mediation SDK's full-screen units share: load ahead,
// retry a failed load after 10 s and load again 2 s after each close, pause
// the game while the ad is up, and report every step to analytics and to
// the unit's hooks. The interstitial, rewarded and app-open units each hold
// one, configured with their SDK format, hooks and texts.
//
// Whatever the SDK does (no fill, a failed display, callbacks twice, the
// application in the background meanwhile), each show ends in exactly one
// close and at most one reward, and the close unpauses the game: callbacks
// that do not belong to the show in progress are dropped.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/base/HubFunction.h"
#include "framework/advert/Ad_Base.h"
#include "framework/core/Multicast.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom::MedMaxSdk {

struct FullscreenKind {
    const char* className;  // "Ad_Interstitial", for log texts
    const char* adType;     // "INTERSTITIAL"
    sdk::FullscreenCallbacks& callbacks;
    void (*load)(const std::string& adUnitId);
    bool (*isReady)(const std::string& adUnitId);
    void (*show)(const std::string& adUnitId, const std::string& placement);
    Loomkit::Multicast<bool>& onReady;
    Loomkit::Multicast<>& onStart;
    Loomkit::Multicast<>& onClick;
    Loomkit::Multicast<bool>& onClose;
    engine::HubFunction<void(bool)>& customClose;
    // Analytics event of a failed display; null: the warning only.
    const char* failedToShowEvent;
    bool rewarded;
    // The first load starts at once instead of after 1 to 2 s.
    bool firstLoadAtOnce;
};

class FullscreenAd {
public:
    FullscreenAd(Advert::Ad_Base& unit, const FullscreenKind& kind, std::string adUnitId);

    // Subscribes to the SDK and schedules the first load (on the main thread).
    void SetUp();
    bool IsAvailable();
    void Show(const std::string& source, Advert::AdCallback onClose, Advert::AdCallback onReward);
    void Load(float delaySeconds);

    const std::string& AdUnitId() const { return adUnitId_; }
    bool IsShowing() const { return showing_; }

private:
    void OnLoaded(const sdk::AdInfo& info);
    void OnLoadFailed(const sdk::ErrorInfo& error);
    void OnDisplayed(const sdk::AdInfo& info);
    void OnDisplayFailed(const sdk::ErrorInfo& error, const sdk::AdInfo& info);
    void OnHidden(const sdk::AdInfo& info);
    void OnReceivedReward(const sdk::AdInfo& info);
    void Close(bool result, float delaySeconds);
    void Reward(bool result, float delaySeconds);
    void TakeFormat(const sdk::AdInfo& info);

    static engine::Task<void> LoadAfter(std::shared_ptr<Advert::Ad_Base> keep, FullscreenAd* self,
                                        float delaySeconds, int token);
    static engine::Task<void> CloseAfter(std::shared_ptr<Advert::Ad_Base> keep, FullscreenAd* self,
                                         bool result, float delaySeconds);
    static engine::Task<void> RewardAfter(std::shared_ptr<Advert::Ad_Base> keep, bool result,
                                          float delaySeconds);

    Advert::Ad_Base& unit_;
    const FullscreenKind& kind_;
    std::string adUnitId_;
    int loadToken_ = 0;
    // The show in progress: from Show until its close is raised.
    bool showing_ = false;
    bool displayed_ = false;
    bool closing_ = false;
    // True from the first reward report of a show until the next show, so
    // a repeated reward callback grants nothing.
    bool rewardReported_ = true;
};

// Waits `seconds` of unscaled time; a cancelled wait ends it early rather
// than losing what comes after (a close must always reach its caller).
engine::Task<void> WaitUnscaled(float seconds);

// 1 to 2 seconds, drawn uniformly: the delay of a unit's first load.
float FirstLoadDelay();

}  // namespace Brightloom::MedMaxSdk
