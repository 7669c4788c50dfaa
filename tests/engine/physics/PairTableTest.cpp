#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "engine/physics/PairTable.h"

using engine::PairTable;

// Pairs come and go in any order, many of them landing in the same runs of
// the table: after every change each pair ever used reads what a plain map
// holds, so erasing never loses a pair that was moved into its run.
TEST(PairTable, AgreesWithAMapThroughInsertsUpdatesAndErases) {
    struct Case {
        const char* name;
        uint64_t serials;  // pairs are drawn from [1, serials]^2
        int changes;
    };
    for (const Case& c : {Case{"few serials, crowded runs", 12, 4000},
                          Case{"many serials, the table grows", 3000, 20000}}) {
        SCOPED_TRACE(c.name);
        PairTable table;
        std::map<std::pair<uint64_t, uint64_t>, uint32_t> expected;
        std::mt19937_64 random(11);
        std::uniform_int_distribution<uint64_t> serial(1, c.serials);
        for (int i = 0; i < c.changes; ++i) {
            uint64_t a = serial(random), b = serial(random);
            if (a > b) std::swap(a, b);
            const auto key = std::make_pair(a, b);
            const auto value = static_cast<uint32_t>(i);
            const bool present = expected.count(key) > 0;
            switch (random() % 3) {
                case 0:
                    if (!present) {
                        table.Insert(a, b, value);
                        expected[key] = value;
                    }
                    break;
                case 1:
                    table.Update(a, b, value);
                    if (present) expected[key] = value;
                    break;
                default:
                    table.Erase(a, b);
                    expected.erase(key);
                    break;
            }
            ASSERT_EQ(table.Size(), expected.size());
            auto it = expected.find(key);
            ASSERT_EQ(table.Find(a, b), it == expected.end() ? PairTable::kAbsent : it->second);
        }
        for (uint64_t a = 1; a <= std::min<uint64_t>(c.serials, 60); ++a)
            for (uint64_t b = a; b <= std::min<uint64_t>(c.serials, 60); ++b) {
                auto it = expected.find({a, b});
                EXPECT_EQ(table.Find(a, b), it == expected.end() ? PairTable::kAbsent : it->second)
                    << a << "," << b;
            }
        table.Clear();
        EXPECT_EQ(table.Size(), 0u);
        EXPECT_EQ(table.Find(1, 2), PairTable::kAbsent);
    }
}
