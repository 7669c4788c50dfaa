// One HTTP request (GET, a URL-encoded form POST, or any method with a body)
// carried by the HTTP transport chosen at boot (HttpTransport), on a worker
// thread of its own (a scripted transport answers at once, on the sending
// thread). The main thread observes it:
// IsDone, the result kind, status, error text and response text change only
// at the start of a frame, when the engine hands over what the worker
// finished, so a request never changes under the code that is reading it.
// SendWebRequest returns a task that completes on the main thread once the
// request is done, whatever its result. Destroying a request that is still
// running aborts it. Only http and https are spoken (also after redirects).
// A scripted transport's latency is waited out on the frame clock.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/platform/HttpTransport.h"
#include "engine/platform/Url.h"

namespace engine {

class WebRequest {
public:
    static WebRequest Get(std::string url);
    // Content type "application/x-www-form-urlencoded"; fields in the order
    // given, UTF-8, percent-encoded.
    static WebRequest Post(std::string url, const Url::Fields& form);
    static WebRequest Post(std::string url, std::string body, std::string contentType);

    WebRequest(std::string url, std::string method);
    ~WebRequest();
    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;

    const std::string& Address() const;
    const std::string& Method() const;

    // Before SendWebRequest only. Names and values may not hold line breaks.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetBody(std::string body, std::string contentType);
    // Seconds for the whole request; 0 (the default) waits as long as it takes.
    double Timeout() const;
    void SetTimeout(double seconds);

    // Starts the request; a request is sent once.
    Task<void> SendWebRequest();
    // Ends a running request at once: done, ConnectionError, "Request aborted".
    void Abort();

    bool IsDone() const;
    WebRequestResult Result() const;
    // The HTTP status; 0 before a response arrived.
    long ResponseCode() const;
    // Empty on success.
    const std::string& Error() const;
    // The response body as received.
    const std::string& Text() const;
    // Header names are matched without regard to case; "" when absent.
    std::string GetResponseHeader(const std::string& name) const;

    static const char* ResultName(WebRequestResult result);

    // Requests still running when the engine shuts down or resets are
    // aborted and their workers joined. Called by the engine.
    static void DeliverFinished();
    static void AbortAll();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
