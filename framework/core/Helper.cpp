#include "framework/core/Helper.h"

#include <locale.h>

#include <clocale>

#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"
#include "framework/core/Numbers.h"

namespace Brightloom {

namespace {
const bool resetRegistered = engine::StaticState::OnReset(engine::ResetStage::Services, [] {
    Helper::timeFixCultureInfo = -1;
    Helper::customCulture.reset();
});
}  // namespace

void Helper::Register() {
    FixCultureInfo();
    LoomModules::AddHubHandlers("Helper");
}

void Helper::FixCultureInfo() {
    if (!customCulture) customCulture = std::locale::classic();
    const float now = static_cast<float>(engine::Time::unscaledTime);
    if (Loomkit::Numbers::Approximately(now, timeFixCultureInfo)) return;
    timeFixCultureInfo = now;
    // The process: the C++ global locale (streams created from now on) and,
    // through it, the C library's locale (printf, strtod) of every thread that
    // follows the global one, which includes threads created later.
    std::locale::global(*customCulture);
    std::setlocale(LC_ALL, "C");
    // The calling thread, in case it had switched to a locale of its own.
    uselocale(LC_GLOBAL_LOCALE);
}

engine::Task<void> Helper::InitBeforeSceneLoad(std::any) {
    FixCultureInfo();
    return ExtTask::WaitInstant();
}

engine::Task<void> Helper::OnApplication_Pause(bool) {
    FixCultureInfo();
    return ExtTask::WaitInstant();
}

engine::Task<void> Helper::OnApplication_Focus(bool) {
    FixCultureInfo();
    return ExtTask::WaitInstant();
}

}  // namespace Brightloom
