// The HTTP transports behind WebRequest: which one a run gets, the scripted
// one's answers, latency on the frame clock, recording, and its script file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/base/DataError.h"
#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/harness/LoopbackHttp.h"
#include "engine/platform/CurlHttpTransport.h"
#include "engine/platform/ScriptedHttpTransport.h"
#include "engine/platform/WebRequest.h"

using namespace engine;
using Rule = ScriptedHttpTransport::Rule;
using Failure = ScriptedHttpTransport::Failure;

namespace {

// Call this after the Harness is built, because a headless run installs an offline transport of
// its own. The returned pointer shares ownership with the installed transport, so a test can read
// the recorded requests afterwards.
std::shared_ptr<ScriptedHttpTransport> UseScript(std::vector<Rule> rules) {
    auto transport = std::make_shared<ScriptedHttpTransport>(std::move(rules));
    HttpTransport::Use(transport);
    return transport;
}

// Sends and steps until the answer is handed over.
void SendAndWait(Harness& h, WebRequest& request) {
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
    // calling test goes on to its own checks.
    request.SendWebRequest();
    ASSERT_TRUE(StepUntil(h, [&] { return request.IsDone(); })) << request.Address();
}

}  // namespace

TEST(HttpTransport, HeadlessRunsDoNotReachTheNetwork) {
    LoopbackHttpServer server;
    Harness h;
    // The raw pointer is valid as long as this transport stays the current one, which holds for
    // the whole test.
    auto* offline = dynamic_cast<ScriptedHttpTransport*>(HttpTransport::Current().get());
    ASSERT_NE(offline, nullptr);
    // Without rules no request can match, which is why the one below ends as an unresolved host.
    EXPECT_TRUE(offline->Rules().empty());

    WebRequest request = WebRequest::Get(server.Url("/hello"));
    SendAndWait(h, request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Cannot resolve destination host");
    EXPECT_EQ(request.ResponseCode(), 0);
    // The server is real and listening, so a count of zero shows that the request was answered
    // inside the process.
    EXPECT_EQ(server.Served(), 0);
    // The request is on record all the same.
    ASSERT_EQ(offline->Requests().size(), 1u);
    EXPECT_EQ(offline->Requests()[0].request.url, server.Url("/hello"));
}

TEST(HttpTransport, BootUsesTheConfiguredTransportAndAResetDropsIt) {
    LoopbackHttpServer server;
    {
        // Boot is left to the test so that it can pass its own EngineConfig. The harness still
        // provides the root, data and cache folders.
        Harness h({.boot = false});
        // A scene without objects is enough to serve as the first scene.
        std::ofstream(h.Root() + "/Empty.json") << R"({"name": "Empty", "objects": []})";
        EngineConfig config;
        config.firstScene = h.Root() + "/Empty.json";
        config.dataDir = h.DataDir();
        config.cacheDir = h.CacheDir();
        config.http = std::make_shared<CurlHttpTransport>();
        Engine::Boot(config);
        EXPECT_EQ(HttpTransport::Current(), config.http);

        WebRequest request = WebRequest::Get(server.Url("/hello"));
        SendAndWait(h, request);
        EXPECT_EQ(request.Result(), WebRequestResult::Success);
        // The same address fails in the headless test above; here the count of one shows that the
        // configured transport really went over the network.
        EXPECT_EQ(server.Served(), 1);
    }
    // The next run is headless and offline again.
    Harness h;
    // The block above ended the first run. A null cast here would mean that its curl transport was
    // still installed.
    EXPECT_NE(dynamic_cast<ScriptedHttpTransport*>(HttpTransport::Current().get()), nullptr);
}

TEST(HttpTransport, RulesAnswerLikeAServer) {
    // A rule gives only the fields that matter to its case. Left alone, url and method match
    // whatever is asked and status is 200, so an empty rule answers any http or https request with
    // success.
    struct Case {
        const char* name;
        std::string method;
        std::string url;
        Rule rule;
        WebRequestResult result;
        long status;
        std::string error;
        std::string text;
    };
    // The result tells how far a request got. Without an HTTP answer the status is 0; an error
    // status is a ProtocolError that keeps its body. The error text is the status line: the rule's
    // own reason comes first, then the known phrase, and 599 has neither, so the line ends after
    // the number. Scheme checks come before the rules, so a file address fails even though the
    // empty rule would match it.
    const Case cases[] = {
        {"success with body and header",
         "GET",
         "https://api.example.com/v1/ab?x=1",
         {.url = "https://api.example.com/v1/*",
          .body = R"({"group":"B"})",
          .headers = {{"Content-Type", "application/json"}}},
         WebRequestResult::Success,
         200,
         "",
         R"({"group":"B"})"},
        {"server error keeps its body",
         "POST",
         "https://c.example.com/event",
         {.url = "*/event", .status = 500, .body = "boom"},
         WebRequestResult::ProtocolError,
         500,
         "HTTP/1.1 500 Internal Server Error",
         "boom"},
        {"own reason phrase",
         "GET",
         "http://h.example.com/",
         {.status = 418, .reason = "Teapot"},
         WebRequestResult::ProtocolError,
         418,
         "HTTP/1.1 418 Teapot",
         ""},
        {"status without a known phrase",
         "GET",
         "http://h.example.com/",
         {.status = 599},
         WebRequestResult::ProtocolError,
         599,
         "HTTP/1.1 599",
         ""},
        {"no rule matches",
         "GET",
         "https://other.example.com/",
         {.url = "https://api.*"},
         WebRequestResult::ConnectionError,
         0,
         "Cannot resolve destination host",
         ""},
        {"rule for another method",
         "GET",
         "https://api.example.com/",
         {.method = "POST"},
         WebRequestResult::ConnectionError,
         0,
         "Cannot resolve destination host",
         ""},
        {"refused",
         "GET",
         "http://127.0.0.1:9/",
         {.failure = Failure::Refused},
         WebRequestResult::ConnectionError,
         0,
         "Cannot connect to destination host",
         ""},
        {"closed",
         "GET",
         "http://h.example.com/",
         {.failure = Failure::Closed},
         WebRequestResult::ConnectionError,
         0,
         "Connection closed by the server",
         ""},
        {"tls",
         "GET",
         "https://h.example.com/",
         {.failure = Failure::Tls},
         WebRequestResult::ConnectionError,
         0,
         "Unable to complete SSL connection",
         ""},
        {"too large",
         "GET",
         "https://h.example.com/",
         {.failure = Failure::TooLarge},
         WebRequestResult::DataProcessingError,
         0,
         "Response too large",
         ""},
        {"undecodable",
         "GET",
         "https://h.example.com/",
         {.failure = Failure::Decode},
         WebRequestResult::DataProcessingError,
         0,
         "Cannot decode the response",
         ""},
        {"other schemes are refused even when a rule matches",
         "GET",
         "file:///etc/passwd",
         {},
         WebRequestResult::ConnectionError,
         0,
         "Unsupported protocol",
         ""},
        {"no scheme at all",
         "GET",
         "example.com/x",
         {},
         WebRequestResult::ConnectionError,
         0,
         "Malformed URL",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // The script holds this one rule, so a request it does not match has nothing else to fall
        // back on.
        UseScript({c.rule});
        WebRequest request(c.url, c.method);
        SendAndWait(h, request);
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(request.ResponseCode(), c.status);
        EXPECT_EQ(request.Error(), c.error);
        EXPECT_EQ(request.Text(), c.text);
    }
    Harness h;
    // The outer braces are the list and the inner ones its single rule. The header is set as
    // X-Group and read as x-group, so the lookup must ignore case.
    UseScript({{.headers = {{"X-Group", "B"}}}});
    WebRequest request = WebRequest::Get("https://api.example.com/");
    SendAndWait(h, request);
    EXPECT_EQ(request.GetResponseHeader("x-group"), "B");
}

TEST(HttpTransport, LatencyAndTimeoutsRunOnTheFrameClock) {
    // A timeout of 0 means that the request has none.
    struct Case {
        const char* name;
        Rule rule;
        double timeout;
        double answeredAfter;  // seconds of frame time
        std::string error;
    };
    // Whichever comes first ends the request: with a latency of 5 and a timeout of 0.25 it fails
    // after 0.25 s. A rule that times out waits for the request's timeout, here 1.5 s, and uses
    // its own latency of 0.75 s only when the request has none.
    const Case cases[] = {
        {"latency", {.latency = 0.5}, 0, 0.5, ""},
        {"latency within the timeout", {.latency = 0.5}, 2, 0.5, ""},
        {"timeout before the answer", {.latency = 5}, 0.25, 0.25, "Request timeout"},
        {"a timing-out rule waits for the request's timeout",
         {.failure = Failure::Timeout},
         1.5,
         1.5,
         "Request timeout"},
        {"a timing-out rule without a timeout waits its latency",
         {.latency = 0.75, .failure = Failure::Timeout},
         0,
         0.75,
         "Request timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames of 0.05 s land exactly on every time above.
        Harness h({.frameTime = 0.05});
        UseScript({c.rule});
        WebRequest request = WebRequest::Get("https://api.example.com/slow");
        request.SetTimeout(c.timeout);
        // Read before sending, so that the span measured below covers the whole wait.
        const double sent = Time::realtimeSinceStartup;
        request.SendWebRequest();
        // The answer arrives at the first frame start the time has passed,
        // however much real time the frames took.
        int frames = 0;
        // The cap of 1000 frames is 50 s of frame time, so an answer that never comes fails the
        // checks below instead of hanging the run.
        while (!request.IsDone() && frames < 1000) {
            h.Step();
            ++frames;
        }
        // A time of 0.5 s is 10 frames, 0.25 s is 5 and 1.5 s is 30. Rounding is needed because
        // the division can land just below the whole number, and a plain cast would then lose a
        // frame.
        EXPECT_EQ(frames, static_cast<int>(std::lround(c.answeredAfter / 0.05)));
        // The small tolerance absorbs the rounding error of adding up many frame times.
        EXPECT_GE(Time::realtimeSinceStartup - sent, c.answeredAfter - 1e-9);
        EXPECT_EQ(request.Error(), c.error);
    }
}

TEST(HttpTransport, EveryRequestIsRecordedAndLimitedRulesGiveWay) {
    Harness h;
    // Both rules match the same address and the earlier one wins while it has uses left. It
    // answers twice with 500, then the third request falls through to the second rule.
    auto transport = UseScript(
        {{.url = "*/event", .status = 500, .times = 2}, {.url = "*/event", .body = "stored"}});
    std::vector<WebRequestResult> results;
    for (int i = 0; i < 3; ++i) {
        WebRequest request = WebRequest::Post("https://c.example.com/event",
                                              {{"datas", "[" + std::to_string(i) + "]"}});
        // The number of the try goes into both the body and a header, so the records can be
        // checked for order as well as for content.
        request.SetRequestHeader("X-Try", std::to_string(i));
        request.SetTimeout(10);
        SendAndWait(h, request);
        results.push_back(request.Result());
    }
    EXPECT_EQ(results, (std::vector<WebRequestResult>{WebRequestResult::ProtocolError,
                                                      WebRequestResult::ProtocolError,
                                                      WebRequestResult::Success}));
    // This is a copy, so clearing the transport's list further down does not change it.
    auto records = transport->Requests();
    ASSERT_EQ(records.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const HttpRequest& r = records[i].request;
        // The record names the rule that answered by its index in the script: 0, 0, then 1.
        EXPECT_EQ(records[i].rule, i < 2 ? 0 : 1);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.url, "https://c.example.com/event");
        // Form fields are percent-encoded, so the value [0] is sent as %5B0%5D.
        EXPECT_EQ(r.body, "datas=%5B" + std::to_string(i) + "%5D");
        EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
        // The list holds just the header set by the test. The content type and the user agent have
        // fields of their own and must not appear here.
        EXPECT_EQ(r.headers,
                  (std::vector<std::pair<std::string, std::string>>{{"X-Try", std::to_string(i)}}));
        EXPECT_EQ(r.timeout, 10);
        EXPECT_FALSE(r.userAgent.empty());
    }
    transport->ClearRequests();
    EXPECT_TRUE(transport->Requests().empty());
}

TEST(HttpTransport, PatternsMatchTheWholeUrl) {
    struct Case {
        const char* pattern;
        const char* url;
        bool matches;
    };
    const Case cases[] = {
        {"*", "", true},
        {"*", "https://a.example.com/x", true},
        {"https://a.example.com/x", "https://a.example.com/x", true},
        {"https://a.example.com/x", "https://a.example.com/xy", false},
        {"https://a.example.com/x", "http://a.example.com/x", false},
        {"*/event", "https://c.example.com/event", true},
        {"*/event", "https://c.example.com/event/1", false},
        {"https://*.example.com/*", "https://c.example.com/ml_revenue", true},
        {"https://*.example.com/*", "https://example.com/", false},
        {"http?://a/", "https://a/", true},
        {"http?://a/", "http://a/", false},
        {"*a*b*c", "xxaxxbxxbxxc", true},
        {"*a*b*c", "xxaxxcxxb", false},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptedHttpTransport::Matches(c.pattern, c.url), c.matches)
            << c.pattern << " vs " << c.url;
}

TEST(HttpTransport, AScriptFileReadsIntoRules) {
    // The second argument is only a name for error messages; the rules are read from the text.
    auto transport = ScriptedHttpTransport::FromText(R"([
        {"url": "https://c.example.com/event*", "method": "POST", "status": 201,
         "body": "ok", "headers": {"Content-Type": "text/plain"}, "latency": 0.25, "times": 2},
        {"url": "*/ml_revenue", "failure": "timeout"},
        {"url": "*", "status": 503, "reason": "Down"}
    ])",
                                                     "rules.json");
    auto rules = transport->Rules();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].url, "https://c.example.com/event*");
    EXPECT_EQ(rules[0].method, "POST");
    EXPECT_EQ(rules[0].status, 201);
    EXPECT_EQ(rules[0].body, "ok");
    EXPECT_EQ(rules[0].headers,
              (std::map<std::string, std::string>{{"Content-Type", "text/plain"}}));
    EXPECT_EQ(rules[0].latency, 0.25);
    EXPECT_EQ(rules[0].times, 2);
    EXPECT_EQ(rules[1].failure, Failure::Timeout);
    // A field left out of the script keeps the default of Rule, even where a failure is set and no
    // status will be sent.
    EXPECT_EQ(rules[1].status, 200);
    EXPECT_EQ(rules[2].status, 503);
    EXPECT_EQ(rules[2].reason, "Down");
    // An empty list is a valid script, unlike an empty object or an empty URL pattern.
    EXPECT_TRUE(ScriptedHttpTransport::FromText("[]", "empty.json")->Rules().empty());
}

