// The event log's file format: the writer matches the reference bytes of a
// list filled by adding, the reader takes what both known writers produce and
// every lenient form the format allows, and refuses a damaged file with an
// error instead of reading past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/analytics/EventLogFile.h"

using Brightloom::EventLogFile;
using Brightloom::EventLogFileError;

namespace {

// Binary mode keeps the bytes as stored. A missing fixture yields an empty string instead of an
// error here, so the callers' size or content checks are what expose it.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ARVELLE_TESTS_DIR) + "/framework/analytics/fixtures/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds streams by hand for the reader's lenient and damaged cases.
struct Stream {
    std::string bytes;
    Stream& Byte(int b) {
        bytes.push_back(static_cast<char>(b));
        return *this;
    }
    // Writes the low byte first, so 300 becomes 2C 01 00 00. The cast to unsigned makes the shifts
    // well defined for negative values: -1 becomes four FF bytes.
    Stream& Int(int32_t v) {
        for (int i = 0; i < 4; ++i) Byte((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    // The length goes first, seven bits per byte with the low group in front, and the high bit set
    // while more follow: 130 becomes 82 01. The loop tests at its end so that an empty string
    // still writes its single zero byte.
    Stream& Str(const std::string& s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            Byte((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
            n >>= 7;
        } while (n);
        bytes += s;
        return *this;
    }
    // Record code 0, then the root object's id 1, which has to match the id List writes, then the
    // header id and format version 1.0. That makes 17 bytes.
    Stream& Header(int32_t headerId = -1) { return Byte(0).Int(1).Int(headerId).Int(1).Int(0); }
    // The list object with its members in the given order.
    Stream& List(const std::vector<std::string>& order, int32_t size, int32_t itemsId = 2) {
        // The format groups a class by column, hence one pass each for names, type codes, extra
        // type details and values, all in the same member order. Code 6 marks the string array and
        // needs no detail; code 0 marks a primitive, and its detail byte 8 says 32-bit integer.
        // The items are a reference (9) to an array written later, and "_version" gets an
        // arbitrary 7.
        Byte(4).Int(1).Str(
            "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
            "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
        Int(static_cast<int32_t>(order.size()));
        for (auto& m : order) Str(m);
        for (auto& m : order) Byte(m == "_items" ? 6 : 0);
        for (auto& m : order)
            if (m != "_items") Byte(8);
        for (auto& m : order) {
            if (m == "_items")
                Byte(9).Int(itemsId);
            else
                Int(m == "_size" ? size : 7);
        }
        return *this;
    }
};

}  // namespace

// The first fixture is checked in both directions. The second is only read, because the writer has
// a single output form and the two files differ in how they store the empty slots.
TEST(EventLogFile, WritesTheReferenceBytesAndReadsBothKnownWriters) {
    const std::string reference = Fixture("event-log-a-bc.bin");
    ASSERT_EQ(reference.size(), 221u);
    EXPECT_EQ(EventLogFile::Write({"a", "bc"}), reference);
    EXPECT_EQ(EventLogFile::Read(reference), (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(EventLogFile::Read(Fixture("event-log-a-bc-single-nulls.bin")),
              (std::vector<std::string>{"a", "bc"}));
}

TEST(EventLogFile, CapacityNullRunsAndLongTextsRoundTrip) {
    struct Case {
        size_t count;
        size_t textLength;
        int32_t capacity;
    };
    // Capacity starts at 4 and doubles until the texts fit, so 5 texts take 8 slots and 300 take
    // 512. The empty rest is a null run: 212 slots still fit a one-byte count, 1023 do not. The
    // lengths straddle the one-byte limit too: "0", 127 x's and the two UTF-8 bytes of "é" make
    // 130 bytes, which needs a two-byte length.
    const Case cases[] = {
        {0, 0, 0},    {1, 1, 4},       {4, 3, 4},        {5, 127, 8},
        {9, 130, 16}, {300, 300, 512}, {1025, 20, 2048},  // 1023 nulls: the 32-bit null run
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < c.count; ++i)
            texts.push_back(std::to_string(i) + std::string(c.textLength, 'x') + "é");
        const std::string bytes = EventLogFile::Write(texts);
        // The array's length sits after "11" + id 2, right after the list's members.
        const size_t arrayAt = 194;
        // The offset is the same for every list: 17 bytes of header, 5 of record code and id, 128
        // for the class name with its length, 4 for the member count, 22 for the names, 5 for the
        // types and 13 for the values give 194.
        ASSERT_EQ(static_cast<uint8_t>(bytes[arrayAt]), 0x11) << c.count;
        int32_t capacity = 0;
        for (int i = 0; i < 4; ++i)
            capacity |= static_cast<uint8_t>(bytes[arrayAt + 5 + i]) << (8 * i);
        EXPECT_EQ(capacity, c.capacity) << c.count;
        EXPECT_EQ(EventLogFile::Read(bytes), texts) << c.count;
    }
}

TEST(EventLogFile, ReaderAcceptsTheFormsRealWritersProduce) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Strings written after the array, which refers to them forward; the
    // second slot refers back to the first string.
    cases.push_back(
        {"forward and repeated references", Stream()
                                                .Header()
                                                .List({"_items", "_size", "_version"}, 3)
                                                .Byte(0x11)
                                                .Int(2)
                                                .Int(3)
                                                .Byte(9)
                                                .Int(5)
                                                .Byte(6)
                                                .Int(6)
                                                .Str("bc")
                                                .Byte(9)
                                                .Int(5)
                                                .Byte(6)
                                                .Int(5)
                                                .Str("a")
                                                .Byte(0x0B)
                                                .bytes});
    // With "_items" last, the size is known before the array is. The text ids 3, 4 and 9 leave a
    // gap, so ids cannot be taken as consecutive, and 3 texts plus 297 nulls fill the 300 slots
    // exactly.
    cases.push_back({"members in another order, any header id, 32-bit null run",
                     Stream()
                         .Header(77)
                         .List({"_version", "_size", "_items"}, 3)
                         .Byte(0x11)
                         .Int(2)
                         .Int(300)
                         .Byte(6)
                         .Int(3)
                         .Str("a")
                         .Byte(6)
                         .Int(4)
                         .Str("bc")
                         .Byte(6)
                         .Int(9)
                         .Str("d")
                         .Byte(0x0E)
                         .Int(297)
                         .Byte(0x0B)
                         .bytes});
    // Matched to the cases by index, so a new case needs its entry here at the same position.
    std::vector<std::vector<std::string>> expected = {{"a", "bc", "a"}, {"a", "bc", "d"}};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(EventLogFile::Read(cases[i].bytes), expected[i]) << cases[i].what;
}

// Each cut is a view into the whole reference, so the bytes behind it are still there: a reader
// that ignored the view's end would succeed and fail the test. The longest cut, 220 bytes, lacks
// only the end record, which is therefore required.
TEST(EventLogFile, DamagedFilesAreRefusedWithoutReadingPastTheEnd) {
    const std::string reference = Fixture("event-log-a-bc.bin");
    // Every truncation of the reference file.
    for (size_t length = 0; length < reference.size(); ++length)
        EXPECT_THROW(EventLogFile::Read(std::string_view(reference).substr(0, length)),
                     EventLogFileError)
            << "cut at " << length;

    // The lambda returns a copy. The chain itself yields a reference to a temporary stream that is
    // gone once the expression ends.
    auto base = [] { return Stream().Header().List({"_items", "_size", "_version"}, 2); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Apart from the first, each case is well formed up to one contradiction: size 2 over an array
    // of 1, a run of 9 nulls in 2 slots, a text of 127 bytes with 2 left, or items pointing at id
    // 9 when no such object follows.
    const Case cases[] = {
        {"not a stream", "hello, world"},
        {"size beyond the array",
         base().Byte(0x11).Int(2).Int(1).Byte(6).Int(3).Str("a").Byte(0x0B).bytes},
        {"reference to a missing text",
         base().Byte(0x11).Int(2).Int(2).Byte(9).Int(40).Byte(9).Int(41).Byte(0x0B).bytes},
        {"unknown record in the array",
         base().Byte(0x11).Int(2).Int(2).Byte(0x42).Byte(0x0B).bytes},
        {"null run past the array",
         base().Byte(0x11).Int(2).Int(2).Byte(0x0D).Byte(9).Byte(0x0B).bytes},
        {"string length past the end",
         base().Byte(0x11).Int(2).Int(2).Byte(6).Int(3).Byte(0x7F).bytes + "ab"},
        {"array of negative length", base().Byte(0x11).Int(2).Int(-1).Byte(0x0B).bytes},
        {"items missing",
         Stream().Header().List({"_items", "_size", "_version"}, 2, 9).Byte(0x0B).bytes},
        {"another class",
         Stream().Header().Byte(4).Int(1).Str("System.Object").Int(0).Byte(0x0B).bytes},
    };
    for (const Case& c : cases)
        EXPECT_THROW(EventLogFile::Read(c.bytes), EventLogFileError) << c.what;
}
