// A small HTTP server for one local prefix ("http://127.0.0.1:8080/callback/"),
// as used to receive a browser redirect. Requests are accepted on background
// threads and handed to the main thread one at a time through
// GetContextAsync; the main thread fills in the response and closes it, and
// only then does the browser get its answer. The listener binds to the
// loopback interface only and performs no authentication (every request is
// anonymous). Requests outside the prefix get 404 without reaching the main
// thread; a request the main thread drops without closing, or that is still
// waiting when the listener stops, gets 503. Main thread only, apart from the
// internals.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/platform/Url.h"

namespace engine {

class HttpListenerError : public std::runtime_error {
public:
    // A wait that ended because the listener stopped (or never started).
    static constexpr int kOperationAborted = 995;

    HttpListenerError(int code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    int ErrorCode() const { return code_; }

private:
    int code_;
};

struct HttpListenerRequest {
    std::string method;
    std::string path;             // decoded, without the query
    std::string rawUrl;           // path and query as sent
    std::string query;            // as sent, without "?"
    Url::Fields queryParameters;  // decoded, in the order sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;

    // Matched without regard to case; "" when absent.
    std::string Header(const std::string& name) const;
};

struct HttpListenerResponse {
    int statusCode = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class HttpListenerContext {
public:
    const HttpListenerRequest& Request() const;
    // Changes before Close reach the client; later ones do not.
    HttpListenerResponse& Response();
    // Sends the response. Idempotent.
    void Close();
    // Answers 503 without the response set here. Idempotent.
    void Abort();
    bool IsClosed() const;

    struct Handle;

private:
    friend class HttpListener;
    explicit HttpListenerContext(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}
    std::shared_ptr<Handle> handle_;
};

class HttpListener {
public:
    HttpListener();
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // "http://HOST:PORT/path/": HOST is 127.0.0.1, localhost or [::1]; PORT 0
    // picks a free port (see Port); the path ends with "/". Throws
    // std::invalid_argument for anything else. One prefix per listener.
    void AddPrefix(const std::string& prefix);
    // Throws HttpListenerError when the address cannot be bound.
    void Start();
    // Stops accepting; every pending GetContextAsync fails with
    // kOperationAborted and every unanswered request gets 503.
    void Stop();
    bool IsListening() const;
    // The bound port once started.
    int Port() const;
    const std::string& Prefix() const;

    // The next request under the prefix; completes on the main thread.
    // Fails with kOperationAborted when the listener is not listening.
    Task<HttpListenerContext> GetContextAsync();

    // Stops every listener without completing their waits (engine shutdown
    // and reset).
    static void StopAll();

    struct Shared;

private:
    void StopInternal(bool failWaiters);

    std::string prefix_;
    std::string host_;
    std::string path_;
    int requestedPort_ = 0;
    int port_ = 0;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace engine
