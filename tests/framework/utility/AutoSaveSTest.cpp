/*
 * Checks how a record writes its marked fields to a JSON file, reads them back, and treats files
 * it cannot use. Each test builds a Harness, which supplies the data folder and the captured log,
 * then plants files by hand and drives a record through Load, Save or ClearSave. Results are read
 * from the record's fields, the bytes on disk and the log lines. A save can sit in two places: the
 * full path inside the LoomSave folder, and a legacy path directly in the data folder. The Harness
 * has to exist before the folder, files and record are made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "SaveRecordFixture.h"
#include "engine/core/Resources.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"

using namespace loomkittest;
using engine::LogType;
using engine::ReadTextFile;
using engine::WriteTextFile;

namespace {

// Keeps, in log order, just the messages that begin with one of three prefixes, so unrelated
// messages cannot upset a comparison. Calling rfind with position 0 can match only at the start of
// the line, which makes it a starts-with test.
std::vector<std::string> LoadTrace(engine::LogCapture& logs) {
    std::vector<std::string> trace;
    for (auto& line : logs.Lines(LogType::Message))
        if (line.rfind("jToken:", 0) == 0 || line.rfind("IsEnum:", 0) == 0 ||
            line.rfind("other:", 0) == 0)
            trace.push_back(line);
    return trace;
}

}  // namespace

TEST(AutoSaveS, PathsFollowThePersistentFolderAndSavePath) {
    engine::Harness h;
    TestRecord& r = AddRecord("paths", false);
    // The full path gains a folder and an extension, while the legacy path is the bare save path
    // under the data folder.
    EXPECT_EQ(r.fullSavePath(), h.DataDir() + "/LoomSave/paths.json");
    EXPECT_EQ(r.legacySavePath(), h.DataDir() + "/paths");
}

TEST(AutoSaveS, SaveWritesMarkedFieldsInTheIndentedLayout) {
    engine::Harness h;
    // The folder must be there before Save writes. FailedWriteKeepsLegacyFileAndValues leaves this
    // call out and gets an error instead of a file.
    SaveFolder();
    TestRecord& r = AddRecord("layout", false);
    FillRecord(r);
    r.Save();
    // Byte for byte: no BOM, two-space indent, one array element per line,
    // enumerations as numbers, the unmarked field absent, no final line feed.
    EXPECT_EQ(ReadTextFile(r.fullSavePath()), kFilledFile);
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}

TEST(AutoSaveS, EmptyArraysAndTextNeedingEscapes) {
    engine::Harness h;
    SaveFolder();
    TestRecord& r = AddRecord("escapes", false);
    r.title = "say \"hi\"\n\xC3\xA9";
    r.Save();
    const std::string text = ReadTextFile(r.fullSavePath());
    EXPECT_NE(text.find("\"title\": \"say \\\"hi\\\"\\n\xC3\xA9\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"levels\": [],"), std::string::npos) << text;
}

TEST(AutoSaveS, LoadLogsEachFieldByKindAndReplacesValues) {
    engine::Harness h;
    SaveFolder();
    WriteTextFile(h.DataDir() + "/LoomSave/load.json", kFilledFile);
    TestRecord& r = AddRecord("load", false);
    // Six elements against the two in the file: a loader that overwrote by index would leave four
    // nines at the end.
    r.levels = {9, 9, 9, 9, 9, 9};
    r.Load();
    EXPECT_TRUE(r.isLoaded);
    EXPECT_EQ(r.count, 7);
    EXPECT_FLOAT_EQ(r.ratio, 0.5f);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.title, "Bow");
    EXPECT_EQ(r.tint, Tint::Blue);
    // Arrays are replaced as a whole, whatever the authored length.
    EXPECT_EQ(r.levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(r.slot.id, 3);
    EXPECT_EQ(r.slot.label, "x");
    // The lines follow the order of the fields. Numbers, the flag and text are logged as other,
    // the enumeration as IsEnum, and the array and the nested slot as jToken.
    EXPECT_EQ(LoadTrace(h.Logs()),
              (std::vector<std::string>{"other:count", "other:ratio", "other:flag", "other:title",
                                        "IsEnum:tint", "jToken:levels", "jToken:slot"}));
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}

TEST(AutoSaveS, MissingMembersKeepDefaultsAndExtraMembersAreIgnored) {
    engine::Harness h;
    SaveFolder();
    // One unknown member, one marked field and one unmarked field; title and the other marked
    // fields are absent.
    WriteTextFile(h.DataDir() + "/LoomSave/partial.json",
                  R"({ "unknown": [1, 2], "count": 4, "notSaved": 5 })");
    TestRecord& r = AddRecord("partial", false);
    r.title = "authored";
    r.Load();
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.title, "authored");
    EXPECT_EQ(r.notSaved, 0);  // not a marked field, so the member is ignored
    // A trace line appears only for a field that is both marked and present in the file.
    EXPECT_EQ(LoadTrace(h.Logs()), (std::vector<std::string>{"other:count"}));
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
    EXPECT_EQ(h.Logs().Count(LogType::Warning), 0u);
}

// A record without a save still counts as loaded: isLoaded turns true, the authored count stays,
// and one warning names the save path. An empty file is treated like an absent one, and two empty
// files still give a single warning.
TEST(AutoSaveS, NoSaveLeavesAuthoredValuesAndIsNotRetried) {
    struct Case {
        const char* name;
        const char* full;    // nullptr: no file
        const char* legacy;  // nullptr: no file
    };
    const Case cases[] = {
        {"no files", nullptr, nullptr},
        {"empty full file", "", nullptr},
        {"both empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        SaveFolder();
        // A null pointer skips the write, while an empty string creates a file of zero length, so
        // the two cases stay distinct.
        if (c.full) WriteTextFile(h.DataDir() + "/LoomSave/none.json", c.full);
        if (c.legacy) WriteTextFile(h.DataDir() + "/none", c.legacy);
        TestRecord& r = AddRecord("none", false);
        r.count = 3;
        r.Load();
        EXPECT_TRUE(r.isLoaded);
        EXPECT_EQ(r.count, 3);
        EXPECT_EQ(h.Logs().Lines(LogType::Warning),
                  (std::vector<std::string>{"Can Not Found Save:none"}));
    }
}

TEST(AutoSaveS, ActivationLoadsOnceWhenAutoLoadIsSet) {
    engine::Harness h;
    SaveFolder();
    WriteTextFile(h.DataDir() + "/LoomSave/auto.json", R"({ "count": 12 })");
    WriteTextFile(h.DataDir() + "/LoomSave/manual.json", R"({ "count": 12 })");
    // This resource leaves autoLoad out, so the test also fixes its default as on. The authored
    // count of 1 is then replaced by the saved 12, whereas the manual record keeps its 1.
    h.WriteResource("LoomkitTests/Auto.json",
                    R"({ "type": "TestRecord", "savePath": "auto", "count": 1 })");
    h.WriteResource(
        "LoomkitTests/Manual.json",
        R"({ "type": "TestRecord", "savePath": "manual", "autoLoad": false, "count": 1 })");

    auto* automatic = engine::Resources::Load<TestRecord>("LoomkitTests/Auto");
    auto* manual = engine::Resources::Load<TestRecord>("LoomkitTests/Manual");
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(automatic->isLoaded);
    EXPECT_EQ(automatic->count, 12);
    EXPECT_FALSE(manual->isLoaded);
    EXPECT_EQ(manual->count, 1);

    // Shared per path: a second load is the same record, not reloaded.
    automatic->count = 40;
    EXPECT_EQ(engine::Resources::Load<TestRecord>("LoomkitTests/Auto"), automatic);
    EXPECT_EQ(automatic->count, 40);
}

// The legacy file is consulted when the full file is absent or empty. With both filled in, count
// becomes 5 from the full file and the legacy 21 is never taken.
TEST(AutoSaveS, LegacyFileIsReadWhenTheFullPathYieldsNothingAndDeletedBySave) {
    struct Case {
        const char* name;
        const char* full;
        int expected;
    };
    const Case cases[] = {
        {"only legacy", nullptr, 21},
        {"full empty", "", 21},
        {"both present: full wins", R"({ "count": 5 })", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        SaveFolder();
        const std::string legacy = h.DataDir() + "/old";
        WriteTextFile(legacy, R"({ "count": 21 })");
        if (c.full) WriteTextFile(h.DataDir() + "/LoomSave/old.json", c.full);
        TestRecord& r = AddRecord("old", false);
        r.Load();
        EXPECT_EQ(r.count, c.expected);
        // Save removes the legacy file in the third case too, where the values came from the full
        // file. The text check then proves that the new file holds the value that was loaded.
        r.Save();
        EXPECT_FALSE(Exists(legacy));
        EXPECT_NE(ReadTextFile(r.fullSavePath()).find("\"count\": " + std::to_string(c.expected)),
                  std::string::npos);
    }
}

namespace {

// A file that cannot be loaded is moved to "<file>.corrupt-1" with its bytes
// intact before anything could overwrite it; one warning names both paths.
void ExpectSetAside(engine::Harness& h, const std::string& file, const std::string& bytes) {
    EXPECT_FALSE(Exists(file));
    // A failed ASSERT leaves this helper only and the caller runs on, so callers that look at the
    // warnings again must first check that there are some.
    ASSERT_TRUE(Exists(file + ".corrupt-1"));
    EXPECT_EQ(ReadTextFile(file + ".corrupt-1"), bytes);
    auto warnings = h.Logs().Lines(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The closing quote matters: without it, the longer path ending in .corrupt-1 would also
    // satisfy this search, and a warning naming just that path would pass.
    EXPECT_NE(warnings[0].find("\"" + file + "\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("\"" + file + ".corrupt-1\""), std::string::npos) << warnings[0];
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}

}  // namespace

TEST(AutoSaveS, TextThatIsNotAnObjectIsSetAsideAndChangesNothing) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The brackets balance, so this is well-formed JSON and can be refused only for its depth. The
    // string must outlive the table below, which holds a pointer into it.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // Each reason is a fragment that the warning must contain. 1e400 is above the largest double,
    // about 1.8e308, and the byte FF cannot occur in UTF-8. In that last text count is valid and
    // comes first, yet the record must still keep its old value.
    const Case cases[] = {
        {"{ \"count\": ", "the text ends"},
        {"[1, 2, 3]", "expected a JSON object, found array"},
        {"42", "expected a JSON object, found number"},
        {"\"text\"", "expected a JSON object, found string"},
        {"garbage", "malformed JSON"},
        {"{\"count\": 1e400}", "expected a number a double can hold"},
        {"{\"count\": 1, \"title\": \"\xff\"}", "malformed JSON"},
        {deep.c_str(), "levels of nesting"},
    };
    for (const Case& c : cases) {
        // Cutting to 40 characters keeps the 40,000-bracket case from flooding the failure output.
        SCOPED_TRACE(std::string(c.text).substr(0, 40));
        engine::Harness h;
        SaveFolder();
        const std::string file = h.DataDir() + "/LoomSave/bad.json";
        WriteTextFile(file, c.text);
        TestRecord& r = AddRecord("bad", false);
        r.count = 3;
        r.Load();
        EXPECT_TRUE(r.isLoaded);
        EXPECT_EQ(r.count, 3);
        ExpectSetAside(h, file, c.text);
        auto warnings = h.Logs().Lines(LogType::Warning);
        // ExpectSetAside may have given up early on a wrong count, so the list can be empty here
        // and must not be indexed blindly.
        if (!warnings.empty()) {
            EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        }
        // The next save writes a fresh file and leaves the set-aside one alone.
        r.Save();
        EXPECT_EQ(ReadTextFile(file + ".corrupt-1"), c.text);
        EXPECT_TRUE(Exists(file));
    }
}

TEST(AutoSaveS, UnconvertibleMemberSetsTheFileAsideAndKeepsEveryValue) {
    // Field order: count, ratio, flag, title, tint, levels, slot. Whatever
    // member is bad, no field takes a value from the file.
    struct Case {
        const char* name;
        const char* bad;  // the member that cannot be converted
        const char* where;
    };
    // The last column is the path to the bad member, with array positions counted from zero, so
    // /levels/1 is the second element. 4294967296 is 2 to the power 32, which would become 0 if
    // cut to 32 bits. 1e300 fits a double but exceeds the largest float, about 3.4e38.
    const Case cases[] = {
        {"null for a number", R"("count": null)", "/count"},
        {"text for a number", R"("count": "seven")", "/count"},
        {"number beyond 32 bits", R"("count": 4294967296)", "/count"},
        {"fraction for an int", R"("count": 1.5)", "/count"},
        {"text for an enumeration", R"("tint": "Blue")", "/tint"},
        {"enumeration beyond 32 bits", R"("tint": 4294967296)", "/tint"},
        {"null in an array", R"("levels": [1, null])", "/levels/1"},
        {"text in an array", R"("levels": [1, "x"])", "/levels/1"},
        {"array element beyond 32 bits", R"("levels": [1, 4294967296])", "/levels/1"},
        {"float beyond a float", R"("ratio": 1e300)", "/ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        SaveFolder();
        const std::string file = h.DataDir() + "/LoomSave/conv.json";
        // Surrounds the bad member with good ones that would visibly change the record. A valid
        // count of 8 is added unless the bad member is count itself, which avoids a duplicate key.
        // For the tint case the text ends with "tint": "Blue", "count": 8 and a brace.
        const std::string text =
            std::string(R"({ "slot": { "id": 5, "label": "n" }, "title": "new", )") + c.bad +
            (std::string(c.bad).rfind("\"count\"", 0) == 0 ? "" : R"(, "count": 8)") + " }";
        WriteTextFile(file, text);
        TestRecord& r = AddRecord("conv", false);
        r.count = 3;
        r.title = "old";
        r.levels = {4, 4};
        r.Load();
        // In the ratio, tint and levels cases the file holds a valid count of 8, and count comes
        // first in field order. Finding 3 here shows that a later failure also holds back the
        // fields before it.
        EXPECT_EQ(r.count, 3);
        EXPECT_EQ(r.title, "old");
        // The test never sets ratio, tint or slot, so these checks expect the defaults of a new
        // record.
        EXPECT_FLOAT_EQ(r.ratio, 0.0f);
        EXPECT_EQ(r.tint, Tint::Red);
        EXPECT_EQ(r.levels, (std::vector<int32_t>{4, 4}));  // restored whole, not half-read
        EXPECT_EQ(r.slot.id, 0);
        ExpectSetAside(h, file, text);
        auto warnings = h.Logs().Lines(LogType::Warning);
        if (!warnings.empty()) {
            // The warning has to give the file, then the member's path, then the reason, joined by
            // a colon and a space.
            EXPECT_NE(warnings[0].find(file + ": " + c.where + ": "), std::string::npos)
                << warnings[0];
        }
    }
}

TEST(AutoSaveS, AFileThatCannotBeOpenedAsDataIsSetAside) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // The ASSERT inside the first lambda returns from that lambda alone, so if the pipe cannot be
    // made the loop body still continues.
    const Case cases[] = {
        {"a pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& f) { std::filesystem::create_directories(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        SaveFolder();
        const std::string file = h.DataDir() + "/LoomSave/odd.json";
        c.make(file);
        TestRecord& r = AddRecord("odd", false);
        r.count = 3;
        r.Load();  // returns at once, even for a pipe no one writes to
        EXPECT_EQ(r.count, 3);
        // symlink_status examines the name itself without opening it or following a link, so it
        // suits a pipe and a folder alike.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file + ".corrupt-1")));
        EXPECT_EQ(h.Logs().Count(LogType::Warning), 1u);
        // Moving the odd entry away frees its name, so an ordinary save file can now be created
        // there.
        r.Save();
        EXPECT_TRUE(Exists(file));
    }
}

TEST(AutoSaveS, ASecondBadFileTakesTheNextFreeName) {
    engine::Harness h;
    SaveFolder();
    const std::string file = h.DataDir() + "/LoomSave/twice.json";
    // The first name is taken beforehand. The loader has to number onwards to .corrupt-2, because
    // reusing .corrupt-1 would destroy the earlier bytes.
    WriteTextFile(file + ".corrupt-1", "first");
    WriteTextFile(file, "second");
    TestRecord& r = AddRecord("twice", false);
    r.Load();
    EXPECT_EQ(ReadTextFile(file + ".corrupt-1"), "first");
    EXPECT_EQ(ReadTextFile(file + ".corrupt-2"), "second");
}

TEST(AutoSaveS, ABadLegacyFileIsSetAsideToo) {
    engine::Harness h;
    SaveFolder();
    const std::string legacy = h.DataDir() + "/old";
    // The text is a proper object, but count cannot be converted. With no full file present Load
    // falls through to this one, and it is renamed in place within the data folder.
    WriteTextFile(legacy, "{ \"count\": \"many\" }");
    TestRecord& r = AddRecord("old", false);
    r.count = 2;
    r.Load();
    EXPECT_EQ(r.count, 2);
    ExpectSetAside(h, legacy, "{ \"count\": \"many\" }");
}

TEST(AutoSaveS, FailedWriteKeepsLegacyFileAndValues) {
    engine::Harness h;
    // No save folder: the write fails.
    const std::string legacy = h.DataDir() + "/nofolder";
    // Only the data folder is made, so the legacy file can be written while the LoomSave folder
    // stays missing.
    std::filesystem::create_directories(h.DataDir());
    WriteTextFile(legacy, R"({ "count": 1 })");
    TestRecord& r = AddRecord("nofolder", false);
    r.count = 6;
    r.Save();
    EXPECT_EQ(h.Logs().Count(LogType::Error), 1u);
    // After a failed write the legacy file is still the only save on disk, so deleting it before
    // the write succeeded would lose the data.
    EXPECT_TRUE(Exists(legacy));
    EXPECT_FALSE(Exists(r.fullSavePath()));
    EXPECT_EQ(r.count, 6);
}

TEST(AutoSaveS, ClearSaveDeletesOnlyTheFile) {
    engine::Harness h;
    SaveFolder();
    const std::string legacy = h.DataDir() + "/clear";
    WriteTextFile(legacy, R"({ "count": 1 })");
    TestRecord& r = AddRecord("clear", false);
    r.count = 5;
    r.Save();
    // The Save just above deleted the legacy file, so it is written again to give ClearSave
    // something it must leave alone.
    WriteTextFile(legacy, R"({ "count": 1 })");
    ASSERT_TRUE(Exists(r.fullSavePath()));
    r.ClearSave();
    EXPECT_FALSE(Exists(r.fullSavePath()));
    EXPECT_TRUE(Exists(legacy));
    EXPECT_EQ(r.count, 5);
    // Clearing resets isLoaded but not the values, so the Save further down can write count 5
    // again without a Load in between.
    EXPECT_FALSE(r.isLoaded);
    r.ClearSave();  // nothing left: no message
    EXPECT_EQ(h.Logs().Count(LogType::Error) + h.Logs().Count(LogType::Warning), 0u);
    r.Save();
    EXPECT_NE(ReadTextFile(r.fullSavePath()).find("\"count\": 5"), std::string::npos);
}

TEST(AutoSaveS, OpenSaveFileWarnsWhenThereIsNoFile) {
    engine::Harness h;
    SaveFolder();
    h.WriteResource("LoomkitTests/Open.json",
                    R"({ "type": "TestRecord", "savePath": "open", "autoLoad": false })");
    auto* r = engine::Resources::Load<TestRecord>("LoomkitTests/Open");
    ASSERT_NE(r, nullptr);
    r->OpenSaveFile();
    EXPECT_EQ(h.Logs().Lines(LogType::Warning),
              (std::vector<std::string>{"Open:file not exist:" + r->fullSavePath()}));
    // Headless runs have no desktop to open it on; nothing is started.
    engine::Application::SetBatchMode(true);
    r->Save();
    r->OpenSaveFile();
    // The count still includes the warning from the first call. It stays at 1 because the file now
    // exists, so the second call has nothing to warn about.
    EXPECT_EQ(h.Logs().Count(LogType::Warning), 1u);
}

TEST(AutoSaveS, ValidationAsksForASavePath) {
    struct Case {
        const char* savePath;
        bool warns;
    };
    // A path made only of spaces and tabs counts as unset, the same as an empty one.
    const Case cases[] = {{"", true}, {" \t ", true}, {"GameData", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savePath);
        engine::Harness h;
        TestRecord& r = AddRecord("validate", false);
        r.savePath = c.savePath;
        r.OnValidate();
        EXPECT_EQ(h.Logs().Lines(LogType::Warning),
                  c.warns ? std::vector<std::string>{"Please set savepath!:validate"}
                          : std::vector<std::string>{});
    }
}

TEST(AutoSaveS, SavedFileSurvivesARestartByteForByte) {
    // Both harnesses must share one folder, so the test names it itself. The process id keeps test
    // processes running at the same time apart.
    const std::string data = (std::filesystem::temp_directory_path() / "loomkit-restart").string() +
                             std::to_string(::getpid());
    // A run that stopped before its own cleanup may have left files under the same id, and these
    // would be loaded by the first record.
    std::filesystem::remove_all(data);
    std::string first;
    {
        engine::HarnessOptions options;
        options.dataDir = data;
        // The enclosing block destroys this Harness before the second one opens the same folder,
        // which stands for the program ending and starting again.
        engine::Harness h(options);
        SaveFolder();
        TestRecord& r = AddRecord("restart");
        FillRecord(r);
        r.Save();
        first = ReadTextFile(r.fullSavePath());
    }
    {
        engine::HarnessOptions options;
        options.dataDir = data;
        engine::Harness h(options);
        TestRecord& r = AddRecord("restart");  // a fresh record, loaded on activation
        EXPECT_TRUE(r.isLoaded);
        EXPECT_EQ(r.tint, Tint::Blue);
        EXPECT_EQ(r.notSaved, 0);
        r.Save();
        // Writing the loaded values again must give identical bytes, so neither reading nor
        // writing may lose precision, order or layout.
        EXPECT_EQ(ReadTextFile(r.fullSavePath()), first);
    }
    std::filesystem::remove_all(data);
}
