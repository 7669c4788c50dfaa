// The collector over HTTP on loopback: what each path stores and answers,
// malformed bodies refused without storing, the listing, and the page as a
// browser shows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/collector/CollectorServer.h"

namespace {

using collector::CollectorServer;
using collector::CollectorStore;
using collector::PredictionTable;
using nlohmann::json;

// Member order matters: the server refers to the store, and the client needs the server's port.
// Construction follows the declarations, and destruction runs backwards, so the store outlives the
// server that uses it.
struct Served {
    CollectorStore store{":memory:"};
    CollectorServer server;
    httplib::Client client;

    explicit Served(PredictionTable table = {})
        : server(store, std::move(table)), client("127.0.0.1", StartedPort(server)) {
        // Ten seconds without data end a request with an empty result, so a server that hangs
        // fails the test instead of blocking it.
        client.set_read_timeout(10, 0);
    }
    // Starting the server inside the client's initialiser makes the chosen port known in time;
    // port 0 means any free one.
    static int StartedPort(CollectorServer& s) {
        s.Start(0);
        return s.Port();
    }
    httplib::Result Form(const std::string& path, const std::string& field,
                         const std::string& value) {
        // Params are sent as a URL-encoded form, which escapes characters such as "+" and "&". The
        // result is empty when no response came, so callers assert it before reading the status.
        return client.Post(path.c_str(), httplib::Params{{field, value}});
    }
};

TEST(CollectorServer, StoresBatchesAndPredictionRequests) {
    Served s(PredictionTable::FromJson(json::parse(R"({"rules": [
        {"experiment_id": "exp_a", "features": {"level": 3},
         "response": {"err": false, "prediction": "1"}}]})")));

    // Event texts as the game writes them; "+" and "&" survive the form.
    auto batch = s.Form("/event", "datas",
                        R"([{"n":"a+b&c","sid":"s","udid":"d","type":"level_start"},)"
                        R"({"sid":"s","udid":"d","type":"session_start"}])");
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->status, 200);
    EXPECT_EQ(batch->body, R"({"stored":2})");
    // The listing is newest first, so the batch's second element is events[0] and its first is
    // events[1].
    auto events = s.store.LatestEvents(10);
    ASSERT_EQ(events.size(), 2u);
    // The expected text has udid before type, as sent. Parsing and dumping through nlohmann's
    // default object would sort the members and swap the two, so this also checks that the order
    // is kept.
    EXPECT_EQ(events[1].json, R"({"n":"a+b&c","sid":"s","udid":"d","type":"level_start"})");
    EXPECT_EQ(events[0].type, "session_start");

    // The request carries a udid the rule does not mention; extra members do not stop a match.
    auto hit = s.Form("/ml_features", "data", R"({"udid":"d","level":3,"experiment_id":"exp_a"})");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->status, 200);
    EXPECT_EQ(hit->body, R"({"err":false,"prediction":"1"})");
    // Level 4 fails the only rule and the table has no "otherwise", which leaves the built-in
    // error answer.
    auto miss = s.Form("/ml_features", "data", R"({"level":4,"experiment_id":"exp_a"})");
    ASSERT_TRUE(miss);
    EXPECT_EQ(miss->body, R"({"err":true})");
    auto revenue = s.Form("/ml_revenue", "data", R"({"ad_type":"banner","revenue":0.25})");
    ASSERT_TRUE(revenue);
    EXPECT_EQ(revenue->status, 200);

    // Both prediction requests are kept, the one without a matching rule included.
    auto features = s.store.Requests("/ml_features");
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[0].experimentId, "exp_a");
    ASSERT_EQ(s.store.Requests("/ml_revenue").size(), 1u);
    EXPECT_EQ(s.store.Requests("/ml_revenue")[0].json, R"({"ad_type":"banner","revenue":0.25})");
}

