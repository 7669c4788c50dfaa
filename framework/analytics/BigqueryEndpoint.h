// The endpoint of the BigQuery pipeline: API version 9, event log
// "bl_an_el9", events to the plugin's "AddEvent". Its upload goes to
// the "/event" path of the collection server named in the settings.
#pragma once

#include "framework/analytics/EndpointStandard.h"

namespace Brightloom {

class BigqueryEndpoint : public EndpointStandard {
public:
    static constexpr int m_API_VERSION = 9;
    static constexpr const char* m_API_ENDPOINT = "/event";
    static constexpr const char* m_EVENT_LOG_FILE = "bl_an_el";

    int API_VERSION() const override { return m_API_VERSION; }
    std::string API_ENDPOINT() const override;
    std::string EVENT_LOG_FILE() const override { return m_EVENT_LOG_FILE; }
    EndpointType LoggerType() const override { return EndpointType::Bigquery; }
    void LogAndroidEvent(const std::string& eventText) override;
};

}  // namespace Brightloom
