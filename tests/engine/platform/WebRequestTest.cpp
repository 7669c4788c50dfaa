/*
 * Drives web requests against a loopback server and steps frames until they finish. A worker does
 * the transfer, but its outcome becomes visible only inside a frame, where awaiting code also
 * resumes; Abort is the exception and ends the request at once. The tests cover the encoded form
 * body, how failures are sorted into results, and what happens to a request when the engine shuts
 * down first.
 */
#include <gtest/gtest.h>

#include "engine/async/MainThreadQueue.h"
#include "engine/harness/Harness.h"
#include "engine/harness/LoopbackHttp.h"
#include "engine/platform/WebRequest.h"

using namespace engine;

namespace {

// Logs once before the await and once after it, noting which thread resumed the code. Both
// parameters are references that the coroutine uses after it resumes, so the request and the log
// must outlive the task; callers declare them before it.
Task<void> SendAndRecord(WebRequest& request, std::vector<std::string>& log) {
    log.push_back("sent");
    co_await request.SendWebRequest();
    log.push_back(std::string(WebRequest::ResultName(request.Result())) +
                  (MainThreadQueue::IsMainThread() ? " on main" : " elsewhere"));
}

}  // namespace

TEST(WebRequest, FormPostArrivesEncodedAndDoneFlipsOnlyInAFrame) {
    LoopbackHttpServer server;
    NetworkHarness h;
    // The values hold quotes, brackets, &, =, + and %, which would split or change the fields if
    // they reached the body unescaped, plus a letter outside ASCII.
    const Url::Fields form = {{"datas", R"([{"event":"level_start","name":"Zoë & co"}])"},
                              {"note", "50% + more=yes?"}};
    WebRequest request = WebRequest::Post(server.Url("/echo"), form);
    std::vector<std::string> log;
    Task<void> task = SendAndRecord(request, log);
    // No frame has run since the send, so the result must still be open even if the server has
    // already answered.
    EXPECT_EQ(request.Result(), WebRequestResult::InProgress);

    bool finished = StepUntil(h, [&] {
        // Between frames the request never changes, however long the worker took.
        bool before = request.IsDone();
        // The pause gives the worker time to finish between the two reads of IsDone. A worker that
        // published its result directly would make them differ.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_EQ(request.IsDone(), before);
        return before;
    });
    ASSERT_TRUE(finished);
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(
        request.Text(),
        "datas=%5B%7B%22event%22%3A%22level_start%22%2C%22name%22%3A%22Zo%C3%AB+%26+co%22%7D%5D"
        "&note=50%25+%2B+more%3Dyes%3F");
    EXPECT_EQ(Url::ParseQuery(request.Text()), form);
    EXPECT_EQ(request.GetResponseHeader("x-received-type"), "application/x-www-form-urlencoded");
    // The awaiting code resumed on the main thread in the same frame.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(log, (std::vector<std::string>{"sent", "Success on main"}));
}

TEST(WebRequest, GetReturnsTheBodyAsReceived) {
    LoopbackHttpServer server;
    NetworkHarness h;
    WebRequest request = WebRequest::Get(server.Url("/hello"));
    request.SendWebRequest();
    ASSERT_TRUE(StepUntil(h, [&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.Text(), "héllo");
}

TEST(WebRequest, FailuresAreClassified) {
    LoopbackHttpServer server;
    struct Case {
        std::string url;
        double timeout;
        WebRequestResult result;
        // Expected HTTP status, 0 where the request ends without a response.
        long status;
        std::string error;
    };
    const Case cases[] = {
        {server.Url("/fail"), 0, WebRequestResult::ProtocolError, 500,
         "HTTP/1.1 500 Internal Server Error"},
        {server.Url("/missing"), 0, WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/x", 0,
         WebRequestResult::ConnectionError, 0, "Cannot connect to destination host"},
        {server.Url("/slow"), 0.3, WebRequestResult::ConnectionError, 0, "Request timeout"},
        {"file:///etc/passwd", 0, WebRequestResult::ConnectionError, 0, "Unsupported protocol"},
    };
    for (const auto& c : cases) {
        // The server outlives the loop while each case gets a fresh engine, so no request or
        // queued result carries over to the next case.
        NetworkHarness h;
        WebRequest request = WebRequest::Get(c.url);
        request.SetTimeout(c.timeout);
        request.SendWebRequest();
        ASSERT_TRUE(StepUntil(h, [&] { return request.IsDone(); })) << c.url;
        EXPECT_EQ(request.Result(), c.result) << c.url;
        EXPECT_EQ(request.ResponseCode(), c.status) << c.url;
        EXPECT_EQ(request.Error(), c.error) << c.url;
    }
}

TEST(WebRequest, ProtocolErrorKeepsTheResponseBody) {
    LoopbackHttpServer server;
    NetworkHarness h;
    WebRequest request = WebRequest::Get(server.Url("/fail"));
    request.SendWebRequest();
    ASSERT_TRUE(StepUntil(h, [&] { return request.IsDone(); }));
    EXPECT_EQ(request.Text(), "boom");
}

TEST(WebRequest, AbortEndsARunningRequestAtOnce) {
    LoopbackHttpServer server;
    NetworkHarness h;
    WebRequest request = WebRequest::Get(server.Url("/slow"));
    Task<void> task = request.SendWebRequest();
    h.Step();
    EXPECT_FALSE(request.IsDone());
    request.Abort();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request aborted");
    // Abort already changed the request itself; the task awaiting it is checked only after one
    // more frame.
    h.Step();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(WebRequest, ARunningRequestDoesNotOutliveTheEngine) {
    LoopbackHttpServer server;
    // Held by pointer outside the inner block, so that the handle outlives the harness and can be
    // destroyed at a chosen moment.
    auto request = std::make_unique<WebRequest>(WebRequest::Get(server.Url("/slow")));
    {
        NetworkHarness h;
        request->SendWebRequest();
        h.Step();
    }
    // The engine shut down and aborted the worker; the handle stays usable.
    EXPECT_FALSE(request->IsDone());
    // Destroys the handle with the engine already gone, so its destructor must not depend on a
    // running engine.
    request.reset();
}

TEST(WebRequest, MisuseIsRefused) {
    Harness h;
    EXPECT_THROW(WebRequest("http://127.0.0.1/", "GET X"), std::invalid_argument);
    WebRequest request = WebRequest::Get("http://127.0.0.1:1/");
    // The line break would end this header and begin a second one, so the value is refused before
    // anything is sent.
    EXPECT_THROW(request.SetRequestHeader("X-Injected", "a\r\nHost: evil"), std::invalid_argument);
    EXPECT_THROW(request.SetTimeout(-1), std::invalid_argument);
    request.SendWebRequest();
    // A request can be sent once, and its timeout is fixed from then on. Bad arguments throw
    // invalid_argument; calls in the wrong state throw logic_error.
    EXPECT_THROW(request.SendWebRequest(), std::logic_error);
    EXPECT_THROW(request.SetTimeout(1), std::logic_error);
}
