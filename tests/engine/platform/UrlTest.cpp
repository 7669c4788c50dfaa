/*
 * Checks that form encoding and query parsing undo each other, and how the parser and the escape
 * decoder treat input that the encoder would not write.
 */
#include <gtest/gtest.h>

#include "engine/platform/Url.h"

using namespace engine;

TEST(Url, FormEncodingEscapesEverythingOutsideTheUnreservedSet) {
    struct Case {
        Url::Fields fields;
        const char* body;
    };
    const Case cases[] = {
        {{{"datas", R"([{"a":1},{"b":"x"}])"}},
         "datas=%5B%7B%22a%22%3A1%7D%2C%7B%22b%22%3A%22x%22%7D%5D"},
        {{{"name", "Zoë & co=50% +x"}}, "name=Zo%C3%AB+%26+co%3D50%25+%2Bx"},
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        {{{"k", ""}}, "k="},
        {{{"safe", "AZaz09-._~"}}, "safe=AZaz09-._~"},
        {{{"line", "a\r\nb"}}, "line=a%0D%0Ab"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // A space becomes + and a real + becomes %2B, so the two stay apart when decoded; ë is
        // escaped as its two UTF-8 bytes.
        EXPECT_EQ(Url::EncodeForm(c.fields), c.body);
        EXPECT_EQ(Url::ParseQuery(c.body), c.fields) << c.body;
    }
}

TEST(Url, QueryParsingKeepsOrderAndToleratesOddInput) {
    EXPECT_EQ(Url::ParseQuery("code=1&state=x%20y&flag&&empty="),
              (Url::Fields{{"code", "1"}, {"state", "x y"}, {"flag", ""}, {"empty", ""}}));
    // A malformed escape stays as written.
    EXPECT_EQ(Url::Unescape("100%", false), "100%");
    EXPECT_EQ(Url::Unescape("%zz%4", false), "%zz%4");
    // The flag decides whether + stands for a space, as it does in form data.
    EXPECT_EQ(Url::Unescape("a+b", false), "a+b");
    EXPECT_EQ(Url::Unescape("a+b", true), "a b");
}
