#include <gtest/gtest.h>
#include <httplib.h>

#include <future>

#include "LocalHttpServer.h"
#include "engine/harness/Harness.h"
#include "engine/platform/HttpListener.h"

using namespace engine;
using platformtest::StepUntil;

namespace {

struct Reply {
    int status = -1;  // -1: no response at all
    std::string body;
    std::string contentType;
};

// Sends one request from a thread of its own while the test steps frames.
std::future<Reply> Fetch(int port, std::string target, std::string method = "GET",
                         std::string body = "a=1") {
    return std::async(std::launch::async, [port, target, method, body] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(5, 0);
        auto result = method == "POST"
                          ? client.Post(target.c_str(), body, "application/x-www-form-urlencoded")
                          : client.Get(target.c_str());
        Reply reply;
        if (result) {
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

}  // namespace

TEST(HttpListener, ARequestIsAnsweredFromTheMainThread) {
    Harness h;
    HttpListener listener;
    listener.AddPrefix("http://127.0.0.1:0/callback/");
    listener.Start();
    ASSERT_GT(listener.Port(), 0);

    Task<HttpListenerContext> next = listener.GetContextAsync();
    auto reply = Fetch(listener.Port(), "/callback/?code=1&state=x%20y");
    ASSERT_TRUE(StepUntil(h, [&] { return next.IsCompleted(); }));

    HttpListenerContext context = next.Result();
    const HttpListenerRequest& request = context.Request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/callback/");
    EXPECT_EQ(request.query, "code=1&state=x%20y");
    EXPECT_EQ(request.queryParameters, (Url::Fields{{"code", "1"}, {"state", "x y"}}));
    EXPECT_EQ(request.remoteAddress, "127.0.0.1");
    EXPECT_FALSE(request.Header("host").empty());

    // The client waits until the main thread closes the response.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Ready(reply));
    context.Response().body = "You can safely close this window now.";
    context.Response().contentType = "text/plain";
    context.Close();
    Reply got = reply.get();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "You can safely close this window now.");
    EXPECT_EQ(got.contentType, "text/plain");
    listener.Stop();
}

TEST(HttpListener, RequestsQueueUntilAskedForAndCarryTheirBody) {
    Harness h;
    HttpListener listener;
    listener.AddPrefix("http://localhost:0/hook/");
    listener.Start();
    auto reply = Fetch(listener.Port(), "/hook/data", "POST");
    // Nobody waits yet: the request waits for the main thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    h.Step(3);
    Task<HttpListenerContext> next = listener.GetContextAsync();
    ASSERT_TRUE(StepUntil(h, [&] { return next.IsCompleted(); }));
    HttpListenerContext context = next.Result();
    EXPECT_EQ(context.Request().method, "POST");
    EXPECT_EQ(context.Request().body, "a=1");
    context.Response().statusCode = 202;
    context.Close();
    EXPECT_EQ(reply.get().status, 202);
}

TEST(HttpListener, StrayRequestsNeverReachTheMainThread) {
    Harness h;
    HttpListener listener;
    listener.AddPrefix("http://127.0.0.1:0/callback/");
    listener.Start();
    Task<HttpListenerContext> next = listener.GetContextAsync();
    for (const char* path : {"/", "/other/", "/callbackx"}) {
        Reply got = Fetch(listener.Port(), path).get();
        EXPECT_EQ(got.status, 404) << path;
    }
    Reply large =
        Fetch(listener.Port(), "/callback/", "POST", std::string(2 * 1024 * 1024, 'x')).get();
    // Refused before the body is read; the client may see the 413 or only the closed connection.
    EXPECT_TRUE(large.status == 413 || large.status == -1) << large.status;
    h.Step(2);
    EXPECT_FALSE(next.IsCompleted());
}

TEST(HttpListener, StoppingAbortsWaitsAndUnansweredRequests) {
    Harness h;
    HttpListener listener;
    listener.AddPrefix("http://127.0.0.1:0/cb/");
    listener.Start();
    Task<HttpListenerContext> first = listener.GetContextAsync();
    auto reply = Fetch(listener.Port(), "/cb/");
    ASSERT_TRUE(StepUntil(h, [&] { return first.IsCompleted(); }));
    Task<HttpListenerContext> second = listener.GetContextAsync();

    {
        // Dropped without an answer: the client is not left waiting.
        HttpListenerContext dropped = first.Result();
    }
    first = {};
    EXPECT_EQ(reply.get().status, 503);

    listener.Stop();
    EXPECT_FALSE(listener.IsListening());
    ASSERT_TRUE(second.IsFaulted());
    try {
        second.Result();
    } catch (const HttpListenerError& e) {
        EXPECT_EQ(e.ErrorCode(), HttpListenerError::kOperationAborted);
    }
    Task<HttpListenerContext> afterStop = listener.GetContextAsync();
    EXPECT_TRUE(afterStop.IsFaulted());
}

TEST(HttpListener, OnlyLoopbackHttpPrefixesAreAccepted) {
    const char* bad[] = {
        "http://0.0.0.0:8080/cb/",    "http://+:8080/cb/",          "http://*:8080/cb/",
        "http://example.com:80/cb/",  "https://127.0.0.1:8443/cb/", "http://127.0.0.1:8080/cb",
        "http://127.0.0.1:99999/cb/", "http://127.0.0.1:/cb/",      "127.0.0.1:8080/cb/",
        "http://127.0.0.1:8080",
    };
    for (const char* prefix : bad) {
        HttpListener listener;
        EXPECT_THROW(listener.AddPrefix(prefix), std::invalid_argument) << prefix;
    }
    HttpListener listener;
    EXPECT_NO_THROW(listener.AddPrefix("http://[::1]:0/cb/"));
}

TEST(HttpListener, ABusyPortIsAListenerError) {
    Harness h;
    HttpListener first;
    first.AddPrefix("http://127.0.0.1:0/a/");
    first.Start();
    HttpListener second;
    second.AddPrefix("http://127.0.0.1:" + std::to_string(first.Port()) + "/b/");
    EXPECT_THROW(second.Start(), HttpListenerError);
}
