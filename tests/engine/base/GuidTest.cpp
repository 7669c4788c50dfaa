/*
 * Draws ids to check their format and uniqueness, then reseeds the generator to check that the
 * same ids return in the same order.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/Guid.h"

using engine::Guid;

TEST(Guid, ThirtyTwoLowerCaseHexDigitsOfAVersionFourGuidAllDifferent) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string id = Guid::NewString();
        ASSERT_TRUE(Guid::IsValid(id)) << id;
        EXPECT_EQ(id[12], '4') << id;
        // The variant digit has the bits 10xx, which leaves 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
    for (const char* bad : {"", "0123456789ABCDEF0123456789abcdef",
                            "0123456789abcdef-0123456789abcde", "0123456789abcdef"})
        EXPECT_FALSE(Guid::IsValid(bad)) << bad;
}

TEST(Guid, ASeededGeneratorRepeatsItsIds) {
    Guid::Seed(7);
    std::string a = Guid::NewString(), b = Guid::NewString();
    Guid::Seed(7);
    EXPECT_EQ(Guid::NewString(), a);
    EXPECT_EQ(Guid::NewString(), b);
    EXPECT_NE(a, b);
    Guid::Reset();
}
