/*
 * Ties the SDK workers to the engine's boot, frame and shutdown steps and offers one call that
 * resets them all. The subsystem and the reset hook register themselves through namespace-scope
 * constants. On each frame the clock is set before the flush, because due work is measured against
 * it.
 */
#include "sdk/SdkRuntime.h"

#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/backend/AppBackend.h"
#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"
#include "sdk/core/Worker.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/plugin/AnalyticsPlugin.h"
#include "sdk/publisher/PublisherAds.h"
#include "sdk/publisher/PublisherAnalytics.h"
#include "sdk/tracking/TrackingConsent.h"

namespace sdk {

namespace {

class SdkSubsystem : public engine::Subsystem {
public:
    void OnBoot() override {
        Worker::SetNow(engine::Time::unscaledTime);
        AnalyticsPlugin::Register();
        if (Scenario::Current().publisher.autoStart) PublisherAds::Start();
    }
    void OnFrameStart() override {
        Worker::SetNow(engine::Time::unscaledTime);
        Worker::FlushAll();
    }
    void OnShutdown() override {
        Worker::StopAll();
        Journal::Close();
    }
};

SdkSubsystem subsystem;
// The comma expression registers the subsystem during static initialisation and yields true for
// the constant.
const bool registered = (engine::RegisterSubsystem(subsystem), true);
const bool kResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, [] { SdkRuntime::ResetAll(); });

}  // namespace

void SdkRuntime::Flush() {
    Worker::FlushAll();
}

void SdkRuntime::ResetAll() {
    // Workers stop before anything is cleared, because their jobs read the scenario without a
    // lock.
    Worker::StopAll();
    PublisherAds::Reset();
    PublisherAnalytics::Reset();
    MediationSdk::Reset();
    AttributionSdk::Reset();
    AppBackend::Reset();
    TrackingConsent::Reset();
    AnalyticsPlugin::Reset();
    Scenario::Reset();
    Journal::Close();
    Worker::SetNow(0);
}

}  // namespace sdk
