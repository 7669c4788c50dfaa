// The endpoint of the Snowflake pipeline: API version 11, event log
// "bl_sf_el11", events to the plugin's "addSnowflakeEvent". Its upload goes to
// the "/event" path of the collection server named in the settings.
#pragma once

#include "framework/analytics/EndpointStandard.h"

namespace Brightloom {

class SnowflakeEndpoint : public EndpointStandard {
public:
    static constexpr int m_API_VERSION = 11;
    static constexpr const char* m_API_ENDPOINT = "/event";
    static constexpr const char* m_EVENT_LOG_FILE = "bl_sf_el";

    int API_VERSION() const override { return m_API_VERSION; }
    std::string API_ENDPOINT() const override;
    std::string EVENT_LOG_FILE() const override { return m_EVENT_LOG_FILE; }
    EndpointType LoggerType() const override { return EndpointType::Snowflake; }
    void LogAndroidEvent(const std::string& eventText) override;
};

}  // namespace Brightloom
