/*
 * Gathers the reserved parameter names into one list, built on the first call and shared by
 * reference for the rest of the run.
 */
#include "framework/analytics/AnalyticsReservedFields.h"

namespace Brightloom {

const std::vector<std::string>& AnalyticsReservedFields::All() {
    using F = AnalyticsReservedFields;
    // The list is kept by hand, so a constant is part of it only once it is named here. "os" and
    // "operating_system" are separate keys and both need their entry.
    static const std::vector<std::string> all = {
        F::TIME,
        F::TYPE,
        F::SESSION_ID,
        F::INSTALL_ID,
        F::APP_IDENTIFIER,
        F::OPERATING_SYSTEM,
        F::APP_VERSION,
        F::API_VERSION,
        F::OS_VERSION,
        F::SCREEN_NAME,
        F::UDID,
        F::EVENT_ID,
        F::IDFA,
        F::BUTTON_NAME,
        F::AD_TYPE,
        F::AD_SOURCE,
        F::AD_UNIT,
        F::AD_NETWORK,
        F::AD_REVENUE,
        F::LEVEL_ID,
        F::PROGRESS_TYPE,
        F::PROGRESS_ID,
        F::REPLAY,
        F::RETENTION_DAY,
        F::LEVEL_DURATION,
        F::INSTALLER,
        F::DEVICE_MODEL,
        F::OPERATING_SYSTEM_VERSION,
        F::GRAPHICS_MEMORY,
        F::CPU_FREQUENCY,
        F::BATTERY_LEVEL,
        F::AB_NAME,
        F::AB_VARIANT,
        F::LAST_INTERACTION,
    };
    return all;
}

}  // namespace Brightloom
