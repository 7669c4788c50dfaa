// `make run` where no window can be shown: scripts/run says so on one line,
// the autoplayer plays the first level headless in a data folder of its own,
// and the run's result and summary close the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

TEST(TypicalRun, MakeRunWithoutAWindowPlaysTheFirstLevelHeadless) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        const char* firstLine;
    };
    const Case cases[] = {
        {"no display at all",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         "arvelle: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); playing one level "
         "headless with --autoplay"},
        // A display that nobody serves: the window library must not fall back
        // to drawing where nobody sees it.
        {"an unreachable display",
         {{"DISPLAY", ":7919"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         "arvelle: the window could not be opened (cannot open a window: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::ProgramRun p;
        p.UseBinary((fs::path(ARVELLE_TESTS_DIR).parent_path() / "scripts" / "run").string());
        const apptest::RunResult r = p.Run({ARVELLE_BINARY}, c.env);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.out.rfind(c.firstLine, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("\nAutoplay: taps to start level 1\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\narvelle: 1 level, 1 won, 0 failed, "), std::string::npos) << r.out;
        // The program's own summary is the last line.
        const size_t last = r.out.rfind('\n', r.out.size() - 2);
        ASSERT_NE(last, std::string::npos);
        const std::string summary = r.out.substr(last + 1);
        EXPECT_EQ(summary.rfind("arvelle: ", 0), 0u) << summary;
        EXPECT_NE(summary.find(" s simulated, scene \"Game\""), std::string::npos) << summary;
        EXPECT_NE(summary.find(", 0 errors, "), std::string::npos) << summary;
        // The player's own save folder was not touched.
        EXPECT_FALSE(fs::exists(p.Dir() + "/xdg-data/Arvelle/LoomSave")) << "the player's save";
    }
}
