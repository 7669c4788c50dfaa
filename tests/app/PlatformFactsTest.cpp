// The platform facts set from the command line reach the game: a scene with
// a DemoPlatformLog reports what it sees at Start.
#include <gtest/gtest.h>

#include <regex>

#include "ProgramRun.h"

using apptest::ProgramRun;

namespace {

// The DemoPlatformLog line of a run, from its prefix on; empty if none.
std::string PlatformLine(const ProgramRun& p, std::vector<std::string> flags) {
    p.Write("scenes/Platform.json", R"({"name": "Platform", "objects": [
        {"name": "Probe", "components": [{"type": "DemoPlatformLog"}]}]})");
    std::vector<std::string> args = {"--headless", "--frames", "1",
                                     "--data-dir", "data",     "--cache-dir",
                                     "cache",      "--scene",  "scenes/Platform.json"};
    args.insert(args.end(), flags.begin(), flags.end());
    auto r = p.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (auto& line : r.ErrLines())
        if (auto at = line.find("DemoPlatformLog: "); at != std::string::npos)
            return line.substr(at);
    return "";
}

}  // namespace

TEST(PlatformFacts, TheDefaultsWithoutFlags) {
    ProgramRun p;
    const std::regex defaults(
        "DemoPlatformLog: device=[0-9a-f]{32} sdk=33 screen=1080x1920 safe=0,0,1080,1920 "
        "refresh=60 dpi=96");
    std::string line = PlatformLine(p, {});
    EXPECT_TRUE(std::regex_match(line, defaults)) << line;
}

TEST(PlatformFacts, EachFlagTakesEffect) {
    struct Case {
        std::vector<std::string> flags;
        std::string expected;  // the part of the line after the device id
    };
    const Case cases[] = {
        {{"--sdk-int", "29"}, "sdk=29 screen=1080x1920 safe=0,0,1080,1920 refresh=60 dpi=96"},
        // Without a safe area of its own the whole screen is safe.
        {{"--screen", "720x1280"}, "sdk=33 screen=720x1280 safe=0,0,720,1280 refresh=60 dpi=96"},
        {{"--safe-area", "0,96,1080,1728"},
         "sdk=33 screen=1080x1920 safe=0,96,1080,1728 refresh=60 dpi=96"},
        {{"--refresh-rate", "120"},
         "sdk=33 screen=1080x1920 safe=0,0,1080,1920 refresh=120 dpi=96"},
        {{"--refresh-rate=0"}, "sdk=33 screen=1080x1920 safe=0,0,1080,1920 refresh=0 dpi=96"},
        {{"--dpi", "440.5"}, "sdk=33 screen=1080x1920 safe=0,0,1080,1920 refresh=60 dpi=440.5"},
        // A safe area that fills the given screen exactly is inside it.
        {{"--screen=1170x2532", "--safe-area=0,102,1170,2328", "--sdk-int=34", "--refresh-rate=90",
          "--dpi=460"},
         "sdk=34 screen=1170x2532 safe=0,102,1170,2328 refresh=90 dpi=460"},
        {{"--safe-area", "0,0,640,480", "--screen", "640x480"},
         "sdk=33 screen=640x480 safe=0,0,640,480 refresh=60 dpi=96"},
    };
    ProgramRun p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags[0]);
        std::string line = PlatformLine(p, c.flags);
        auto afterId = line.find(" sdk=");
        ASSERT_NE(afterId, std::string::npos) << line;
        EXPECT_EQ(line.substr(afterId + 1), c.expected);
    }
}

TEST(PlatformFacts, TheDeviceIdIsTheOneGiven) {
    ProgramRun p;
    for (const char* id : {"test-device-0001", "0123456789abcdef0123456789abcdef"}) {
        std::string line = PlatformLine(p, {"--device-id", id});
        EXPECT_EQ(line.rfind(std::string("DemoPlatformLog: device=") + id + " sdk=33 ", 0), 0u)
            << line;
    }
}
