// What carries a WebRequest to a server and back. A transport performs one
// exchange, blocking, on the request's worker thread; WebRequest keeps the
// threading and hands the answer to the main thread at a frame start.
// Backends: CurlHttpTransport reaches the network through libcurl;
// ScriptedHttpTransport answers from a table of rules and records every
// request (tests, and headless runs, which stay offline unless told
// otherwise). The engine picks one at boot: the configured transport, else
// libcurl in a window and an offline one headless.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,
    ProtocolError,
    DataProcessingError
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;  // in the order set
    std::string body;
    std::string contentType;
    bool hasBody = false;
    double timeout = 0;  // seconds for the whole exchange; 0 waits as long as it takes
    std::string userAgent;
};

struct HttpResponse {
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string text;
    std::map<std::string, std::string> headers;  // lower-case names
    // Seconds of frame time after sending before the answer may be handed
    // over. A real exchange has already taken its time (0); a scripted one
    // says how long it would have taken, so headless runs on the virtual
    // clock see latency and timeouts deterministically.
    double delay = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Performs one exchange on the calling thread. Returns soon after `abort`
    // turns true; the answer is then discarded. Never throws.
    virtual HttpResponse Send(const HttpRequest& request, const std::atomic<bool>& abort) = 0;
    // True for a transport that answers without waiting on anything: it is
    // then called on the sending thread, with no worker, so that when the
    // answer arrives depends on the frame clock alone.
    virtual bool Immediate() const { return false; }

    // The transport new requests are sent with. Before any is chosen (and
    // after an engine reset) it is an offline one: nothing reaches the
    // network by accident.
    static std::shared_ptr<HttpTransport> Current();
    // Requests already sent keep the transport they were sent with.
    static void Use(std::shared_ptr<HttpTransport> transport);
    static void Reset();
};

}  // namespace engine
