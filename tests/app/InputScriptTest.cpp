// Input scripts, end to end: a script's actions reach the running scene in
// order and at their times, and a bad script stops the program before it
// starts with one line naming the file and the action's index.
#include <gtest/gtest.h>

#include <regex>

#include "ProgramRun.h"

using apptest::DemoRun;
using apptest::ProgramRun;

namespace {
// Plays scripts against the demo scene and reads the effect from the log lines on stderr and the
// summary on stdout. The good script is checked for the order of its actions, for the frame it
// ends on and for its warning count, which is compared with that of a second, almost empty script.
// The bad ones go through a table of text, place and message. Warnings reads the count at the very
// end of the summary and gives -1 when there is none, so a changed summary format does not pass as
// zero warnings.
int Warnings(const std::string& summary) {
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex(", (\\d+) warnings?\n$"))) return -1;
    return std::stoi(m[1]);
}
}  // namespace

TEST(InputScript, ActionsReachTheSceneInOrderAndTheQuitEndsTheRun) {
    ProgramRun p;
    // Positions are fractions of the screen: 0.5 x 1080 = 540, 0.7 x 1080 = 756 and 0.2 x 1920 =
    // 384. The pointerUp has no x or y, so it must be reported at the last position, (756, 384).
    p.Write("play.json", R"([
        {"at": 0.1, "action": "pointerDown", "x": 0.5, "y": 0.2},
        {"at": 0.2, "action": "pointerMove", "x": 0.7, "y": 0.2},
        {"at": 0.3, "action": "pointerUp"},
        {"at": 0.35, "action": "click", "path": "Canvas/Start"},
        {"at": 0.4, "action": "pause"},
        {"at": 0.5, "action": "resume"},
        {"at": 0.6, "action": "focusLost"},
        {"at": 0.7, "action": "focusGained"},
        {"at": 0.8, "action": "quit"}])");
    // The limit of 10 s is there only to end the run if the quit does not. At 60 frames per
    // second, 0.8 s is 48 frames, where the limit would give 600.
    auto r = p.Run(DemoRun({"--script", "play.json", "--seconds", "10"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The quit lands on the first frame boundary at 0.8 s, long before the limit.
    EXPECT_EQ(r.out.rfind("arvelle: 48 frames, 0.80 s simulated, scene \"Demo\", 12 objects, ", 0),
              0u)
        << r.out;

    // The demo scene logs what it sees; screen fractions are of 1080 x 1920.
    const std::vector<std::string> expected = {
        "DemoInputLog: pointer down at (540, 384)",
        "DemoInputLog: pointer dragged to (756, 384)",
        "DemoInputLog: pointer up at (756, 384)",
        "InputScript: click at 0.35 s on \"Canvas/Start\" hit nothing",
        "DemoInputLog: paused",
        "DemoInputLog: resumed",
        "DemoInputLog: focus lost",
        "DemoInputLog: focus gained",
    };
    // Gathers the expected messages in the order they appear on stderr. Comparing the whole list
    // then catches a missing, repeated or misplaced one at once, while unrelated lines are
    // skipped.
    std::vector<std::string> seen;
    for (auto& line : r.ErrLines())
        for (auto& e : expected)
            if (line.find(e) != std::string::npos) seen.push_back(e);
    EXPECT_EQ(seen, expected) << r.err;

    // The click that hit nothing is counted in the summary.
    p.Write("quiet.json", R"([{"at": 0.8, "action": "quit"}])");
    // The baseline: the same scene quits at the same 0.8 s, so warnings that do not come from the
    // script's other actions appear in both counts and cancel out.
    auto quiet = p.Run(DemoRun({"--script", "quiet.json"}));
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // If neither summary could be read, this compares -1 with 0 and still fails.
    EXPECT_EQ(Warnings(r.out), Warnings(quiet.out) + 1) << r.out << quiet.out;
}

TEST(InputScript, BadScriptsNameTheFileAndTheAction) {
    struct Case {
        const char* text;
        // The place as a JSON pointer. A missing field is reported at the action that lacks it,
        // such as /0, and a bad or unknown one at the field itself, such as /0/x; a bare / is the
        // whole document.
        const char* where;
        const char* message;
    };
    // Times must strictly increase: the third action at 0.6 s is refused because the second is at
    // 0.6 s too. In the last row the text ends after a complete first action, so the error is
    // placed at /1, where the next one or the closing bracket was due.
    const Case cases[] = {
        {"[{\"at\": 0.1, \"action\": \"quit\"}, {\"at\": 0.2, \"action\": \"jump\"}]", "/1/action",
         "unknown action \"jump\""},
        {"[{\"at\": 0.1, \"action\": \"quit\", \"when\": 1}]", "/0/when", "unknown field \"when\""},
        {"[{\"at\": 0.1, \"action\": \"pause\", \"x\": 0.5, \"y\": 0.5}]", "/0/x",
         "unknown field \"x\""},
        {"[{\"at\": 0.1, \"action\": \"pointerDown\", \"x\": 0.5}]", "/0", "missing field \"y\""},
        {"[{\"action\": \"quit\"}]", "/0", "missing field \"at\""},
        {"[{\"at\": 1}]", "/0", "missing field \"action\""},
        {"[{\"at\": 0.1, \"action\": \"click\"}]", "/0", "missing field \"path\""},
        {"[{\"at\": 0.1, \"action\": \"click\", \"path\": 3}]", "/0/path", "expected the path"},
        {"[{\"at\": 0.5, \"action\": \"pause\"}, {\"at\": 0.6, \"action\": \"resume\"}, "
         "{\"at\": 0.6, \"action\": \"quit\"}]",
         "/2/at", "does not come after"},
        {"[{\"at\": 0.5, \"action\": \"pause\"}, {\"at\": 0.2, \"action\": \"quit\"}]", "/1/at",
         "does not come after"},
        {"[{\"at\": -1, \"action\": \"quit\"}]", "/0/at", "expected unscaled seconds"},
        {"[{\"at\": \"soon\", \"action\": \"quit\"}]", "/0/at", "expected unscaled seconds"},
        {"[{\"at\": 0.1, \"action\": \"pointerDown\", \"x\": 1.5, \"y\": 0}]", "/0/x",
         "expected a screen fraction"},
        {"[{\"at\": 0.1, \"action\": \"pointerUp\", \"x\": 0.5}]", "/0", "x and y go together"},
        {"[3]", "/0", "expected an action object"},
        {"{\"at\": 0.1, \"action\": \"quit\"}", "/", "expected an array of timed actions"},
        {"[{\"at\": 0.1, \"action\": \"quit\"}", "/1", "malformed JSON: the text ends"},
    };
    ProgramRun p;
    const std::string file = p.Write("bad.json", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.Write("bad.json", c.text);
        auto r = p.Run(DemoRun({"--script", "bad.json", "--frames", "5"}));
        EXPECT_EQ(r.exitCode, 1);
        // The summary goes to stdout, so an empty stdout shows that no run took place.
        EXPECT_EQ(r.out, "");
        auto lines = r.ErrLines();
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // The colon after the place makes the match exact; without it, an expected /0 would also
        // accept /0/x.
        EXPECT_NE(
            lines[0].find("arvelle: bad input script: bad.json: " + std::string(c.where) + ": "),
            std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    }
    // A file that cannot be read is reported in the same form as a malformed one, with / as the
    // place.
    auto missing = p.Run(DemoRun({"--script", "missing.json"}));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("missing.json: /: cannot read the file: No such file"),
              std::string::npos)
        << missing.err;
}
