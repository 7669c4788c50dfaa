// The endpoint's event log across restarts: saved on pause and quit into
// "bl_sf_el11" in the cache folder, read back at the next start before any
// new event, bounded with one warning of how many were dropped, replaced
// atomically, and a damaged file ends in a warning and an empty log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AnalyticsFixture.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/EndpointStandard.h"
#include "framework/analytics/EventLog.h"
#include "framework/analytics/EventLogFile.h"

using namespace Brightloom;
namespace fs = std::filesystem;

namespace {

// Needs a booted framework. An empty logger list or an endpoint of another type throws here, which
// fails the test instead of continuing with a bad reference.
EndpointStandard& Snowflake() {
    return dynamic_cast<EndpointStandard&>(*Analytics::loggers.at(0));
}

std::string LogFile(const std::string& deviceDir) {
    return deviceDir + "/cache/bl_sf_el11";
}

// A missing file reads as an empty string, which EventLogFile::Read then refuses with an error, so
// a save that did not happen cannot pass for an empty log.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Types(const std::vector<std::string>& texts) {
    std::vector<std::string> types;
    for (const auto& t : texts) types.push_back(engine::Json::parse(t)["type"]);
    return types;
}

}  // namespace

TEST(EventLogPersistence, TheLogSurvivesARestartAndComesBackBeforeNewEvents) {
    // Declared before any harness, so it is destroyed last and the save at quit still has its
    // folder.
    analyticstest::TempDir device;
    analyticstest::BootOptions options;
    options.deviceDir = device.path;
    {
        // The inner scope is the first run. Its closing brace destroys the harness, which triggers
        // the quit save, so the file may be checked for "before_quit" only after it.
        auto h = analyticstest::Boot(options);
        h->Step(2);
        Analytics::LogEvent("before_pause");
        h->Step();
        h->Pause(true);  // saved here
        EXPECT_EQ(Types(EventLogFile::Read(ReadFile(LogFile(device.path)))),
                  (std::vector<std::string>{"before_pause", "idfaCollected", "session_start",
                                            "install"}));
        h->Pause(false);
        Analytics::LogEvent("before_quit");
        h->Step();
    }  // quitting saves again
    EXPECT_EQ(EventLogFile::Read(ReadFile(LogFile(device.path))).size(), 5u);

    auto h = analyticstest::Boot(options);
    h->Step(2);
    // Take lists the newest text first, so the restored five stand behind this run's own
    // "session_start". Read from the back, the list is in the order of logging. "install" appears
    // once, from the first run.
    EXPECT_EQ(Types(Snowflake().eventLog.Take().texts),
              (std::vector<std::string>{"session_start", "before_quit", "before_pause",
                                        "idfaCollected", "session_start", "install"}))
        << "the old texts first, in their order, then this run's";
}

