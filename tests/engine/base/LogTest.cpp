/*
 * Drives the process-wide log through its three outlets: captures, listeners and a file. Entries
 * are logged from the test's thread and from workers, then read back from a capture or from disk.
 * Because the log outlives a test, console output is switched off at the start and listeners and
 * files are detached before the things they use go away. File tests flush before reading, so that
 * the text is on disk.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/base/Log.h"
#include "engine/harness/TextFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    return ReadTextFile(file.string());
}

class LogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        std::string pattern = (fs::temp_directory_path() / "arvelle-log-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // string, and the path is taken from it only after success.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Detaches the log from the file before its folder is deleted. The error_code overload
        // below keeps a failed removal from throwing out of the teardown.
        Log::SetFile("");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

}  // namespace

TEST(Log, CaptureReceivesEveryKindOfEntry) {
    Log::SetConsole(false);
    LogCapture capture;
    Log::Message("hello");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Exception(std::runtime_error("thrown"));
    Log::Exception(std::make_exception_ptr(std::logic_error("captured")));
    // An int has no what() to read, so the entry gets a fixed text, as does the null pointer on
    // the next line.
    Log::Exception(std::make_exception_ptr(42));
    Log::Exception(std::exception_ptr());
    // Joining at once makes the worker's entry the last one, which the ordered comparison below
    // relies on.
    std::thread([] { Log::Warning("from a worker"); }).join();

    struct Expected {
        LogType type;
        const char* text;
    };
    const Expected expected[] = {
        {LogType::Message, "hello"},
        {LogType::Warning, "careful"},
        {LogType::Error, "broken"},
        {LogType::Exception, "thrown"},
        {LogType::Exception, "captured"},
        {LogType::Exception, "unknown exception"},
        {LogType::Exception, "unknown exception"},
        {LogType::Warning, "from a worker"},
    };
    auto entries = capture.Entries();
    // Stops here on a mismatch, because the loop indexes both arrays by the same i.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].type, expected[i].type) << i;
        EXPECT_EQ(entries[i].text, expected[i].text) << i;
    }
    EXPECT_EQ(capture.Count(LogType::Exception), 4u);
    EXPECT_EQ(capture.Lines(LogType::Warning),
              (std::vector<std::string>{"careful", "from a worker"}));
    EXPECT_TRUE(capture.Contains("brok"));
}

TEST(Log, ACaptureHearsOnlyWhileItLives) {
    Log::SetConsole(false);
    LogCapture outer;
    {
        LogCapture inner;
        Log::Message("both");
        EXPECT_EQ(inner.Count(LogType::Message), 1u);
    }
    Log::Message("outer only");
    EXPECT_EQ(outer.Lines(LogType::Message), (std::vector<std::string>{"both", "outer only"}));
    outer.Clear();
    EXPECT_TRUE(outer.Entries().empty());
}

TEST(Log, ARemovedListenerRunsOnNoThreadOnceRemoveListenerReturns) {
    Log::SetConsole(false);
    std::atomic<bool> stop{false};
    std::atomic<int> logged{0};
    ConnectionId counter = Log::AddListener([&](const LogEntry&) { ++logged; });
    std::thread worker([&] {
        while (!stop) Log::Message("from a worker");
    });
    int lateCalls = 0;
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> removed{false}, heard{false};
        std::atomic<int> late{0};
        ConnectionId id = Log::AddListener([&](const LogEntry&) {
            heard = true;
            std::this_thread::yield();  // widen the window a removal could slip into
            if (removed) ++late;
        });
        while (!heard) std::this_thread::yield();
        Log::RemoveListener(id);
        // Set only after RemoveListener has returned, so a call that sees it true has outlasted
        // the removal. Waiting for three more lines, say from 10 logged to 13, gives such a call
        // time to show.
        removed = true;
        // Let the worker log a few more lines through the remaining listener.
        for (int seen = logged; logged < seen + 3;) std::this_thread::yield();
        lateCalls += late;
    }
    stop = true;
    worker.join();
    // This listener writes to a local counter, so it has to be gone before the function returns.
    Log::RemoveListener(counter);
    EXPECT_EQ(lateCalls, 0);
}

TEST_F(LogFolder, FileSinkWritesLevelsAndText) {
    const fs::path file = dir_ / "run.log";
    Log::SetFile(file.string());
    Log::Message("first line");
    Log::Warning("second line");
    Log::Error("third line");
    Log::Flush();
    std::string text = ReadFile(file);
    EXPECT_NE(text.find("[info] first line"), std::string::npos) << text;
    EXPECT_NE(text.find("[warning] second line"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] third line"), std::string::npos) << text;

    // Closing the file stops writing to it.
    Log::SetFile("");
    Log::Message("after close");
    EXPECT_EQ(ReadFile(file).find("after close"), std::string::npos);
}

TEST_F(LogFolder, FileSinkRotatesAtItsSizeCap) {
    const fs::path file = dir_ / "run.log";
    const size_t cap = 2048;
    Log::SetFile(file.string(), cap);
    // The texts alone come to 9690 bytes, more than three files of 2048 can hold (6144), so the
    // oldest entries must be dropped.
    for (int i = 0; i < 200; ++i) Log::Message("entry " + std::to_string(i) + std::string(40, '.'));
    Log::Flush();

    // The live file and two older ones, each under the cap; the oldest
    // entries are gone.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_LE(fs::file_size(file), cap);
    for (const char* older : {"run.1.log", "run.2.log"}) {
        ASSERT_TRUE(fs::exists(dir_ / older)) << older;
        EXPECT_LE(fs::file_size(dir_ / older), cap) << older;
        // More than half full shows that a file is rotated when it nears the cap, not earlier.
        EXPECT_GT(fs::file_size(dir_ / older), cap / 2) << older;
    }
    EXPECT_FALSE(fs::exists(dir_ / "run.3.log"));
    EXPECT_NE(ReadFile(file).find("entry 199."), std::string::npos);
    std::string all = ReadFile(file) + ReadFile(dir_ / "run.1.log") + ReadFile(dir_ / "run.2.log");
    EXPECT_EQ(all.find("entry 0."), std::string::npos);
}
