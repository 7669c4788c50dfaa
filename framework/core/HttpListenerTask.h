// Waits for one browser redirect to a local address and hands its query
// parameters to the caller: it listens on the given prefix, answers the first
// request that carries query parameters with a short plain-text page telling
// the user that the window may be closed, passes the parameters on and stops.
// A first request without parameters ends listening without an answer.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/async/Task.h"

namespace Brightloom {

class HttpListenerTask {
public:
    using Parameters = std::map<std::string, std::string>;

    // `url` is the listening prefix ("http://127.0.0.1:PORT/path/"). The task
    // completes once listening has stopped; a bad prefix or an address that
    // cannot be bound fails it. A parameter sent twice keeps its last value.
    static engine::Task<void> ListenAsync(std::string url,
                                          std::function<void(Parameters)> callback);

    static constexpr const char* ClosePage = "You can safely close this window now.";
};

}  // namespace Brightloom
