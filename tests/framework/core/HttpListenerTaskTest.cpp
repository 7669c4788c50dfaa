#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "engine/harness/Harness.h"
#include "framework/core/HttpListenerTask.h"

using namespace Brightloom;

namespace {

// A loopback port nobody listens on right now.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

struct Reply {
    int status = -1;  // -1: no answer at all
    std::string body;
    std::string contentType;
};

// One browser request from a thread of its own while the test steps frames.
std::future<Reply> Fetch(int port, std::string target) {
    return std::async(std::launch::async, [port, target] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10, 0);
        Reply reply;
        if (auto result = client.Get(target.c_str())) {
            reply.status = result->status;
            reply.body = result->body;
            reply.contentType = result->get_header_value("Content-Type");
        }
        return reply;
    });
}

bool Ready(const std::future<Reply>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Steps frames, giving the listener's threads real time in between, until
// `done` holds; false if it never does.
template <class F>
bool StepUntil(engine::Harness& h, F done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

TEST(HttpListenerTask, TheFirstRequestWithParametersIsAnsweredAndHandedOver) {
    engine::Harness h;
    const int port = FreePort();
    std::optional<HttpListenerTask::Parameters> received;
    engine::Task<void> listening = HttpListenerTask::ListenAsync(
        "http://127.0.0.1:" + std::to_string(port) + "/callback/",
        [&](HttpListenerTask::Parameters p) { received = std::move(p); });
    ASSERT_FALSE(listening.IsCompleted());

    auto reply = Fetch(port, "/callback/?code=1&state=x");
    ASSERT_TRUE(StepUntil(h, [&] { return Ready(reply); }));
    Reply got = reply.get();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "You can safely close this window now.");
    EXPECT_EQ(got.contentType.rfind("text/plain", 0), 0u) << got.contentType;
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, (HttpListenerTask::Parameters{{"code", "1"}, {"state", "x"}}));

    ASSERT_TRUE(StepUntil(h, [&] { return listening.IsCompleted(); }));
    EXPECT_TRUE(listening.IsCompletedSuccessfully());
    auto second = Fetch(port, "/callback/?code=2");
    EXPECT_EQ(second.get().status, -1) << "no longer listening";
}

TEST(HttpListenerTask, AFirstRequestWithoutParametersEndsListeningUnanswered) {
    engine::Harness h;
    const int port = FreePort();
    bool called = false;
    engine::Task<void> listening =
        HttpListenerTask::ListenAsync("http://127.0.0.1:" + std::to_string(port) + "/callback/",
                                      [&](HttpListenerTask::Parameters) { called = true; });

    auto reply = Fetch(port, "/callback/");
    ASSERT_TRUE(StepUntil(h, [&] { return Ready(reply) && listening.IsCompleted(); }));
    Reply got = reply.get();
    EXPECT_NE(got.status, 200);
    EXPECT_NE(got.body, "You can safely close this window now.");
    EXPECT_FALSE(called);
    EXPECT_TRUE(listening.IsCompletedSuccessfully());
}

TEST(HttpListenerTask, ABadPrefixFailsTheTask) {
    engine::Harness h;
    engine::Task<void> listening =
        HttpListenerTask::ListenAsync("http://example.com:80/callback/", nullptr);
    EXPECT_TRUE(listening.IsFaulted()) << "only loopback addresses are served";
}