TEST(EventLogPersistence, TheLogIsBoundedAndTheDropIsReportedOnce) {
    EventLog log;
    // Pushes t0 up to 25 past the bound, so t0 to t24 fall out and t25 is the oldest left, at the
    // back of what Take returns. Taking the texts leaves the drop count alone; reading the count
    // resets it.
    for (size_t i = 0; i < EventLog::kMaxTexts + 25; ++i) log.Push("t" + std::to_string(i));
    EXPECT_EQ(log.Count(), EventLog::kMaxTexts);
    EXPECT_EQ(log.Take().texts.back(), "t25") << "the oldest went first";
    EXPECT_EQ(log.TakeDropped(), 25u);
    EXPECT_EQ(log.TakeDropped(), 0u);

    EventLog bytes;
    const std::string big(1024 * 1024, 'x');
    // Six texts of 1,048,577 bytes each run into the byte bound: texts 0 and 1 are dropped and 2
    // to 5 stay, although their number is small.
    for (int i = 0; i < 6; ++i) bytes.Push(big + std::to_string(i));
    EXPECT_EQ(bytes.Count(), 4u);
    EXPECT_LE(bytes.Bytes(), EventLog::kMaxBytes);
    EXPECT_EQ(bytes.Take().texts.back(), big + "2");

    // A file holding more than the bound: the endpoint keeps the newest and
    // says how many it dropped, once.
    analyticstest::TempDir device;
    // No run has created the cache folder yet, and an output stream does not create folders: the
    // write below would fail silently.
    fs::create_directories(device.path + "/cache");
    std::vector<std::string> stored;
    for (size_t i = 0; i < EventLog::kMaxTexts + 7; ++i)
        stored.push_back(R"({"type":"old)" + std::to_string(i) + R"("})");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the boot reads it.
    std::ofstream(LogFile(device.path), std::ios::binary) << EventLogFile::Write(stored);
    analyticstest::BootOptions options;
    options.deviceDir = device.path;
    auto h = analyticstest::Boot(options);
    h->Step(2);
    EXPECT_EQ(Snowflake().eventLog.Count(), EventLog::kMaxTexts);
    size_t loadWarnings = 0;
    for (auto& w : h->Logs().Lines(engine::LogType::Warning))
        loadWarnings += w == "LoadEventLog: dropped the 7 oldest events over the log's bound";
    EXPECT_EQ(loadWarnings, 1u);
    // This run's first events pushed three more out; the next save says so.
    Snowflake().SaveEventLog();
    // The three are "idfaCollected", "session_start" and "install", each pushing out one old text
    // from a full log. The warning says 3 and not 10 because the 7 dropped at load were already
    // reported.
    EXPECT_TRUE(
        h->Logs().Contains("SaveEventLog: dropped the 3 oldest events over the log's bound"));
    EXPECT_EQ(EventLogFile::Read(ReadFile(LogFile(device.path))).size(), EventLog::kMaxTexts);
}

TEST(EventLogPersistence, ADamagedFileGivesAWarningAndAnEmptyLog) {
    analyticstest::TempDir device;
    fs::create_directories(device.path + "/cache");
    std::string bytes = EventLogFile::Write({"a", "bc"});
    // The file ends with a two-byte null run and the end record, so nine bytes also take six of
    // the eight bytes of the record for "bc". The text "a" is still whole, yet the expected log
    // holds none of the file: loading is all or nothing.
    bytes.resize(bytes.size() - 9);  // cut inside the second text
    std::ofstream(LogFile(device.path), std::ios::binary) << bytes;
    analyticstest::BootOptions options;
    options.deviceDir = device.path;
    auto h = analyticstest::Boot(options);
    h->Step(2);
    EXPECT_EQ(Types(Snowflake().eventLog.Take().texts),
              (std::vector<std::string>{"idfaCollected", "session_start", "install"}));
    bool warned = false;
    for (auto& w : h->Logs().Lines(engine::LogType::Warning))
        warned |= w.rfind("LoadEventLog: event log file corrupt at byte ", 0) == 0;
    EXPECT_TRUE(warned);
}

TEST(EventLogPersistence, AFailedSaveKeepsTheOldFileWhole) {
    analyticstest::TempDir device;
    analyticstest::BootOptions options;
    options.deviceDir = device.path;
    auto h = analyticstest::Boot(options);
    h->Step(2);
    Snowflake().SaveEventLog();
    const std::string before = ReadFile(LogFile(device.path));
    ASSERT_EQ(EventLogFile::Read(before).size(), 3u);

    // Puts the log in memory one text ahead of the file, so that an overwritten file would differ
    // from the bytes read before.
    Analytics::LogEvent("lost_on_disk_only");
    h->Step();
    // Returning false makes that step of the atomic write fail, here the writing of the data. The
    // hook is global, so it is cleared right after the one save; otherwise the save at quit would
    // fail as well.
    engine::AtomicFile::SetFaultHook(
        [](engine::AtomicFile::Step step) { return step != engine::AtomicFile::Step::WriteData; });
    Snowflake().SaveEventLog();
    engine::AtomicFile::SetFaultHook({});
    EXPECT_EQ(ReadFile(LogFile(device.path)), before);
    EXPECT_FALSE(fs::exists(engine::AtomicFile::TempPath(LogFile(device.path))));
    EXPECT_EQ(Snowflake().eventLog.Count(), 4u) << "the log in memory is unchanged";
    bool reported = false;
    for (auto& e : h->Logs().Lines(engine::LogType::Error))
        reported |= e.rfind("SaveEventLog: ", 0) == 0;
    EXPECT_TRUE(reported);
}
