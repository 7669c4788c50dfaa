// Every parameter name the analytics system fills itself. Callers may not use
// them in level events; the analytics core collects all of them, in this
// order, into its reserved list at start-up, so a constant added here is
// reserved without further change.
#pragma once

#include <string>
#include <vector>

namespace Brightloom {

class AnalyticsReservedFields {
public:
    static constexpr const char* TIME = "time";
    static constexpr const char* TYPE = "type";
    static constexpr const char* SESSION_ID = "sid";
    static constexpr const char* INSTALL_ID = "iid";
    static constexpr const char* APP_IDENTIFIER = "app_id";
    static constexpr const char* OPERATING_SYSTEM = "os";
    static constexpr const char* APP_VERSION = "version";
    static constexpr const char* API_VERSION = "api";
    static constexpr const char* OS_VERSION = "os_version";
    static constexpr const char* SCREEN_NAME = "screen_name";
    static constexpr const char* UDID = "udid";
    static constexpr const char* EVENT_ID = "event_id";
    static constexpr const char* IDFA = "idfa";
    static constexpr const char* BUTTON_NAME = "button";
    static constexpr const char* AD_TYPE = "ad_type";
    static constexpr const char* AD_SOURCE = "ad_source";
    static constexpr const char* AD_UNIT = "ad_unit";
    static constexpr const char* AD_NETWORK = "ad_network";
    static constexpr const char* AD_REVENUE = "ad_revenue";
    static constexpr const char* LEVEL_ID = "level_id";
    static constexpr const char* PROGRESS_TYPE = "progress_type";
    static constexpr const char* PROGRESS_ID = "progress_id";
    static constexpr const char* REPLAY = "replay";
    static constexpr const char* RETENTION_DAY = "retention_day";
    static constexpr const char* LEVEL_DURATION = "level_duration";
    static constexpr const char* INSTALLER = "installer";
    static constexpr const char* DEVICE_MODEL = "device_model";
    static constexpr const char* OPERATING_SYSTEM_VERSION = "operating_system";
    static constexpr const char* GRAPHICS_MEMORY = "graphics_memory";
    static constexpr const char* CPU_FREQUENCY = "cpu_frequency";
    static constexpr const char* BATTERY_LEVEL = "battery_level";
    static constexpr const char* AB_NAME = "ab_name";
    static constexpr const char* AB_VARIANT = "ab_variant";
    static constexpr const char* LAST_INTERACTION = "last_interaction";

    // The values of every constant above, in declaration order.
    static const std::vector<std::string>& All();
};

}  // namespace Brightloom
