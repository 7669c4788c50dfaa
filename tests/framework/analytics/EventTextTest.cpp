// The text of one event, byte for byte: the A/B keys first, then the event's
// map in its order, then "type"; every kind of boxed value in its JSON form,
// with "." decimals whatever the process locale; values without a JSON form
// left out with one error each.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "engine/harness/Harness.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/SnowflakeEndpoint.h"
#include "framework/analytics/StandardEventType.h"

using namespace Brightloom;

namespace {

// Calls the endpoint directly on a harness without a booted framework, so the texts hold no
// standard fields. The harness comes first because members are built in order and destroyed in
// reverse: it outlives the endpoint and its log collects the errors.
struct EventTextTest : ::testing::Test {
    engine::Harness h;
    SnowflakeEndpoint endpoint;

    std::string Text(const std::string& name, const ParameterMap& map) {
        return endpoint.EventText(name, map);
    }
};

}  // namespace

TEST_F(EventTextTest, EachValueKindHasItsJsonForm) {
    struct Case {
        const char* what;
        ParameterValue value;
        const char* json;
    };
    // Numbers take their shortest form: 12.50 loses its trailing zero, 3.0f its fraction, and 0.1f
    // prints as 0.1 and not as the longer digits it has once widened to double. The epoch value
    // does not fit 32 bits. Quotes and the line break are escaped while "é" stays as it is.
    const Case cases[] = {
        {"int", 5, "5"},
        {"negative int", -7, "-7"},
        {"long epoch milliseconds", 1766484000123LL, "1766484000123"},
        {"float half", 0.5f, "0.5"},
        {"float tenth, its own shortest text", 0.1f, "0.1"},
        {"whole float", 3.0f, "3"},
        {"double", 2.25, "2.25"},
        {"small double", 0.000125, "0.000125"},
        {"decimal", Decimal{"12.50"}, "12.5"},
        {"bool true", true, "true"},
        {"bool false", false, "false"},
        {"string with quotes and accents", "a \"b\" é\n", "\"a \\\"b\\\" é\\n\""},
        {"enum member", StandardEventType::LevelSucceeded, "\"LevelSucceeded\""},
        {"ready JSON node", ParameterValue::Json(engine::Json::parse(R"({"k":[1,"x"]})")),
         R"({"k":[1,"x"]})"},
    };
    for (const Case& c : cases) {
        ParameterMap map;
        map.Set("v", c.value);
        EXPECT_EQ(Text("e", map), std::string(R"({"v":)") + c.json + R"(,"type":"e"})") << c.what;
    }
    EXPECT_EQ(h.Logs().Count(engine::LogType::Error), 0u);
}

TEST_F(EventTextTest, KeyOrderAbTestsThenTheMapThenTypeAndRepeatedKeysKeepTheirPlace) {
    // The random draws are preset so that the groups do not depend on chance.
    Analytics::ABTests.emplace_back(0.5f, "color", 2);
    Analytics::ABTests.back().randomNumberCache = 0.3f;  // group 2
    Analytics::ABTests.back().customGroupID = -1;
    Analytics::ABTests.emplace_back(0.5f, "speed", 4);
    Analytics::ABTests.back().randomNumberCache = 0.9f;  // outside: 0
    Analytics::ABTests.back().customGroupID = -1;

    ParameterMap map{{"level_id", 3}, {"type", "mine"}, {"ab_speed", 9}, {"sid", "s"}};
    map.Set("level_id", 4);
    // A key keeps the place where it first appeared and takes the last value. "ab_speed" is
    // entered by the test with 0 and then overwritten by the map's 9; "level_id" goes from 3 to 4
    // in place; "type" stays ahead of "sid", where the caller put it, but carries the event's
    // name.
    EXPECT_EQ(Text("level_start", map),
              R"({"ab_color":2,"ab_speed":9,"level_id":4,"type":"level_start","sid":"s"})");
}

// The bad values sit between "a" and "b", so "b" in the text shows that one of them does not end
// the event. The errors come in map order and name the key and its type. A decimal is held as
// text, so "1,5" can be malformed.
TEST_F(EventTextTest, ValuesWithoutJsonFormAreLeftOutWithTheInvalidTypeError) {
    ParameterMap map{{"a", 1},
                     {"nothing", nullptr},
                     {"nan", std::nanf("")},
                     {"inf", std::numeric_limits<double>::infinity()},
                     {"badDecimal", Decimal{"1,5"}},
                     {"b", 2}};
    EXPECT_EQ(Text("e", map), R"({"a":1,"b":2,"type":"e"})");
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Error),
              (std::vector<std::string>{
                  "Analytics property : nothing has invalid type of: null",
                  "Analytics property : nan has invalid type of: float",
                  "Analytics property : inf has invalid type of: double",
                  "Analytics property : badDecimal has invalid type of: decimal",
              }));
}

TEST_F(EventTextTest, DecimalsUseADotUnderACommaLocale) {
    try {
        // Throws when the system lacks the locale, which skips the test. The C++ and C locales are
        // both switched, since number formatting may go through either one.
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; run scripts/bootstrap";
    }
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    ParameterMap map{{"f", 1.5f}, {"d", 0.25}, {"m", Decimal{"2.75"}}};
    // The text is made while the comma locale is active, and both locales are put back before the
    // comparison, so later tests do not inherit them. With a comma, 1.5 would read as two JSON
    // tokens.
    const std::string text = Text("e", map);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, R"({"f":1.5,"d":0.25,"m":2.75,"type":"e"})");
}
