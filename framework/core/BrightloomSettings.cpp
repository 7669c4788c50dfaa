#include "framework/core/BrightloomSettings.h"

#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/base/Log.h"

namespace Brightloom {

ARVELLE_REGISTER_TYPE(BrightloomSettings, engine::Asset);

void BrightloomSettings::Describe(engine::Fields<BrightloomSettings>& f) {
    using S = BrightloomSettings;
    f("ApplicationID", &S::ApplicationID)("buildNumber", &S::buildNumber)(
        "packageAutoUpdate", &S::packageAutoUpdate)("enableAdjust", &S::enableAdjust)(
        "enableAudienceNetwork", &S::enableAudienceNetwork)("initNetwork", &S::initNetwork)(
        "GameLogo", &S::GameLogo)("GDPRBannerPosY", &S::GDPRBannerPosY)(
        "GDPRBannerAnchorY", &S::GDPRBannerAnchorY)("PushInterval", &S::PushInterval)(
        "LogLevel", &S::LogLevel)("ABTestElements", &S::ABTestElements)(
        "ExperimentElements", &S::ExperimentElements)("initNotification", &S::initNotification)(
        "NotificationTitle", &S::NotificationTitle)("NotificationMessage", &S::NotificationMessage)(
        "platform_Android", &S::platform_Android)("platform_IOS", &S::platform_IOS);
}

BrightloomSettings* BrightloomSettings::ins() {
    if (BrightloomSettings* loaded = m_ins.Get()) return loaded;
    BrightloomSettings* settings = nullptr;
    try {
        settings = engine::Resources::Load<BrightloomSettings>(ResourcePath);
    } catch (const std::exception& e) {
        // A broken file: say why, then report it like a missing one.
        engine::Log::Exception(e);
    }
    m_ins = settings;
    if (!settings) {
        engine::Log::Error("BrightloomSettings:null");
        return nullptr;
    }
    settings->platform_Android.PlatformKey = "Android";
    settings->platform_IOS.PlatformKey = "IOS";
    settings->platform = &settings->platform_Android;
    return settings;
}

}  // namespace Brightloom
