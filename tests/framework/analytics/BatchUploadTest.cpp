// Batch upload against a real HTTP server on the loopback interface: every
// text of the log goes out as the form field "datas", a failed batch
// (HTTP 500, connection refused, timeout) stays in the log and lengthens the
// interval by one second per failure, a delivered one empties the log and
// returns the interval to its base. Addresses other than HTTPS or loopback
// HTTP are refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AnalyticsFixture.h"
#include "engine/base/Time.h"
#include "engine/harness/LoopbackHttp.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/EndpointStandard.h"

using namespace Brightloom;
using analyticstest::Boot;
using analyticstest::BootOptions;

namespace {

// A collection server whose "/event" answers each request with the next
// status of a script (200 once the script is used up); status 0 holds the
// request until the server stops.
class EventServer {
public:
    explicit EventServer(std::vector<int> statuses) : statuses_(std::move(statuses)) {
        server_.Post("/event", [this](const httplib::Request& req, httplib::Response& res) {
            int status = 200;
            {
                std::unique_lock lock(mutex_);
                batches_.push_back(req.has_param("datas") ? req.get_param_value("datas") : "");
                contentTypes_.push_back(req.get_header_value("Content-Type"));
                if (next_ < statuses_.size()) status = statuses_[next_++];
                if (status == 0) {
                    released_.wait_for(lock, std::chrono::seconds(10),
                                       [this] { return stopping_; });
                    status = 200;
                }
            }
            res.status = status;
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~EventServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return batches_.size();
    }
    std::vector<std::string> Batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<std::string> ContentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<int> statuses_;
    size_t next_ = 0;
    std::vector<std::string> batches_;
    std::vector<std::string> contentTypes_;
};

std::string Settings(const std::string& server) {
    return R"({"type": "BrightloomSettings", "PushInterval": 1, "EventServer": ")" + server +
           R"("})";
}

EndpointStandard& Snowflake() {
    return dynamic_cast<EndpointStandard&>(*Analytics::loggers.at(0));
}

// Steps until the upload in flight has ended.
bool StepUntilIdle(engine::Harness& h) {
    return engine::StepUntil(
        h, [] { return !Snowflake().isRequestRunning; }, 10);
}

std::vector<std::string> TypesIn(const std::string& batch) {
    std::vector<std::string> types;
    for (const auto& e : engine::Json::parse(batch)) types.push_back(e["type"]);
    return types;
}

}  // namespace

TEST(BatchUpload, FailedBatchesStayAndLengthenTheIntervalUntilOneIsDelivered) {
    EventServer server({500, 500, 200});
    BootOptions options;
    options.settings = Settings(server.Base() + "/");
    options.network = true;
    auto h = Boot(options);
    h->Step(2);  // the start-up events are in the log
    const size_t startupEvents = Snowflake().eventLog.Count();
    ASSERT_EQ(startupEvents, 3u);  // install, session_start, idfaCollected
    EXPECT_FLOAT_EQ(Snowflake().initialPushInterval, 1);

    struct Expected {
        float intervalAfter;
        size_t texts;
    };
    // Each batch holds everything not yet delivered, one more event each time.
    const Expected sequence[] = {{2, 3}, {3, 4}, {1, 5}};
    std::vector<double> startedAt;
    float previousEnd = 0;
    for (size_t i = 0; i < std::size(sequence); ++i) {
        ASSERT_TRUE(engine::StepUntil(
            *h, [] { return Snowflake().isRequestRunning; }, 20))
            << i;
        startedAt.push_back(Snowflake().lastPush);  // set as the upload starts
        ASSERT_TRUE(StepUntilIdle(*h));
        ASSERT_EQ(server.Count(), i + 1);
        EXPECT_FLOAT_EQ(Snowflake().pushInterval, sequence[i].intervalAfter) << i;
        const auto batches = server.Batches();
        EXPECT_EQ(TypesIn(batches[i]).size(), sequence[i].texts) << i;
        if (i > 0) {
            // The next batch waits the interval from the end of the last one
            // (to the frame).
            EXPECT_GE(startedAt[i] - previousEnd, sequence[i - 1].intervalAfter - 1e-4) << i;
            EXPECT_LE(startedAt[i] - previousEnd, sequence[i - 1].intervalAfter + 0.02) << i;
        }
        previousEnd = Snowflake().lastPush;
        Analytics::LogEvent("between", ParameterMap::New({{"n", static_cast<int>(i)}}));
    }
    // Newest first, and nothing was lost on the way.
    EXPECT_EQ(TypesIn(server.Batches()[2]),
              (std::vector<std::string>{"between", "between", "idfaCollected", "session_start",
                                        "install"}));
    EXPECT_EQ(server.ContentTypes()[0], "application/x-www-form-urlencoded");
    h->Step(2);
    EXPECT_EQ(Snowflake().eventLog.Count(), 1u) << "only the event logged after the delivery";
    size_t apiErrors = 0;
    for (auto& w : h->Logs().Lines(engine::LogType::Warning))
        apiErrors += w.rfind("API ERROR: Snowflake HTTP/1.1 500", 0) == 0;
    EXPECT_EQ(apiErrors, 2u);
}

TEST(BatchUpload, RefusedAndTimedOutRequestsKeepTheBatch) {
    struct Case {
        const char* what;
        bool listening;
    };
    for (const Case c : {Case{"connection refused", false}, Case{"timeout", true}}) {
        auto server = std::make_unique<EventServer>(std::vector<int>{0});
        const std::string base = server->Base();
        if (!c.listening) server.reset();  // nobody listens on the port any more
        BootOptions options;
        options.settings = Settings(base);
        options.network = true;
        auto h = Boot(options);
        h->Step(2);
        Snowflake().requestTimeout = 0.3;
        ASSERT_TRUE(engine::StepUntil(
            *h, [] { return Snowflake().isRequestRunning; }, 10))
            << c.what;
        ASSERT_TRUE(StepUntilIdle(*h)) << c.what;
        EXPECT_FLOAT_EQ(Snowflake().pushInterval, 2) << c.what;
        EXPECT_EQ(Snowflake().eventLog.Count(), 3u) << c.what;
        EXPECT_TRUE(h->Logs().Contains("API ERROR: Snowflake ")) << c.what;
        h.reset();
    }
}

TEST(BatchUpload, OnlyHttpsOrLoopbackAddressesCarryEvents) {
    struct Case {
        const char* server;
        bool uploads;
    };
    const Case cases[] = {
        {"", false},
        {"http://collect.example.com", false},
        {"http://127.0.0.1@collect.example.com", false},
        {"https://collect.example.com", true},
        {"http://127.0.0.1:9", true},
        {"http://[::1]:9", true},
    };
    for (const Case& c : cases) {
        BootOptions options;
        options.settings = Settings(c.server);
        auto h = Boot(options);  // offline: an upload ends in a connection error
        h->StepSeconds(1.5);
        EXPECT_EQ(Snowflake().pushInterval > 1, c.uploads) << c.server;
        EXPECT_EQ(h->Logs().Contains("upload refused"), !c.uploads && *c.server) << c.server;
    }
}
