// Loopback HTTP pieces shared by the tests of the web request, the listener
// and the framework's listener task: a free port, a real server on its own
// thread, a client request sent from a thread of its own, and stepping frames
// until work on other threads has finished (the harness clock is virtual, so
// that work needs real time in between).
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/harness/Harness.h"

namespace engine {

// A harness whose web requests go over the real network through libcurl, as
// requests to a loopback server need: headless runs are offline otherwise.
class NetworkHarness : public Harness {
public:
    explicit NetworkHarness(HarnessOptions options = {});
};

// A loopback port nobody listens on right now: bound once to learn a free
// number, then released without listening.
int FreeLoopbackPort();

struct HttpReply {
    int status = -1;  // -1: no response at all
    std::string body;
    std::string contentType;
};

// Sends one GET (or a form POST of `body`) to 127.0.0.1:port from a thread of
// its own while the test steps frames.
std::future<HttpReply> FetchLoopback(int port, std::string target, std::string method = "GET",
                                     std::string body = "a=1");

inline bool IsReady(const std::future<HttpReply>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Steps frames, with a short real sleep between them, until `done` holds or
// `seconds` of real time have passed.
bool StepUntil(Harness& h, const std::function<bool()>& done, double seconds = 20.0);

// A real HTTP server on 127.0.0.1 and an ephemeral port with the routes the
// web request tests use: POST /echo (body back, the request's content type in
// "X-Received-Type"), GET /hello, GET /fail (500), GET /slow (answers only when
// the server stops, so teardown never waits out a sleep).
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string Url(const std::string& path) const;
    // Requests answered so far.
    int Served() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
