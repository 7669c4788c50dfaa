// Whole runs of the program: limits, the summary, folders, the log file,
// scene errors, window mode and interruption.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "ProgramRun.h"

using apptest::DemoRun;
using apptest::ProgramRun;
namespace fs = std::filesystem;

TEST(Run, FiveHeadlessSecondsPrintTheSummary) {
    ProgramRun p;
    auto r = p.Run(DemoRun({"--seconds", "5"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Error and warning counts depend on every layer linked in; their form does not.
    const std::regex summary(
        "arvelle: 300 frames, 5\\.00 s simulated, scene \"Demo\", 12 objects, \\d+ errors?, \\d+ "
        "warnings?\n");
    // regex_match has to cover all of stdout, so an extra line before or after the summary fails
    // the test. The 300 frames are 5 seconds at 60 frames a second.
    EXPECT_TRUE(std::regex_match(r.out, summary)) << r.out;
    EXPECT_NE(r.err.find("DemoMover: \"Runner\" reached (2.5, 1, 0)"), std::string::npos) << r.err;
}

TEST(Run, TheFirstLimitReachedEndsTheRun) {
    struct Case {
        std::vector<std::string> args;
        const char* summary;
    };
    // Without --dt a frame is 1/60 s, so 10 frames take 0.167 s and print as 0.17. A time limit
    // ends on the first frame that reaches it: 0.05 s in steps of 0.02 needs 3 frames, as two only
    // make 0.04. With both limits the nearer one wins: 2 s is 120 frames, well before 500.
    const Case cases[] = {
        {{"--frames", "10"}, "arvelle: 10 frames, 0.17 s simulated"},
        {{"--frames", "0"}, "arvelle: 0 frames, 0.00 s simulated"},
        {{"--seconds", "1", "--dt", "0.1"}, "arvelle: 10 frames, 1.00 s simulated"},
        {{"--seconds", "0.05", "--dt", "0.02"}, "arvelle: 3 frames, 0.06 s simulated"},
        {{"--frames", "5", "--seconds", "10"}, "arvelle: 5 frames, 0.08 s simulated"},
        {{"--frames", "500", "--seconds", "2"}, "arvelle: 120 frames, 2.00 s simulated"},
        {{"--frames", "1", "--dt", "0.25"}, "arvelle: 1 frame, 0.25 s simulated"},
    };
    ProgramRun p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        auto r = p.Run(DemoRun(c.args));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // rfind with position 0 can match only at the start, so this is a prefix check that leaves
        // the rest of the summary open.
        EXPECT_EQ(r.out.rfind(c.summary, 0), 0u) << r.out;
    }
}

TEST(Run, ASeedMakesTheRunRepeatable) {
    ProgramRun p;
    // The demo runner starts at a random point of its track and logs where.
    auto demoLines = [&](const char* seed) {
        auto r = p.Run(DemoRun({"--seconds", "3", "--seed", seed}));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> lines;
        for (auto& line : r.ErrLines())
            if (line.find("DemoMover:") != std::string::npos) lines.push_back(line);
        // Two empty lists would compare equal, and the repeatability check below would then pass
        // without showing anything.
        EXPECT_FALSE(lines.empty()) << r.err;
        return lines;
    };
    auto first = demoLines("7");
    EXPECT_EQ(demoLines("7"), first);
    EXPECT_NE(demoLines("8"), first);
}

TEST(Run, ABadSceneNamesTheFileAndTheField) {
    ProgramRun p;
    // The unknown field sits in the second object's first component; the path in the expected
    // message counts from zero, hence /objects/1/components/0.
    p.Write("scenes/Broken.json", R"({"name": "Broken", "objects": [
        {"name": "A"},
        {"name": "B", "components": [{"type": "DemoMover", "legSecs": 2}]}]})");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--scene", "scenes/Broken.json"},
         "arvelle: cannot load the scene: scenes/Broken.json: /objects/1/components/0/legSecs: "
         "unknown field "
         "\"legSecs\""},
        {{"--scene", "NoSuchScene"}, "NoSuchScene.json: /: cannot read the file: No such file"},
    };
    for (const auto& c : cases) {
        // DemoRun is not used here because it already names a scene of its own.
        std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", "data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = p.Run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        auto lines = r.ErrLines();
        ASSERT_FALSE(lines.empty());
        // Other log lines may come first, so the message is looked for in the last line of stderr.
        EXPECT_NE(lines.back().find(c.message), std::string::npos) << r.err;
    }
}

