// The report plot: a PNG of the fixed size for any report, round money
// ticks, and a clear failure when the file cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ReportPlot.h"
#include "engine/harness/Harness.h"

using app::ReportPlot;

namespace {

std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Reads four bytes with the highest first, as PNG stores its numbers: 00 00 03 20 gives 800. The
// cast to unsigned char stops bytes from 0x80 up being sign-extended into the higher bits. The
// caller makes sure that at + 4 bytes exist.
uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

TEST(ReportPlot, TicksAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double top;
        int ticks;
        double step;
    };
    // The expected step is the smallest round one not below top / ticks: 250 / 6 is about 41.7 and
    // gives 50, 12900 / 6 is 2150 and gives 5000. A top of zero or less, or no ticks, gives 1.
    const Case cases[] = {{250, 6, 50},     {1000, 6, 200}, {7, 6, 2},  {0.3, 6, 0.05},
                          {12900, 6, 5000}, {0, 6, 1},      {-5, 6, 1}, {100, 0, 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReportPlot::TickStep(c.top, c.ticks), c.step) << c.top;
}

TEST(ReportPlot, DrawsAnyReportAsAPngOfTheSameSize) {
    engine::Harness h;
    // One report has no levels; the other repeats level 2 after a failure, has an empty price list
    // and names an upgrade that level 1 lacks.
    const nlohmann::ordered_json reports[] = {
        nlohmann::ordered_json::parse(R"({"levels": [], "totals": {}})"),
        nlohmann::ordered_json::parse(R"({"levels": [
            {"level": 1, "result": "won", "moneyEarned": 167,
             "prices": {"ATTACK_SPEED": 100, "ATTACK_POWER": 100}},
            {"level": 2, "result": "failed", "moneyEarned": 0, "prices": {}},
            {"level": 2, "result": "won", "moneyEarned": 12000,
             "prices": {"ATTACK_SPEED": 110, "ATTACK_INCOME": 150}}]})"),
    };
    int n = 0;
    for (const auto& report : reports) {
        const std::string file = h.DataDir() + "/plot" + std::to_string(n++) + ".png";
        std::string error;
        ASSERT_TRUE(ReportPlot::WriteFile(file, report, error)) << error;
        const std::string png = ReadBytes(file);
        // The height read below ends at byte 23, so a shorter file has to stop the test here.
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // After the 8-byte signature come a 4-byte chunk length and the type at 12, which puts the
        // width at 16 and the height at 20.
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(Word(png, 16), static_cast<uint32_t>(ReportPlot::kWidth));
        EXPECT_EQ(Word(png, 20), static_cast<uint32_t>(ReportPlot::kHeight));
    }
}

TEST(ReportPlot, AFileThatCannotBeWrittenIsAnError) {
    engine::Harness h;
    std::string error;
    // The parent folders do not exist, so opening the file must fail, and the message has to name
    // the full path.
    const std::string file = h.DataDir() + "/no/such/folder/plot.png";
    EXPECT_FALSE(ReportPlot::WriteFile(file, nlohmann::ordered_json::object(), error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
}
