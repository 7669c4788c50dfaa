/*
 * Exercises a loopback HTTP listener that hands incoming requests to the main thread as tasks.
 * Most tests bind to port 0, read the real port after Start, send a request through FetchLoopback,
 * which returns a future, and step the harness until the task from GetContextAsync completes. The
 * answer travels back when the context is closed or dropped, so a test waits on the client's
 * future only after that; waiting earlier would block the thread that has to answer. Other tests
 * cover requests refused without the main thread, stopping, prefix rules and a port already in
 * use.
 */
#include <gtest/gtest.h>

#include <future>

#include "engine/harness/Harness.h"
#include "engine/harness/LoopbackHttp.h"
#include "engine/platform/HttpListener.h"

using namespace engine;

TEST(HttpListener, ARequestIsAnsweredFromTheMainThread) {
    Harness h;
    HttpListener listener;
    listener.AddPrefix("http://127.0.0.1:0/callback/");
    listener.Start();
    ASSERT_GT(listener.Port(), 0);

    Task<HttpListenerContext> next = listener.GetContextAsync();
    auto reply = FetchLoopback(listener.Port(), "/callback/?code=1&state=x%20y");
    // The client's future is not touched here: the request is still open, and this thread has to
    // keep stepping frames to receive it.
    ASSERT_TRUE(StepUntil(h, [&] { return next.IsCompleted(); }));

    HttpListenerContext context = next.Result();
    const HttpListenerRequest& request = context.Request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/callback/");
    // The query stays as it was sent, while queryParameters holds the decoded fields: x%20y
    // becomes "x y".
    EXPECT_EQ(request.query, "code=1&state=x%20y");
    EXPECT_EQ(request.queryParameters, (Url::Fields{{"code", "1"}, {"state", "x y"}}));
    EXPECT_EQ(request.remoteAddress, "127.0.0.1");
    EXPECT_FALSE(request.Header("host").empty());

    // The client waits until the main thread closes the response.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(IsReady(reply));
    context.Response().body = "You can safely close this window now.";
    context.Response().contentType = "text/plain";
    // Closing releases the answer to the client, so body and content type are set before it and
    // the blocking get comes after it.
    context.Close();
    HttpReply got = reply.get();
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
    auto reply = FetchLoopback(listener.Port(), "/hook/data", "POST");
    // Nobody waits yet: the request waits for the main thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Three frames pass with a request pending and no task asking for it; it must be neither
    // dropped nor answered in that time.
    h.Step(3);
    Task<HttpListenerContext> next = listener.GetContextAsync();
    ASSERT_TRUE(StepUntil(h, [&] { return next.IsCompleted(); }));
    HttpListenerContext context = next.Result();
    EXPECT_EQ(context.Request().method, "POST");
    // The call above passes no body, so this text is what FetchLoopback sends by default.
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
    // The wait is open before the stray requests are sent, so one that slipped through would
    // complete it.
    Task<HttpListenerContext> next = listener.GetContextAsync();
    for (const char* path : {"/", "/other/", "/callbackx"}) {
        // This get blocks the main thread and no frame is stepped, so the 404 has to come without
        // its help. "/callbackx" shows that the prefix must match up to its closing slash.
        HttpReply got = FetchLoopback(listener.Port(), path).get();
        EXPECT_EQ(got.status, 404) << path;
    }
    // The path is one the listener serves, so only the size of the body, 2 MiB, can be the reason
    // for the refusal.
    HttpReply large =
        FetchLoopback(listener.Port(), "/callback/", "POST", std::string(2 * 1024 * 1024, 'x'))
            .get();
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
    auto reply = FetchLoopback(listener.Port(), "/cb/");
    ASSERT_TRUE(StepUntil(h, [&] { return first.IsCompleted(); }));
    Task<HttpListenerContext> second = listener.GetContextAsync();

    {
        // Dropped without an answer: the client is not left waiting.
        HttpListenerContext dropped = first.Result();
    }
    // The task still keeps the context as its result, so leaving the block is not enough. Clearing
    // the task lets go of it, and the client gets its 503.
    first = {};
    EXPECT_EQ(reply.get().status, 503);

    listener.Stop();
    EXPECT_FALSE(listener.IsListening());
    // No frame is stepped after Stop: the open wait has to be faulted by the time Stop returns.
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
    // These fail on a host that is not loopback, a wildcard, https, a missing scheme, a missing
    // closing slash, an empty port, or a port above 65535.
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
    // The prefix is only added and the listener never started, so this holds on a machine without
    // IPv6 as well.
    EXPECT_NO_THROW(listener.AddPrefix("http://[::1]:0/cb/"));
}

TEST(HttpListener, ABusyPortIsAListenerError) {
    Harness h;
    HttpListener first;
    first.AddPrefix("http://127.0.0.1:0/a/");
    first.Start();
    HttpListener second;
    second.AddPrefix("http://127.0.0.1:" + std::to_string(first.Port()) + "/b/");
    // The different path does not help, because the port itself is taken. AddPrefix accepts the
    // prefix, and the conflict shows only when Start binds.
    EXPECT_THROW(second.Start(), HttpListenerError);
}
