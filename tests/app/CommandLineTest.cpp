// The program's command line, end to end: help, and one clear line on stderr
// with a usage exit code for every kind of bad argument.
#include <gtest/gtest.h>

#include "ProgramRun.h"

using apptest::ProgramRun;

// Runs the program through ProgramRun with a list of arguments and judges it by exit code, stdout
// and stderr alone. Two of the tests pin the good paths: help on stdout, and options written as
// name=value. The large one walks a table of bad argument lists, each paired with a piece of the
// message it must produce. Nothing carries over from one run to the next except the ProgramRun
// object, so a new bad argument needs only a new row in the table.
TEST(CommandLine, HelpListsTheOptions) {
    ProgramRun p;
    auto r = p.Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // A plain substring search, so the wording, order and layout of the help text may change
    // freely as long as the option names stay in it.
    for (const char* option :
         {"--headless",     "--dt",          "--frames",    "--seconds",      "--seed",
          "--data-dir",     "--cache-dir",   "--scene",     "--script",       "--log",
          "--help",         "--device-id",   "--sdk-int",   "--screen",       "--safe-area",
          "--refresh-rate", "--dpi",         "--clock",     "--sdk-scenario", "--assets",
          "--network",      "--http-script", "--collector", "--autoplay",     "--levels",
          "--report",       "--report-plot", "--record"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // Help that was asked for is a result and not an error, so it belongs on stdout and stderr
    // stays empty.
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, BadArgumentsGiveOneLineAndExitCode2) {
    struct Case {
        // Passed on one by one, so "my device" reaches the program as a single argument with a
        // space in it. The list must not be empty, because its first entry labels the case.
        std::vector<std::string> args;
        // Only a part of the expected line. Rows that stop before "got" leave the echoed value
        // unchecked, while the fuller ones pin the quoting too.
        std::string message;
    };
    // Several rows sit just past a limit: 18446744073709551616 is 2^64, one more than 64 unsigned
    // bits hold, and 2147483648 is 2^31, one more than a signed 32-bit int holds. Safe areas are
    // checked by their far edge: 100 + 1900 = 2000 exceeds a height of 1920. With 2147483647 as
    // both X and W the sum is 4294967294, which would wrap to -2 in 32 bits and seem to fit. The
    // row with --screen after --safe-area shows that the check uses the final screen size,
    // whatever the order.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"Demo"}, "unexpected argument \"Demo\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames expects a whole number of 0 or more, got \"-1\""},
        {{"--frames", "2.5"}, "--frames expects a whole number"},
        {{"--frames=1", "--frames", "2"}, "--frames is given twice"},
        {{"--dt", "0"}, "--dt expects a positive number of seconds, got \"0\""},
        {{"--dt", "abc"}, "--dt expects a positive number of seconds"},
        {{"--dt=1,5"}, "--dt expects a positive number of seconds, got \"1,5\""},
        {{"--seconds", "nan"}, "--seconds expects seconds of 0 or more"},
        {{"--seconds", "-2"}, "--seconds expects seconds of 0 or more"},
        {{"--seed", "x1"}, "--seed expects a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed expects a whole number"},
        {{"--data-dir="}, "--data-dir expects a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--clock", "2026-12-23"},
         "--clock expects a date and time like 2026-12-23T10:00:00, optionally with an offset "
         "(Z, +01:00), got \"2026-12-23\""},
        {{"--clock", "2026-02-30T10:00:00"}, "--clock expects a date and time"},
        {{"--sdk-scenario="}, "--sdk-scenario expects a non-empty value"},
        {{"--device-id="}, "--device-id expects a non-empty identifier"},
        {{"--device-id", "my device"}, "--device-id expects a non-empty identifier without spaces"},
        {{"--device-id", "a\nb"}, "--device-id expects a non-empty identifier without spaces"},
        {{"--sdk-int", "thirty"}, "--sdk-int expects an API level of 1 or more, got \"thirty\""},
        {{"--sdk-int", "0"}, "--sdk-int expects an API level of 1 or more, got \"0\""},
        {{"--sdk-int", "2147483648"}, "--sdk-int expects an API level"},
        {{"--screen", "0x0"}, "--screen expects WIDTHxHEIGHT in pixels of 1 or more"},
        {{"--screen", "1080"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "1080x"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "1080X1920"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "-1080x1920"}, "--screen expects WIDTHxHEIGHT"},
        {{"--screen", "1080x1920x3"}, "--screen expects WIDTHxHEIGHT"},
        {{"--safe-area", "0,0,1080"}, "--safe-area expects X,Y,W,H in whole pixels of 0 or more"},
        {{"--safe-area", "0,0,1080,1920,0"}, "--safe-area expects X,Y,W,H in whole pixels"},
        {{"--safe-area", "0,-1,1080,1920"}, "--safe-area expects X,Y,W,H in whole pixels"},
        {{"--safe-area", "0,0.5,1080,1920"}, "--safe-area expects X,Y,W,H in whole pixels"},
        {{"--safe-area", "0,0,1081,1920"},
         "--safe-area expects X,Y,W,H inside the 1080x1920 screen, got \"0,0,1081,1920\""},
        {{"--safe-area", "0,100,1080,1900"}, "--safe-area expects X,Y,W,H inside the 1080x1920"},
        {{"--safe-area", "0,0,1080,1920", "--screen", "720x1280"},
         "--safe-area expects X,Y,W,H inside the 720x1280 screen"},
        {{"--safe-area", "2147483647,0,2147483647,0"}, "--safe-area expects X,Y,W,H inside"},
        {{"--refresh-rate", "-60"},
         "--refresh-rate expects a whole number of hertz of 0 or more, got \"-60\""},
        {{"--refresh-rate", "59.94"}, "--refresh-rate expects a whole number of hertz"},
        {{"--dpi", "-1"}, "--dpi expects dots per inch of 0 or more, got \"-1\""},
        {{"--dpi", "inf"}, "--dpi expects dots per inch of 0 or more"},
        {{"--dpi", "96dpi"}, "--dpi expects dots per inch of 0 or more"},
        {{"--assets="}, "--assets expects a non-empty value"},
        {{"--network", "wifi"}, "--network expects real or offline, got \"wifi\""},
        {{"--collector", "http://192.168.1.5:8765"},
         "--collector expects http://127.0.0.1:PORT (loopback only) or an https address, got "
         "\"http://192.168.1.5:8765\""},
        {{"--collector", "127.0.0.1:8765"}, "--collector expects http://127.0.0.1:PORT"},
        {{"--collector", "http://127.0.0.1:1", "--network", "offline"},
         "--collector needs the network; it does not go with --network offline"},
        {{"--collector", "http://127.0.0.1:1", "--http-script", "r.json"},
         "--collector sends to a real server; it does not go with --http-script"},
        {{"--network", "Real"}, "--network expects real or offline, got \"Real\""},
        {{"--http-script", "r.json", "--network", "real"},
         "--http-script answers every request itself; it does not go with --network"},
        {{"--network", "offline", "--http-script", "r.json"},
         "--http-script answers every request itself"},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--levels", "0"}, "--levels expects a whole number of 1 or more, got \"0\""},
        {{"--levels", "ten"}, "--levels expects a whole number of 1 or more, got \"ten\""},
        {{"--levels"}, "--levels needs a value"},
        {{"--report", "r.txt"}, "--report expects a file name ending in .json, got \"r.txt\""},
        {{"--report", ".json"}, "--report expects a file name ending in .json"},
        {{"--report-plot", "plot.jpg"},
         "--report-plot expects a file name ending in .png, got \"plot.jpg\""},
        {{"--record="}, "--record expects a non-empty value"},
        {{"--autoplay", "--script", "play.json"},
         "--autoplay plays by itself; it does not go with --script"},
        {{"--record", "play.json", "--script", "./play.json"},
         "--record and --script name the same file \"play.json\""},
        {{"--report", "out.json", "--record", "out.json"},
         "--record and --report name the same file"},
    };
    // One run folder serves the whole table, as no row needs a file. Names such as r.json and
    // play.json are not created here, so those rows must be refused for their arguments and not
    // for a file that cannot be read.
    ProgramRun p;
    for (const auto& c : cases) {
        // Names the option in a failure message, since the checks below look the same for all
        // rows.
        SCOPED_TRACE(c.args[0]);
        auto r = p.Run(c.args);
        // Exit code 2 means wrong usage. A valid command line that names a bad file ends with 1
        // instead, as the scene and script tests expect.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        auto lines = r.ErrLines();
        // An ASSERT, because the checks below read lines[0]; a failure here ends the test and
        // skips the remaining rows. The count also covers the device id "a\nb": echoed raw, its
        // line break would split the message in two.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // A backward search that starts at position 0 can match only there, so this tests that the
        // line begins with the program's name.
        EXPECT_EQ(lines[0].rfind("arvelle: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    }
}

TEST(CommandLine, ValuesMayFollowAnEqualsSign) {
    ProgramRun p;
    auto r = p.Run({"--headless", "--scene=Demo", "--frames=3", "--dt=0.5", "--seed=7",
                    "--data-dir=d", "--cache-dir=c"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 0.5 s frames are capped at the engine's longest step of 0.3333 s.
    EXPECT_NE(r.out.find("arvelle: 3 frames, 1.00 s simulated"), std::string::npos) << r.out;
}
