/*
 * Guards the save wipe with a tap count held in the one shared container, and prints the build
 * number once when the container is added. A static reset returns the count to zero, so the taps
 * start over.
 */
#include "framework/core/SROptionsLoomCore.h"

#include <string>

#include "engine/base/DebugOptions.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/platform/Application.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/Common.h"

namespace Brightloom {

namespace {

const bool kReset = engine::StaticState::OnReset(engine::ResetStage::Services,
                                                 [] { SROptionsLoomCore::ins().clickDelete = 0; });

}  // namespace

SROptionsLoomCore& SROptionsLoomCore::ins() {
    static SROptionsLoomCore container;
    return container;
}

void SROptionsLoomCore::Init() {
    PrintInfo();
    engine::DebugOptions::AddContainer(
        {{"BrightLoom", "DeleteSave_x5", [] { ins().DeleteSave_x5(); }}});
}

void SROptionsLoomCore::PrintInfo() {
    // Nothing is printed in the editor or when there are no settings.
    if (engine::Application::IsEditor()) return;
    const BrightloomSettings* settings = BrightloomSettings::ins();
    if (!settings) return;
    engine::Log::Warning("buildNumber:" + std::to_string(settings->buildNumber));
}

// The count is compared before it grows: taps that find 0 to 3 print, the one that finds 4 wipes.
void SROptionsLoomCore::DeleteSave_x5() {
    // Only the fifth tap wipes; later taps never reach it again.
    if (clickDelete++ == 4)
        Common::DeleteAllSaveAndQuit();
    else
        PrintInfo();
}

}  // namespace Brightloom
