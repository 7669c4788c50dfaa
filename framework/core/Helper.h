// Keeps number formatting and parsing independent of the device's language:
// it makes the invariant locale ("." as the decimal separator) the locale of
// the process, of the calling thread and of every thread created afterwards,
// from the earliest start-up point on and again at every pause and focus
// change. JSON payloads and saved numbers rely on it; the framework's own
// number texts go through Loomkit::Numbers, which ignores locales entirely.
#pragma once

#include <any>
#include <locale>
#include <optional>

#include "engine/async/Task.h"

namespace Brightloom {

class Helper {
public:
    static void Register();

    // Applies the invariant locale, at most once per frame.
    static void FixCultureInfo();

    static engine::Task<void> InitBeforeSceneLoad(std::any value);
    static engine::Task<void> OnApplication_Pause(bool value);
    static engine::Task<void> OnApplication_Focus(bool value);

    // Unscaled time of the last application; -1 before the first.
    static inline float timeFixCultureInfo = -1;
    static inline std::optional<std::locale> customCulture;
};

}  // namespace Brightloom
