// What the analytics core hands every complete event to. An endpoint turns
// the event into one JSON object text, keeps it in its event log, delivers it
// and saves the log when the application pauses or quits.
#pragma once

#include <string>

#include "framework/analytics/EndpointType.h"
#include "framework/analytics/ParameterMap.h"

namespace Brightloom {

class Endpoint {
public:
    virtual ~Endpoint() = default;

    virtual EndpointType LoggerType() const = 0;
    virtual void Init() = 0;
    virtual void SaveEventLog() = 0;
    virtual void LogEvent(const std::string& eventName, const ParameterMapPtr& parameters) = 0;
    virtual void Update(float deltaTime) = 0;
};

}  // namespace Brightloom
