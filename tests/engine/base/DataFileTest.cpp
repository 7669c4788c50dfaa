/*
 * Tests for reading JSON data files and for reporting what is wrong with them. Parse is given text
 * directly and must turn each bad document into a DataError that carries the file, the path to the
 * value and a readable detail. Read and SetAside work on real files, so their tests use a
 * temporary folder made afresh by the fixture. The limits on depth and size are passed in where a
 * test needs small ones, and the defaults apply elsewhere.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/harness/TextFiles.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds an outer object whose member deep holds depth nested objects, so the text has depth + 1
// levels. The tail lands after that member, inside the outer object; Nested(1, ", \"b\": 2") gives
// {"deep": {"a":1}, "b": 2}.
std::string Nested(int depth, const std::string& tail) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    for (int i = 0; i < depth; ++i) text += "}";
    return "{\"deep\": " + text + tail + "}";
}

// A fresh folder per test, removed afterwards.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "arvelle-datafile-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern holds the real folder name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

}  // namespace

TEST(DataFile, EveryBadDocumentIsADataErrorWithItsPath) {
    struct Case {
        const char* name;
        std::string text;
        // Path to the value being read when parsing stopped, with one step for each key or array
        // index.
        std::string where;
        std::string what;  // part of the detail
    };
    // In the first case two elements were read, so the path names the next index, 2, and the
    // column is one past the 11 characters. In the deep cases the path has 128 steps: the root is
    // level 1, so that value is the first at level 129. A slash in a key is written ~1 and a tilde
    // ~0, as in JSON Pointer, so that they cannot be taken for separators.
    const Case cases[] = {
        {"cut short", "{\"a\": [1, 2", "/a/2", "the text ends at line 1, column 12"},
        {"stray text", "{\"a\": 1} x", "", "malformed JSON at line 1, column 10"},
        {"bad literal", "{\"a\": {\"b\": tru}}", "/a/b",
         "line 1, column 16, after '{\"a\": {\"b\": tru}'"},
        {"on a later line", "{\n  \"a\": 1,\n  \"b\": ?\n}", "/b", "line 3, column 8"},
        {"number beyond a double", "{\"currency\": 1e400}", "/currency",
         "expected a number a double can hold"},
        {"negative beyond a double", "[0, -1e999]", "/1", "expected a number a double can hold"},
        {"ill-formed UTF-8", "{\"name\": \"\xff\"}", "/name", "malformed JSON"},
        {"nested too deeply, then a member", Nested(12000, ", \"after\": 1"),
         "/deep" + Repeat("/a", 127), "expected at most 128 levels of nesting"},
        {"deep arrays", std::string(5000, '[') + std::string(5000, ']'), Repeat("/0", 128),
         "levels of nesting"},
        {"key with a slash and a tilde", "{\"a/b~c\": [}", "/a~1b~0c/0", "malformed JSON"},
        {"empty text", "", "", "the text ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DataFile::Parse(c.text, "save.json");
            ADD_FAILURE() << "parsed";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "save.json");
            EXPECT_EQ(e.Where(), c.where);
            EXPECT_NE(e.Detail().find(c.what), std::string::npos) << e.Detail();
            // Our own words only: nothing of the parser library's messages.
            EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
        }
    }
}

TEST(DataFile, NestingUpToTheLimitReadsAndKeepsMemberOrder) {
    // This makes 127 levels, the outer object and 126 inside it, within the default limit of 128.
    std::string text = Nested(126, ", \"z\": 2, \"b\": 3");
    Json j = DataFile::Parse(text, "ok.json");
    EXPECT_EQ(j["z"], 2);
    std::vector<std::string> keys;
    for (auto& [k, _] : j.items()) keys.push_back(k);
    // The order is that of the text; sorting by name would put b first.
    EXPECT_EQ(keys, (std::vector<std::string>{"deep", "z", "b"}));

    DataLimits shallow;
    // The limit counts objects and arrays, not the values in them: an array in an object is two
    // levels and passes, one more array is three and fails.
    shallow.maxDepth = 2;
    EXPECT_NO_THROW(DataFile::Parse("{\"a\": [1]}", "ok.json", shallow));
    EXPECT_THROW(DataFile::Parse("{\"a\": [[1]]}", "ok.json", shallow), DataError);
}

TEST(DataFile, MessagesStayOnOneLine) {
    try {
        // The raw string leaves the escapes to the JSON parser, so the key really contains a line
        // break and a control character, and the file name a real tab. The message must show all
        // three in escaped form.
        DataFile::Parse(R"({"line\nbreak\u0001": ?})", "odd\tname.json");
        FAIL();
    } catch (const DataError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        EXPECT_NE(what.find("odd\\tname.json: /line\\nbreak\\x01: "), std::string::npos) << what;
        // The raw key stays available to code.
        EXPECT_EQ(e.Where(), "/line\nbreak\x01");
    }
}

TEST_F(DataFileTest, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    WriteTextFile(Path("small.json"), "{\"a\": 1}");
    // Valid JSON after 2000 spaces, so size is the only reason to refuse its 2002 bytes.
    WriteTextFile(Path("big.json"), std::string(2000, ' ') + "{}");
    ASSERT_EQ(mkfifo(Path("pipe.json").c_str(), 0600), 0);
    fs::create_directories(Path("folder.json"));
    DataLimits small;
    small.maxBytes = 1000;
    struct Case {
        std::string file;
        std::string what;
    };
    const Case cases[] = {
        {Path("big.json"), "expected at most 1000 bytes, found 2002"},
        // Refused at once: opening a pipe that no one writes to must not wait.
        {Path("pipe.json"), "expected a regular file, found a pipe"},
        {Path("folder.json"), "expected a regular file, found a folder"},
        {Path("missing.json"), "cannot read the file: No such file or directory"},
        {"/dev/null", "expected a regular file, found a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            DataFile::Read(c.file, small);
            ADD_FAILURE() << "read";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), c.file);
            EXPECT_NE(e.Detail().find(c.what), std::string::npos) << e.Detail();
        }
    }
    // The same limits let a small file through, so the refusals above come from the files
    // themselves.
    EXPECT_EQ(DataFile::Read(Path("small.json"), small)["a"], 1);
    EXPECT_EQ(DataFile::KindOf(Path("small.json")), DataFile::Kind::Regular);
    EXPECT_EQ(DataFile::KindOf(Path("pipe.json")), DataFile::Kind::Other);
    EXPECT_EQ(DataFile::KindOf(Path("missing.json")), DataFile::Kind::Missing);
    // A path that goes through a regular file as if it were a folder counts as missing, not as
    // another kind.
    EXPECT_EQ(DataFile::KindOf(Path("small.json/inside")), DataFile::Kind::Missing);
}

TEST_F(DataFileTest, SetAsideTakesTheLowestFreeNameAndKeepsTheBytes) {
    const std::string file = Path("save.json");
    // The length is given because the text contains a zero byte, which would otherwise end it
    // early. That byte, the invalid UTF-8 and the line ending show whether the file is moved
    // unchanged, without any text conversion.
    const std::string bytes = std::string("{\"a\": \x00\xff", 8) + "\r\n";
    // Takes the first name, so the next free one is number 2 and this older copy must survive.
    WriteTextFile(file + ".corrupt-1", "older");
    WriteTextFile(file, bytes);
    std::string error;
    EXPECT_EQ(DataFile::SetAside(file, error), file + ".corrupt-2");
    EXPECT_EQ(ReadTextFile(file + ".corrupt-2"), bytes);
    EXPECT_EQ(ReadTextFile(file + ".corrupt-1"), "older");
    EXPECT_FALSE(fs::exists(file));

    // The file was moved away by the first call, so nothing is left to set aside: the returned
    // name is empty and the reason is in error.
    EXPECT_EQ(DataFile::SetAside(file, error), "");
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}
