// A real HTTP server on 127.0.0.1 and an ephemeral port, run on its own
// thread for the web request tests. Slow handlers wait until the server
// stops, so teardown never waits out a sleep.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/harness/Harness.h"

namespace platformtest {

class LocalHttpServer {
public:
    LocalHttpServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(4); };
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Received-Type", req.get_header_value("Content-Type"));
            res.set_content(req.body, "text/plain");
        });
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("héllo", "text/plain; charset=utf-8");
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

// Steps frames, with a short real sleep between them, until `done` holds or
// a few seconds of real time have passed. The harness clock is virtual, so
// work on other threads needs real time to finish.
inline bool StepUntil(engine::Harness& h, const std::function<bool()>& done, double seconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.Step();
    }
    return true;
}

}  // namespace platformtest
