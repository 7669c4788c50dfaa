// The analytics pipeline's main-thread cost. LogEvent only queues its work;
// what the main thread then does for one event (the standard fields merged
// into the map, the JSON object built and written, the text pushed onto the
// event log and handed to the plugin) is Analytics::ProcessEvent. It is
// compared with writing the finished event object alone with the same JSON
// library, and the log's save is timed with 10,000 texts in it.
#include <benchmark/benchmark.h>

#include "engine/harness/Harness.h"
#include "engine/platform/AndroidBridge.h"
#include "framework/analytics/ABTest.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/analytics/EventLogFile.h"
#include "framework/analytics/SnowflakeEndpoint.h"
#include "sdk/plugin/AnalyticsPlugin.h"

using namespace Brightloom;

namespace {

// A booted engine with the analytics core set up by hand: the standard
// fields gathered, one Snowflake endpoint, two A/B tests, and a plugin class
// that returns at once, as a native call would (the desktop stand-in writes a
// journal line per event, which is not the framework's cost).
struct Pipeline {
    engine::Harness h;
    std::shared_ptr<SnowflakeEndpoint> endpoint = std::make_shared<SnowflakeEndpoint>();

    Pipeline() {
        engine::JavaClass plugin;
        plugin.staticMethods["addSnowflakeEvent"] = [](const std::vector<engine::JavaValue>&) {
            return engine::JavaValue{};
        };
        engine::AndroidBridge::RegisterClass(sdk::AnalyticsPlugin::kClassName, plugin);
        (void)AnalyticsParameters::InitAfterSceneLoad({});
        endpoint->Init();
        Analytics::loggers = {endpoint};
        for (const char* name : {"color", "speed"}) {
            Analytics::ABTests.emplace_back(0.5f, name, 3);
            Analytics::ABTests.back().randomNumberCache = 0.25f;
            Analytics::ABTests.back().customGroupID = -1;
        }
    }
};

const ParameterMap& FiveParameters() {
    static const ParameterMap map{
        {"level_id", 12}, {"score", 3500}, {"ratio", 0.75f}, {"mode", "hard"}, {"won", true}};
    return map;
}

void BM_AnalyticsLogEventMainThread(benchmark::State& state) {
    Pipeline p;
    auto map = std::make_shared<ParameterMap>();
    for (auto _ : state) {
        *map = FiveParameters();
        Analytics::ProcessEvent("level_success", map);
    }
    state.counters["textBytes"] = static_cast<double>(p.endpoint->eventLog.Take().texts[0].size());
}
BENCHMARK(BM_AnalyticsLogEventMainThread);

// The same finished event, already built as a JSON object, only written.
void BM_AnalyticsSerializeFinishedEvent(benchmark::State& state) {
    Pipeline p;
    auto map = std::make_shared<ParameterMap>(FiveParameters());
    Analytics::ProcessEvent("level_success", map);
    const engine::Json event = engine::Json::parse(p.endpoint->eventLog.Take().texts[0]);
    for (auto _ : state) {
        std::string text = event.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_AnalyticsSerializeFinishedEvent);

std::vector<std::string> TenThousandTexts(Pipeline& p) {
    for (int i = 0; i < 10000; ++i) {
        auto map = std::make_shared<ParameterMap>(FiveParameters());
        Analytics::ProcessEvent("level_success", map);
    }
    return p.endpoint->eventLog.Take().texts;
}

// Writing the file in the platform's list format, without touching the disk.
void BM_EventLogFileWrite10000(benchmark::State& state) {
    Pipeline p;
    const std::vector<std::string> texts = TenThousandTexts(p);
    for (auto _ : state) {
        std::string bytes = EventLogFile::Write(texts);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(EventLogFile::Write(texts).size()));
}
BENCHMARK(BM_EventLogFileWrite10000)->Unit(benchmark::kMillisecond);

// The endpoint's save: snapshot, format, temporary file, flush to storage,
// rename, folder flush.
void BM_EventLogSave10000(benchmark::State& state) {
    Pipeline p;
    TenThousandTexts(p);
    for (auto _ : state) p.endpoint->SaveEventLog();
}
BENCHMARK(BM_EventLogSave10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
