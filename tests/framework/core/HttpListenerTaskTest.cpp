/*
 * Checks the one-shot local HTTP listener: it takes a single request, hands its query parameters
 * to a callback, answers the browser and stops. Each request test picks a free loopback port,
 * starts ListenAsync, sends a request as a future and steps the engine until the reply and the
 * task are done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "engine/harness/Harness.h"
#include "engine/harness/LoopbackHttp.h"
#include "framework/core/HttpListenerTask.h"

using namespace Brightloom;

using engine::FetchLoopback;
using engine::HttpReply;
using engine::IsReady;
using engine::StepUntil;

TEST(HttpListenerTask, TheFirstRequestWithParametersIsAnsweredAndHandedOver) {
    engine::Harness h;
    const int port = engine::FreeLoopbackPort();
    std::optional<HttpListenerTask::Parameters> received;
    engine::Task<void> listening = HttpListenerTask::ListenAsync(
        "http://127.0.0.1:" + std::to_string(port) + "/callback/",
        [&](HttpListenerTask::Parameters p) { received = std::move(p); });
    // The task must still be pending here, since one that had already ended could not serve the
    // request sent next.
    ASSERT_FALSE(listening.IsCompleted());

    auto reply = FetchLoopback(port, "/callback/?code=1&state=x");
    // Waits by stepping, so the engine keeps running while the request is under way; get() is
    // called once the future is ready and does not block.
    ASSERT_TRUE(StepUntil(h, [&] { return IsReady(reply); }));
    HttpReply got = reply.get();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "You can safely close this window now.");
    EXPECT_EQ(got.contentType.rfind("text/plain", 0), 0u) << got.contentType;
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, (HttpListenerTask::Parameters{{"code", "1"}, {"state", "x"}}));

    // The reply may reach the client before the task has finished, so completion is awaited
    // separately before the port is tried again.
    ASSERT_TRUE(StepUntil(h, [&] { return listening.IsCompleted(); }));
    EXPECT_TRUE(listening.IsCompletedSuccessfully());
    auto second = FetchLoopback(port, "/callback/?code=2");
    // Here get() may wait without steps, because with nobody listening the connection fails by
    // itself and is reported as -1.
    EXPECT_EQ(second.get().status, -1) << "no longer listening";
}

TEST(HttpListenerTask, AFirstRequestWithoutParametersEndsListeningUnanswered) {
    engine::Harness h;
    const int port = engine::FreeLoopbackPort();
    bool called = false;
    engine::Task<void> listening =
        HttpListenerTask::ListenAsync("http://127.0.0.1:" + std::to_string(port) + "/callback/",
                                      [&](HttpListenerTask::Parameters) { called = true; });

    auto reply = FetchLoopback(port, "/callback/");
    ASSERT_TRUE(StepUntil(h, [&] { return IsReady(reply) && listening.IsCompleted(); }));
    HttpReply got = reply.get();
    // Pins down only that the success answer is not sent; which status the client sees instead is
    // left open.
    EXPECT_NE(got.status, 200);
    EXPECT_NE(got.body, "You can safely close this window now.");
    EXPECT_FALSE(called);
    // A request without parameters ends the task normally, so a caller learns of it only by the
    // callback not having run.
    EXPECT_TRUE(listening.IsCompletedSuccessfully());
}

TEST(HttpListenerTask, ABadPrefixFailsTheTask) {
    engine::Harness h;
    engine::Task<void> listening =
        HttpListenerTask::ListenAsync("http://example.com:80/callback/", nullptr);
    // No step is made before this check, so the prefix is rejected within the call and the error
    // is carried by the task, not thrown at the caller.
    EXPECT_TRUE(listening.IsFaulted()) << "only loopback addresses are served";
}