TEST(Run, FoldersComeFromTheCommandLineOrXdg) {
    ProgramRun p;
    auto r = p.Run({"--headless", "--scene", "Demo", "--frames", "1", "--data-dir", "mine/data",
                    "--cache-dir", "mine/cache"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(p.Dir() + "/mine/data"));
    EXPECT_TRUE(fs::is_directory(p.Dir() + "/mine/cache"));
    // This has to be checked before the next run, which shares the folder and creates exactly this
    // directory. Spawn points XDG_DATA_HOME at xdg-data.
    EXPECT_FALSE(fs::exists(p.Dir() + "/xdg-data/Arvelle"));

    r = p.Run({"--headless", "--scene", "Demo", "--frames", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(p.Dir() + "/xdg-data/Arvelle"));
}

TEST(Run, TheLogFileGetsTheRunsLines) {
    ProgramRun p;
    // The relative path is resolved in the run folder, where logs does not exist yet, so the
    // program has to create it.
    auto r = p.Run(DemoRun({"--seconds", "2", "--log", "logs/run.log"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string log = p.Read("logs/run.log");
    EXPECT_NE(log.find("[info] DemoMover: \"Runner\" reached"), std::string::npos) << log;

    // /proc accepts no new folders, even from root, so this log file can never be opened.
    r = p.Run(DemoRun({"--frames", "1", "--log", "/proc/arvelle/run.log"}));
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_EQ(r.ErrLines()[0].rfind("arvelle: cannot start: ", 0), 0u) << r.err;
}

TEST(Run, WithoutHeadlessItOpensAWindowOrSaysWhyNot) {
    ProgramRun p;
    // No display in the environment: either the window backend reports it
    // cannot open one, or (with an offscreen driver) the frame runs.
    auto r = p.Run({"--scene", "Demo", "--frames", "1", "--data-dir", "data"},
                   {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    // Both outcomes are accepted, but each has its own form: a window run reports elapsed rather
    // than simulated time, and a failed start leaves stdout empty.
    if (r.exitCode == 0) {
        EXPECT_EQ(r.out.rfind("arvelle: 1 frame, ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(" s elapsed, scene \"Demo\""), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        auto lines = r.ErrLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("arvelle: cannot start: ", 0), 0u) << r.err;
    }
}

TEST(Run, AnInterruptEndsTheRunCleanly) {
    ProgramRun p;
    int pid = p.Start(DemoRun({"--dt", "0.001"}));
    // The data folder appears during boot, after the signal handler is in
    // place; then interrupt the run, which has no limit of its own.
    for (int i = 0; i < 3000 && !fs::exists(p.Dir() + "/data"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Sent even if the folder has not appeared after about 30 seconds, so the endless child is not
    // left running and Wait can return.
    kill(pid, SIGTERM);
    auto r = p.Wait(pid);
    // Wait gives -1 for a child killed by a signal, so 0 shows that the program handled SIGTERM
    // and exited by itself.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("arvelle: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("scene \"Demo\", 12 objects"), std::string::npos) << r.out;
}

TEST(Run, AnInterruptDuringALongSceneLoadEndsTheRunBeforeItsFirstFrame) {
    ProgramRun p;
    // A scene big enough that building it takes far longer than the signal
    // needs to arrive.
    std::string objects;
    // The comma goes before each object but the first, giving {"name": "O0"},{"name": "O1"} and so
    // on with no trailing comma, which JSON forbids.
    for (int i = 0; i < 100000; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + "\"}";
    const std::string scene =
        p.Write("Big.json", R"({"name": "Big", "objects": [)" + objects + "]}");
    int pid =
        p.Start({"--headless", "--scene", scene, "--data-dir", "data", "--cache-dir", "cache"});
    // Polls every millisecond instead of every ten, so that the signal goes out early in the load;
    // a late one would let frames run and break the count below.
    for (int i = 0; i < 3000 && !fs::exists(p.Dir() + "/data"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, SIGTERM);
    auto r = p.Wait(pid);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The run has no frame or time limit, so 0 frames means the signal was noticed before the
    // first frame, and the summary is still printed.
    EXPECT_EQ(r.out.rfind("arvelle: 0 frames, ", 0), 0u) << r.out;
}
