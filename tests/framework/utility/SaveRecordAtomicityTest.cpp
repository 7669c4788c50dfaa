#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "SaveRecordFixture.h"
#include "engine/harness/Harness.h"
#include "engine/platform/AtomicFile.h"

using namespace loomkittest;
using engine::AtomicFile;
using engine::ReadTextFile;
using engine::WriteTextFile;
using Step = AtomicFile::Step;

namespace {

const Step kSteps[] = {Step::CreateTemp, Step::WriteData, Step::SyncData,
                       Step::CloseTemp,  Step::Rename,    Step::SyncFolder};

// A record saved once with count 1; the interrupted save tries count 2.
TestRecord& SavedOnce(const std::string& savePath) {
    SaveFolder();
    TestRecord& r = AddRecord(savePath, false);
    FillRecord(r);
    r.count = 1;
    r.Save();
    r.count = 2;
    return r;
}

// What a later run finds on disk: the count of a complete, parseable file.
int CountOnDisk(const std::string& savePath) {
    TestRecord& fresh = AddRecord(savePath + "-reader", false);
    fresh.savePath = savePath;
    fresh.count = -1;
    fresh.Load();
    return fresh.count;
}

}  // namespace

// A save whose write fails at any step leaves a loadable file: the old one
// before the rename, the new one once it has been renamed into place.
TEST(SaveRecordAtomicity, SaveFailingAtEachStepLeavesALoadableFile) {
    for (Step step : kSteps) {
        SCOPED_TRACE(AtomicFile::StepName(step));
        engine::Harness h;
        TestRecord& r = SavedOnce("fail");
        const std::string legacy = h.DataDir() + "/fail";
        WriteTextFile(legacy, R"({ "count": 0 })");
        AtomicFile::SetFaultHook([step](Step at) { return at != step; });
        r.Save();
        AtomicFile::SetFaultHook(nullptr);

        const bool renamed = step == Step::SyncFolder;
        EXPECT_EQ(CountOnDisk("fail"), renamed ? 2 : 1);
        EXPECT_FALSE(Exists(AtomicFile::TempPath(r.fullSavePath())));
        // The failure is reported, and the legacy copy is kept since the save
        // did not complete.
        ASSERT_EQ(h.Logs().Lines(engine::LogType::Error).size(), 1u);
        EXPECT_NE(h.Logs().Lines(engine::LogType::Error)[0].find(AtomicFile::StepName(step)),
                  std::string::npos);
        EXPECT_TRUE(Exists(legacy));
        // The in-memory value is still the new one and reaches the file with
        // the next save.
        r.Save();
        EXPECT_EQ(CountOnDisk("fail"), 2);
    }
}

// The writing process is killed at each step (a crash or power cut): the next
// run finds the old file or the complete new one, never a truncated mix.
TEST(AtomicSaveDeathTest, ProcessKilledAtEachStepLeavesALoadableFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (Step step : kSteps) {
        SCOPED_TRACE(AtomicFile::StepName(step));
        engine::Harness h;
        TestRecord& r = SavedOnce("crash");
        const std::string before = ReadTextFile(r.fullSavePath());
        EXPECT_EXIT(
            {
                AtomicFile::SetFaultHook([step](Step at) {
                    if (at == step) _exit(0);
                    return true;
                });
                r.Save();
                _exit(1);  // the step was never reached
            },
            ::testing::ExitedWithCode(0), "");

        const std::string after = ReadTextFile(r.fullSavePath());
        EXPECT_TRUE(nlohmann::json::accept(after)) << after;
        EXPECT_EQ(CountOnDisk("crash"), step == Step::SyncFolder ? 2 : 1);
        if (step != Step::SyncFolder) {
            EXPECT_EQ(after, before);
        }
        // A leftover temporary file is never read and is replaced by the next save.
        r.Save();
        EXPECT_EQ(CountOnDisk("crash"), 2);
        EXPECT_FALSE(Exists(AtomicFile::TempPath(r.fullSavePath())));
    }
}
