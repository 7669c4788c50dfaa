/*
 * Gathers device, SDK, screen, safe area, refresh rate and dpi values from the engine's platform
 * classes and logs them as a single line when the behaviour starts.
 */
#include "app/DemoPlatformLog.h"

#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"

namespace app {

void DemoPlatformLog::Describe(engine::Fields<DemoPlatformLog>&) {}

void DemoPlatformLog::Start() {
    using engine::Screen;
    // Fetched once, so the four safe area numbers in the line belong to the same rectangle.
    const engine::Rect safe = Screen::SafeArea();
    std::ostringstream line;
    line << "DemoPlatformLog: device=" << engine::Device::DeviceUniqueIdentifier() << " sdk="
         << engine::AndroidBridge::GetStaticInt(engine::AndroidBridge::kBuildVersion, "SDK_INT")
         << " screen=" << Screen::Width() << "x" << Screen::Height() << " safe=" << safe.x << ","
         << safe.y << "," << safe.width << "," << safe.height
         << " refresh=" << Screen::RefreshRate() << " dpi=" << Screen::Dpi();
    engine::Log::Message(line.str());
}

}  // namespace app
