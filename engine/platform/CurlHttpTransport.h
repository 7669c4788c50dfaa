// The transport that reaches the network, through libcurl. Only http and
// https are spoken, also after redirects; responses past 64 MiB are refused;
// nothing of a request is logged. Failures carry the texts game code shows
// or checks ("Cannot connect to destination host", "Request timeout", ...).
#pragma once

#include "engine/platform/HttpTransport.h"

namespace engine {

class CurlHttpTransport : public HttpTransport {
public:
    // Initialises libcurl once per process; throws if it cannot.
    CurlHttpTransport();

    HttpResponse Send(const HttpRequest& request, const std::atomic<bool>& abort) override;
};

}  // namespace engine
