/*
 * Gives tests real HTTP over loopback while the frame loop keeps stepping on the test's thread.
 * FetchLoopback sends a request from a thread of its own, and StepUntil alternates short real
 * sleeps with frames until the result shows up. The server's handlers run on pool threads and
 * share one State with the test: the counter is atomic, and the stop flag is guarded by the mutex.
 * The destructor must release waiting handlers before it stops the server and joins its thread.
 */
#include "engine/harness/LoopbackHttp.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/platform/CurlHttpTransport.h"

namespace engine {

NetworkHarness::NetworkHarness(HarnessOptions options) : Harness(std::move(options)) {
    HttpTransport::Use(std::make_shared<CurlHttpTransport>());
}

int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to pick a free one; getsockname then reads back the number
    // it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

std::future<HttpReply> FetchLoopback(int port, std::string target, std::string method,
                                     std::string body) {
    // The arguments are copied because the caller's are gone once this returns. A deferred task
    // would never become ready for IsReady, hence the explicit async policy. Destroying the
    // returned future waits for the request to finish.
    return std::async(std::launch::async, [port, target, method, body] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10, 0);
        auto result = method == "POST"
                          ? client.Post(target.c_str(), body, "application/x-www-form-urlencoded")
                          : client.Get(target.c_str());
        HttpReply reply;
        if (result) {
            reply.status = result->status;
            reply.body = result->body;
            reply.contentType = result->get_header_value("Content-Type");
        }
        return reply;
    });
}

bool StepUntil(Harness& h, const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // The condition is tested before the deadline, so a condition that already holds succeeds
        // without stepping a frame.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Step();
    }
    return true;
}

struct LoopbackHttpServer::State {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::atomic<int> served{0};
};

LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    // A /slow request occupies one of the four workers while it waits, leaving the others for
    // further requests. The server takes ownership of the pool.
    s.server.new_task_queue = [] { return new httplib::ThreadPool(4); };
    // Counted before the handler answers: a logger runs after the answer is
    // written, so a client could see the answer before the count moved.
    s.server.set_pre_routing_handler([&s](const httplib::Request&, httplib::Response&) {
        ++s.served;
        // Unhandled passes the request on to the routes, so a request that matches none of them is
        // counted too.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Received-Type", req.get_header_value("Content-Type"));
        res.set_content(req.body, "text/plain");
    });
    s.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("héllo", "text/plain; charset=utf-8");
    });
    s.server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("boom", "text/plain");
    });
    s.server.Get("/slow", [&s](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(s.mutex);
        // The predicate covers spurious wake-ups and a request that arrives once stopping is set,
        // which doesn't wait at all. After ten seconds the answer goes out anyway.
        s.released.wait_for(lock, std::chrono::seconds(10), [&s] { return s.stopping; });
        res.set_content("late", "text/plain");
    });
    // Binding before the thread starts makes the port known by the time the constructor returns.
    s.port = s.server.bind_to_any_port("127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // Setting the flag under the mutex keeps a handler from missing the notification between
        // testing the flag and going to sleep.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->released.notify_all();
    state_->server.stop();
    state_->thread.join();
}

int LoopbackHttpServer::Served() const {
    return state_->served;
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + path;
}

}  // namespace engine
