// Where a run's web requests go: nowhere when headless unless asked, the
// network with --network real, an HTTP script's rules with --http-script.
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "engine/harness/LoopbackHttp.h"

using apptest::DemoRun;
using apptest::ProgramRun;

namespace {

// A headless run of the fetch scene in the run folder's own folders.
std::vector<std::string> FetchRun(std::vector<std::string> extra) {
    // The 600 s are only an upper bound. The scenes here set quitWhenDone, so a run ends soon
    // after its request is answered or fails.
    std::vector<std::string> args = {"--headless",  "--scene", "fetch.json", "--data-dir", "data",
                                     "--cache-dir", "cache",   "--seconds",  "600"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The DemoWebRequest line of a run; empty if none.
std::string RequestLine(const apptest::RunResult& r) {
    // Cuts off whatever the logger puts before the name, so that callers can compare the whole
    // rest of the line.
    for (auto& line : r.ErrLines())
        if (auto at = line.find("DemoWebRequest: "); at != std::string::npos)
            return line.substr(at);
    // An empty result equals none of the expected lines, so a run that logs no request fails the
    // comparison.
    return {};
}

}  // namespace

TEST(Network, HeadlessRunsAreOfflineUnlessToldOtherwise) {
    engine::LoopbackHttpServer server;
    ProgramRun p;
    p.Write("fetch.json", R"({"name": "Fetch", "objects": [{"name": "Fetcher", "components": [
        {"type": "DemoWebRequest", "url": ")" +
                              server.Url("/hello") + R"(",
         "quitWhenDone": true}]}]})");
    p.Write("rules.json", R"([{"url": "http://127.0.0.1:*/hello", "body": "scripted",
                               "latency": 0.5}])");
    struct Case {
        std::vector<std::string> args;
        std::string line;
        int served;  // requests the server saw
    };
    // The byte count tells who answered: "scripted" has 8 letters, while the local server's reply
    // has 6 bytes. The count of served requests then confirms that the first three cases did not
    // reach the server at all.
    const Case cases[] = {
        {{}, R"(DemoWebRequest: ConnectionError 0 "Cannot resolve destination host", 0 bytes)", 0},
        {{"--network", "offline"},
         R"(DemoWebRequest: ConnectionError 0 "Cannot resolve destination host", 0 bytes)",
         0},
        {{"--http-script", "rules.json"}, R"(DemoWebRequest: Success 200 "", 8 bytes)", 0},
        {{"--network", "real"}, R"(DemoWebRequest: Success 200 "", 6 bytes)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "default" : c.args[0]);
        // The server counts across all cases, so each one looks at the difference.
        const int before = server.Served();
        auto r = p.Run(FetchRun(c.args));
        // A request that fails is something the scene handles, so even the offline cases end with
        // exit code 0.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(RequestLine(r), c.line) << r.err;
        EXPECT_EQ(server.Served() - before, c.served);
    }
}

// With frames of 0.25 s, a latency of 2 s spans 8 frames. The ninth sees the answer and quits,
// which gives 9 x 0.25 = 2.25 s. The rule matches POST only, so the success also shows that a
// request with a body is sent as one.
TEST(Network, ScriptedLatencyPassesOnTheVirtualClock) {
    ProgramRun p;
    p.Write("fetch.json", R"({"name": "Fetch", "objects": [{"name": "Fetcher", "components": [
        {"type": "DemoWebRequest", "url": "https://c.example.com/event", "body": "[]",
         "quitWhenDone": true}]}]})");
    p.Write("rules.json", R"([{"url": "*/event", "method": "POST", "latency": 2}])");
    auto r = p.Run(FetchRun({"--dt", "0.25", "--http-script", "rules.json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(RequestLine(r), R"(DemoWebRequest: Success 200 "", 0 bytes)");
    // Sent in the first frame, answered at the first frame start 2 s later.
    EXPECT_EQ(r.out.rfind("arvelle: 9 frames, 2.25 s simulated", 0), 0u) << r.out;
}

TEST(Network, ABadHttpScriptStopsTheRunBeforeItStarts) {
    ProgramRun p;
    // The first rule is valid and the second lacks its url, so the message has to point at /1.
    p.Write("rules.json", R"([{"url": "*"}, {"status": 200}])");
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"rules.json", "arvelle: bad HTTP script: rules.json: /1: missing field \"url\""},
        {"missing.json",
         "arvelle: bad HTTP script: missing.json: /: cannot read the file: No such file or "
         "directory"},
    };
    for (const auto& c : cases) {
        auto r = p.Run(DemoRun({"--frames", "1", "--http-script", c.script}));
        EXPECT_EQ(r.exitCode, 1);
        // Compares all of stderr, so a second line or a stray warning fails too.
        EXPECT_EQ(r.err, c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
}