TEST(HttpTransport, ABadScriptNamesTheRuleAndTheField) {
    // The where field is a path into the script: /1/latncy is the field latncy of the second rule,
    // /0 the first rule as a whole, and an empty path the whole text.
    struct Case {
        const char* text;
        const char* where;
        const char* message;
    };
    // Unknown fields are errors, so a misspelt latency cannot silently leave a rule without its
    // delay. The value "none" is refused as a failure: a rule that should not fail leaves the
    // field out. Header values must stay on one line, because a line break would start another
    // header.
    const Case cases[] = {
        {"{", "", "malformed JSON"},
        {R"({"url": "*"})", "", "expected an array of rules"},
        {R"([7])", "/0", "expected a rule object"},
        {R"([{"status": 200}])", "/0", "missing field \"url\""},
        {R"([{"url": ""}])", "/0/url", "expected a URL pattern"},
        {R"([{"url": 5}])", "/0/url", "expected a string"},
        {R"([{"url": "*"}, {"url": "*", "latncy": 1}])", "/1/latncy", "unknown field \"latncy\""},
        {R"([{"url": "*", "status": 99}])", "/0/status", "expected an HTTP status from 100 to 599"},
        {R"([{"url": "*", "status": "200"}])", "/0/status", "expected an HTTP status"},
        {R"([{"url": "*", "latency": -1}])", "/0/latency", "expected seconds of 0 or more"},
        {R"([{"url": "*", "failure": "lost"}])", "/0/failure",
         "expected one of offline, refused, timeout, closed, tls, tooLarge, decode"},
        {R"([{"url": "*", "failure": "none"}])", "/0/failure", "expected one of offline"},
        {R"([{"url": "*", "times": -1}])", "/0/times", "expected a whole number of 0 or more"},
        {R"([{"url": "*", "headers": {"X-A": "a\r\nHost: evil"}}])", "/0/headers/X-A",
         "expected a header name and a one-line text value"},
        {R"([{"url": "*", "headers": []}])", "/0/headers", "expected an object"},
        {R"([{"url": "*", "method": "GET X"}])", "/0/method", "expected a method name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A plain EXPECT_THROW would check the type alone; catching the error lets the file, place
        // and detail be compared too.
        try {
            ScriptedHttpTransport::FromText(c.text, "rules.json");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "rules.json");
            EXPECT_EQ(e.Where(), c.where);
            // The detail is searched rather than compared, so a case may give just the start of a
            // long message, such as "expected one of offline".
            EXPECT_NE(e.Detail().find(c.message), std::string::npos) << e.Detail();
        }
    }
    // A script that cannot be opened raises the same error type as one that cannot be read into
    // rules.
    EXPECT_THROW(ScriptedHttpTransport::FromFile("/nonexistent/rules.json"), DataError);
}