TEST(CollectorServer, MalformedBodiesAreRefusedAndStoreNothing) {
    Served s;
    struct Case {
        const char* path;
        const char* field;
        const char* value;
    };
    // The paths differ in their form field: /event reads "datas", the other two read "data". The
    // rest are bodies of the wrong kind: an object for an array, cut-off JSON, a batch with a
    // number in it, an array for an object, and plain text.
    const Case cases[] = {
        {"/event", "data", "[]"},           {"/event", "datas", "{\"type\":\"a\"}"},
        {"/event", "datas", "[{\"a\":1"},   {"/event", "datas", "[{\"type\":\"a\"},3]"},
        {"/ml_features", "datas", "{}"},    {"/ml_features", "data", "[1]"},
        {"/ml_revenue", "data", "revenue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.field + "=" + c.value);
        auto r = s.Form(c.path, c.field, c.value);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
    }
    // The batch [{"type":"a"},3] makes this check count, as its first element would be valid by
    // itself.
    EXPECT_EQ(s.store.EventCount(), 0);
    EXPECT_TRUE(s.store.Requests().empty());
}

TEST(CollectorServer, ListingFiltersByTypeNewestFirst) {
    Served s;
    // The loop number serves as both payload and receive time: 0, 2 and 4 become "even", 1 and 3
    // "odd". Writing to the store directly leaves only the listing under test.
    for (int i = 0; i < 5; ++i)
        s.store.AddEvent(json{{"type", i % 2 ? "odd" : "even"}, {"i", i}}.dump(), i);
    struct Case {
        const char* query;
        std::vector<int> is;
    };
    // The limit applies after the type filter: "even" with a limit of 2 gives 4 and 2, although
    // the newest two events overall are 4 and 3.
    const Case cases[] = {
        {"", {4, 3, 2, 1, 0}}, {"?type=odd", {3, 1}},           {"?type=even&limit=2", {4, 2}},
        {"?type=none", {}},    {"?limit=abc", {4, 3, 2, 1, 0}},  // not a number: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto r = s.client.Get((std::string("/events.json") + c.query).c_str());
        ASSERT_TRUE(r);
        auto body = json::parse(r->body);
        std::vector<int> is;
        for (auto& e : body["events"]) is.push_back(e["event"]["i"].get<int>());
        EXPECT_EQ(is, c.is);
        // The type counts cover the whole store whatever the query, even when the filter matches
        // nothing.
        EXPECT_EQ(body["types"], json::parse(R"([{"type":"even","count":3},
                                                 {"type":"odd","count":2}])"));
    }
}

// Chromium as the player's browser would be, headless; the page's own
// script fills the table from the listing.
std::string BrowserDom(const std::string& url, int virtualMilliseconds) {
    // Virtual time lets the page's timers run ahead without real waiting, and the DOM is printed
    // once that budget is spent. The process id in the profile folder keeps simultaneous test
    // processes apart, and the quotes keep the shell from interpreting "?" and "&" in the address.
    std::string command =
        "chromium --headless --no-sandbox --disable-gpu --no-first-run "
        "--user-data-dir=" +
        (std::filesystem::temp_directory_path() /
         ("collector-chromium-" + std::to_string(::getpid())))
            .string() +
        " --virtual-time-budget=" + std::to_string(virtualMilliseconds) + " --dump-dom '" + url +
        "' 2>/dev/null";
    // The pointer closes the pipe on return. If popen fails it is null, the loop is skipped and
    // the caller gets an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

bool HasChromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

TEST(CollectorPage, BrowserShowsTheChosenTypeAndRefreshes) {
    if (!HasChromium()) GTEST_SKIP() << "chromium is not installed";
    Served s;
    s.store.AddEvent(R"({"type":"level_start","sid":"s1","udid":"dev1","level_id":1})", 1);
    s.store.AddEvent(R"({"type":"session_start","sid":"s1","udid":"dev1"})", 2);
    // Device text lands in the page as text, not as markup.
    s.store.AddEvent(R"({"type":"level_start","sid":"<b id=\"injected\">x</b>","udid":"dev2"})", 3);

    const std::string base = "http://127.0.0.1:" + std::to_string(s.server.Port());
    std::string dom = BrowserDom(base + "/?type=level_start", 7000);
    ASSERT_THAT(dom, testing::HasSubstr("arvelle-collector"));
    EXPECT_THAT(dom, testing::HasSubstr("2 shown"));
    EXPECT_THAT(dom, testing::HasSubstr(R"(<tr data-type="level_start">)"));
    // The check looks for the row's markup because the bare words session_start still stand in the
    // list of types.
    EXPECT_THAT(dom, testing::Not(testing::HasSubstr(R"(<tr data-type="session_start">)")));
    EXPECT_THAT(dom, testing::HasSubstr("dev2"));
    EXPECT_THAT(dom, testing::Not(testing::HasSubstr("<b id=\"injected\">")));
    EXPECT_THAT(dom, testing::HasSubstr("&lt;b id=\"injected\"&gt;"));
    // The choice lists every type with its count, the chosen one selected.
    EXPECT_THAT(dom, testing::HasSubstr("level_start (2)"));
    EXPECT_THAT(dom, testing::HasSubstr("session_start (1)"));
    // It read the listing again on its own: at load and at least twice more
    // within seven seconds.
    EXPECT_GE(s.server.ListingsServed(), 3u);

    std::string all = BrowserDom(base + "/", 500);
    EXPECT_THAT(all, testing::HasSubstr("3 shown"));
}

}  // namespace
