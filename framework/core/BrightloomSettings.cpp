/*
 * Loads the settings asset on demand and lists its described fields. ins() caches the asset in
 * m_ins and completes it before returning it. A load that throws a std::exception is logged and
 * ends as null.
 */
#include "framework/core/BrightloomSettings.h"

#include "engine/base/DataError.h"
#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"

namespace Brightloom {

void BrightloomSettings::Describe(engine::Fields<BrightloomSettings>& f) {
    ARVELLE_FIELDS(f, ApplicationID, buildNumber, packageAutoUpdate, enableAdjust,
                   enableAudienceNetwork, initNetwork, GameLogo, GDPRBannerPosY, GDPRBannerAnchorY,
                   PushInterval, EventServer, PredictionServer, LogLevel, ABTestElements,
                   ExperimentElements, initNotification, NotificationTitle, NotificationMessage,
                   platform_Android, platform_IOS);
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
    // A failed load stores null here, so the next call tries the load again.
    m_ins = settings;
    if (!settings) {
        engine::Log::Error("BrightloomSettings:null");
        return nullptr;
    }
    settings->platform_Android.PlatformKey = "Android";
    settings->platform_IOS.PlatformKey = "IOS";
    // Points into the asset itself, so it must not outlive the asset. Describe does not list
    // platform, which is why it is set here.
    settings->platform = &settings->platform_Android;
    return settings;
}

}  // namespace Brightloom
