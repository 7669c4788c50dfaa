/*
 * Holds the wanted frame rate in a static field and pushes it to the engine through Apply.
 * InitBeforeStart settles the value and hooks Apply to the events that may disturb it; ReadDisplay
 * fills it for callers that come earlier.
 */
#include "framework/utility/SetFrameRate.h"

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"
#include "framework/core/LoomModules.h"
#include "framework/core/MnEvents.h"

namespace Loomkit {

using Brightloom::ExtTask;
using Brightloom::LoomApp;
using Brightloom::MnEvents;

namespace {

const bool kReset = engine::StaticState::OnReset(engine::ResetStage::Services, [] {
    SetFrameRate::timeSetFrameRate = -1;
    SetFrameRate::targetFrameRate = 0;
});

}  // namespace

void SetFrameRate::ReadDisplay() {
    // The test for 0 makes the display be read again after a reset, which zeroes the target but
    // leaves displayRead_ true.
    if (displayRead_ && targetFrameRate != 0) return;
    displayRead_ = true;
    targetFrameRate = engine::Screen::RefreshRate();
}

void SetFrameRate::Apply() {
    engine::Application::SetTargetFrameRate(targetFrameRate);
}

void SetFrameRate::Register() {
    ReadDisplay();
    Brightloom::LoomModules::AddHubHandlers("SetFrameRate");
}

int SetFrameRate::TargetFrameRate() {
    ReadDisplay();
    return targetFrameRate;
}

void SetFrameRate::SetTargetFrameRate(int value) {
    const float now = static_cast<float>(engine::Time::unscaledTime);
    // A call that comes too early is dropped, not queued: after a change at 10.0, one at 10.5 is
    // ignored and one at 11.0 goes through. The initial -1 lets the first call pass even at time
    // 0.
    if (timeSetFrameRate + 1 > now) return;
    // The engine already aiming at the new value needs no change.
    if (engine::Application::TargetFrameRate() == value) return;
    targetFrameRate = value;
    Apply();
    timeSetFrameRate = now;
}

engine::Task<void> SetFrameRate::InitBeforeStart(std::any) {
    // A display that reports 0 or less leads to 60, so the engine is never given a non-positive
    // target here.
    if (targetFrameRate <= 0) targetFrameRate = engine::Screen::RefreshRate();
    if (targetFrameRate <= 0) targetFrameRate = 60;
    displayRead_ = true;
    engine::Log::Message("InitFrameRate:" + std::to_string(targetFrameRate));
    Apply();
    engine::SceneManager::AddActiveSceneChanged([](engine::Scene&, engine::Scene&) { Apply(); });
    MnEvents::OnClose_Interstitial.Add([](bool) { Apply(); });
    MnEvents::OnClose_Rewarded.Add([](bool) { Apply(); });
    LoomApp::OnApplication_Pause.Register(true, &SetFrameRate::OnApplication_Pause, "Client", 0,
                                          false);
    co_await ExtTask::WaitInstant();
}

engine::Task<void> SetFrameRate::OnApplication_Pause(bool paused) {
    // Only the return to the foreground needs the target again; going to the background changes
    // nothing.
    if (!paused) Apply();
    co_await ExtTask::Yield();
}

}  // namespace Loomkit
