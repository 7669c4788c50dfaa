// The framework's single configuration asset: advertising keys and ad unit
// identifiers, attribution event tokens, analytics verbosity and upload
// interval, A/B tests and server experiments. It ships as the resource
// "Brightloom/BrightloomSettings" and is loaded on the first read of ins(),
// which also points `platform` at the Android record (the build target).
// Every reader goes through ins(); without the resource each read logs
// "BrightloomSettings:null" and yields null.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"
#include "framework/core/ABTestElement.h"
#include "framework/core/ExperimentElement.h"
#include "framework/core/LogLevel.h"
#include "framework/core/PlatformConfig.h"

namespace Brightloom {

class BrightloomSettings : public engine::Asset {
    ARVELLE_TYPE(BrightloomSettings, engine::Asset)
public:
    static constexpr const char* ResourcePath = "Brightloom/BrightloomSettings";

    // The loaded asset, loading it on first use; null when it cannot be loaded.
    static BrightloomSettings* ins();

    int ApplicationID = 0;
    int buildNumber = 1;
    bool packageAutoUpdate = true;
    bool enableAdjust = true;
    bool enableAudienceNetwork = true;
    // The ad network started automatically; "MANUAL" means none.
    std::string initNetwork;
    engine::Ref<engine::Sprite> GameLogo;
    float GDPRBannerPosY = 0;
    float GDPRBannerAnchorY = 0.8f;
    // Seconds.
    float PushInterval = 3;
    // Base addresses ("https://host[:port]") of the event collection server
    // (batch uploads to its "/event") and of the revenue prediction service;
    // empty: no upload, no prediction requests.
    std::string EventServer;
    std::string PredictionServer;
    Brightloom::LogLevel LogLevel = Brightloom::LogLevel::WARNING;
    std::vector<ABTestElement> ABTestElements;
    std::vector<ExperimentElement> ExperimentElements;
    bool initNotification = true;
    std::string NotificationTitle = "We missed you!";
    std::string NotificationMessage = "Isn't it the perfect time for a little more?";
    // The record of the platform the build runs on; set when loaded.
    PlatformConfig* platform = nullptr;
    PlatformConfig platform_Android;
    PlatformConfig platform_IOS;

private:
    static inline engine::Ref<BrightloomSettings> m_ins;
};

}  // namespace Brightloom
