/*
 * Checks that number text uses a decimal dot even on a system whose locale writes a comma, and
 * that Loomkit::Numbers does not depend on the locale at all. The fixture switches the whole
 * process to a comma locale; the tests then let the framework or Helper::FixCultureInfo correct it
 * and format 1.5 through streams and the C library to see which locale is in effect. These tests
 * are skipped where the locale is not installed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <thread>

#include "engine/harness/Harness.h"
#include "framework/core/Helper.h"
#include "framework/core/LoomApp.h"
#include "framework/core/Numbers.h"

using namespace Brightloom;

namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

bool CommaLocaleAvailable() {
    try {
        // Constructing a named locale throws std::runtime_error if the system does not have it, so
        // the attempt is itself the test and changes no global state.
        std::locale probe(kCommaLocale);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The environment of a device whose language writes decimals with a comma.
void EnterCommaLocale() {
    std::locale::global(std::locale(kCommaLocale));
    std::setlocale(LC_ALL, kCommaLocale);
}

// What the process formats 1.5 as, through streams and through the C library.
std::string StreamText() {
    // A stream takes the global locale when it is constructed, so a new one is needed for each
    // call; a kept stream would go on using the old locale.
    std::ostringstream out;
    out << 1.5;
    return out.str();
}
std::string PrintfText() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    return buffer;
}

struct CommaLocaleTest : ::testing::Test {
    void SetUp() override {
        // The skip returns from SetUp, so the locale is not entered and the test body does not
        // run.
        if (!CommaLocaleAvailable())
            GTEST_SKIP() << kCommaLocale << " is not installed; run scripts/bootstrap";
        EnterCommaLocale();
        ASSERT_EQ(StreamText(), "1,5") << "precondition: the comma locale is in effect";
    }
    void TearDown() override {
        // The locale belongs to the process, so without this the comma would leak into later
        // tests.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

using HelperCulture = CommaLocaleTest;

}  // namespace

TEST_F(HelperCulture, NumbersUseTheDotFromTheEarliestStartUpPointOnAllThreads) {
    engine::HarnessOptions options;
    options.boot = false;
    engine::Harness h(options);
    LoomApp::AttachToEngine();
    std::string atRegistration;
    // Records the format as seen by a hook at SubsystemRegistration, which shows that the
    // correction is already in place there and not merely by the end of the boot.
    engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration,
                                   [&] { atRegistration = StreamText(); });
    h.Boot();

    EXPECT_EQ(atRegistration, "1.5");
    EXPECT_EQ(StreamText(), "1.5");
    EXPECT_EQ(PrintfText(), "1.5");
    // Covers reading as well as writing: under the comma locale strtod would stop at the dot and
    // return 2.
    EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
    std::string onNewThread;
    // A new thread must see the dot too, which a setting limited to the calling thread would not
    // achieve. The join makes it safe to read the string afterwards.
    std::thread([&] { onNewThread = StreamText() + " " + PrintfText(); }).join();
    EXPECT_EQ(onNewThread, "1.5 1.5");
}

TEST_F(HelperCulture, TheCultureIsAppliedAgainAfterPauseAndFocusChanges) {
    engine::HarnessOptions options;
    options.boot = false;
    engine::Harness h(options);
    LoomApp::AttachToEngine();
    h.Boot();
    struct Case {
        const char* name;
        void (engine::Harness::*change)(bool);
        bool value;
    };
    for (const Case& c : {Case{"pause", &engine::Harness::Pause, true},
                          Case{"resume", &engine::Harness::Pause, false},
                          Case{"focus lost", &engine::Harness::Focus, false},
                          Case{"focus gained", &engine::Harness::Focus, true}}) {
        h.Step();  // a new frame: the once-per-frame guard lets it through
        // Brings the comma back before each change, so a dot afterwards can only come from the
        // reaction to that pause or focus call.
        EnterCommaLocale();
        (h.*c.change)(c.value);
        EXPECT_EQ(StreamText(), "1.5") << c.name;
        EXPECT_EQ(PrintfText(), "1.5") << c.name;
    }
}

TEST_F(HelperCulture, TwoFixesInOneFrameApplyTheCultureOnce) {
    // LoomApp is not attached in this test, which calls FixCultureInfo directly to observe its
    // guard of one application per frame.
    engine::Harness h;
    h.Step();
    Helper::FixCultureInfo();
    EXPECT_EQ(StreamText(), "1.5");
    EnterCommaLocale();
    Helper::FixCultureInfo();
    EXPECT_EQ(StreamText(), "1,5") << "same frame: not applied again";
    h.Step();
    Helper::FixCultureInfo();
    EXPECT_EQ(StreamText(), "1.5");
}

TEST_F(HelperCulture, LoomkitNumbersIgnoreTheLocale) {
    // The comma locale from SetUp is still in effect, so a stream would write "1,5" at this point.
    EXPECT_EQ(Loomkit::Numbers::ToString(1.5f), "1.5");
    EXPECT_EQ(Loomkit::Numbers::ToString(0.1f), "0.1") << "shortest text that reads back";
    EXPECT_EQ(Loomkit::Numbers::ToString(-2.0), "-2");
    EXPECT_EQ(Loomkit::Numbers::ToString(1234567), "1234567");
    EXPECT_EQ(Loomkit::Numbers::ParseFloat("1.5"), 1.5f);
}

TEST(Numbers, ParsingAcceptsOneInvariantNumberAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text has to be the number: "1,5" is not cut down to 1, and a blank on either side
    // makes the result empty. One leading plus is accepted, but not a second sign after it.
    for (const Case& c :
         {Case{"1.5", 1.5}, Case{"-0.25", -0.25}, Case{"+2", 2.0}, Case{"3e2", 300.0},
          Case{"1,5", std::nullopt}, Case{"", std::nullopt}, Case{" 1", std::nullopt},
          Case{"1 ", std::nullopt}, Case{"+-1", std::nullopt}, Case{"abc", std::nullopt}}) {
        EXPECT_EQ(Loomkit::Numbers::ParseDouble(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(Loomkit::Numbers::ParseInt("42"), 42);
    EXPECT_EQ(Loomkit::Numbers::ParseInt("4.2"), std::nullopt);
    // The value is beyond the largest 32-bit int, 2147483647, and gives no result instead of a
    // wrapped or clamped one.
    EXPECT_EQ(Loomkit::Numbers::ParseInt("99999999999"), std::nullopt) << "out of range";
}

TEST(Numbers, ApproximatelyUsesARelativeTolerance) {
    EXPECT_TRUE(Loomkit::Numbers::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Loomkit::Numbers::Approximately(1.0f, 1.00001f));
    // A gap of 0.5 at one million is the same relative 5e-7 that passes at 1.0, while the 1e-5
    // above is too much.
    EXPECT_TRUE(Loomkit::Numbers::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Loomkit::Numbers::Approximately(0.0f, 0.0f));
    // Near zero the tolerance shrinks with the values, so even a tiny difference from exact zero
    // counts.
    EXPECT_FALSE(Loomkit::Numbers::Approximately(0.0f, 1e-30f));
}
