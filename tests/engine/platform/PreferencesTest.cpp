/*
 * Tests a typed key-value store that keeps its values in memory and writes them to prefs.json in
 * the data folder. A value goes in through Preferences, and the tests read it back either the same
 * way or straight from the file, which shows whether a save has really happened. Saves come from
 * an explicit call, about a second of frames after a change, or at once on pause, shutdown and a
 * change of folder. Restart tests keep the data folder alive across two harnesses, and others
 * damage the file or make its replacement fail.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/harness/Harness.h"
#include "engine/harness/TextFiles.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    return ReadTextFile(file.string());
}

void WriteFile(const fs::path& file, const std::string& text) {
    WriteTextFile(file.string(), text);
}

// The store as it is on disk, read independently of Preferences.
nlohmann::json OnDisk(const std::string& dataDir) {
    // Empty text becomes a JSON null, which a test can check for before it indexes into the
    // values.
    std::string text = ReadFile(fs::path(dataDir) / "prefs.json");
    if (text.empty()) return nullptr;
    return nlohmann::json::parse(text);
}

// A data folder that outlives one harness, for restarts.
class KeptFolder {
public:
    // mkdtemp writes the unique name over the X characters in place, so it needs a writable
    // buffer, and the path is taken only after it succeeds.
    KeptFolder() {
        std::string pattern = (fs::temp_directory_path() / "arvelle-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the test program.
    ~KeptFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// With boot set to false the caller can prepare files in the folder before the store reads them.
HarnessOptions On(const std::string& dataDir, bool boot = true) {
    HarnessOptions options;
    options.dataDir = dataDir;
    options.boot = boot;
    return options;
}

}  // namespace

TEST(Preferences, TypedValuesReadBackAndWrongTypeGivesDefault) {
    Harness h;
    EXPECT_FALSE(Preferences::HasKey("Mute"));
    // With no default given, a missing number reads as 0.
    EXPECT_EQ(Preferences::GetInt("Mute"), 0);
    EXPECT_EQ(Preferences::GetInt("Mute", 7), 7);
    EXPECT_EQ(Preferences::GetFloat("Volume", 0.25f), 0.25f);
    EXPECT_EQ(Preferences::GetString("Name", "none"), "none");

    Preferences::SetInt("Mute", 1);
    Preferences::SetFloat("Volume", 0.75f);
    Preferences::SetString("Name", "Ann");
    EXPECT_EQ(Preferences::GetInt("Mute"), 1);
    EXPECT_EQ(Preferences::GetFloat("Volume"), 0.75f);
    EXPECT_EQ(Preferences::GetString("Name"), "Ann");

    // A key holds one type; asking for another gives the caller's default.
    EXPECT_EQ(Preferences::GetFloat("Mute", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetString("Mute", "x"), "x");
    EXPECT_EQ(Preferences::GetInt("Name", 9), 9);
    EXPECT_TRUE(Preferences::HasKey("Name"));

    // Writing another type replaces the value and its type.
    Preferences::SetString("Mute", "yes");
    // The integer 1 stored earlier is gone, so the caller's default of 5 comes back.
    EXPECT_EQ(Preferences::GetInt("Mute", 5), 5);
    EXPECT_EQ(Preferences::GetString("Mute"), "yes");

    Preferences::DeleteKey("Mute");
    EXPECT_FALSE(Preferences::HasKey("Mute"));
    EXPECT_TRUE(Preferences::HasKey("Volume"));
    Preferences::DeleteKey("Mute");  // deleting a missing key is harmless

    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Volume"));
    EXPECT_FALSE(Preferences::HasKey("Name"));
    Preferences::Save();
    // Deleting everything still leaves a valid file with an empty set of values.
    EXPECT_EQ(OnDisk(h.DataDir())["values"], nlohmann::json::object());
}

TEST(Preferences, FloatsRoundTripExactlyWhateverTheLocale) {
    // The list holds the hard cases: the sign of zero, the limits of the type, the smallest
    // denormal, and the neighbour of 1, which differs from it only in the last bit. Infinity and
    // NaN have no number form in JSON, yet they must come back too.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -2.5f,
                            -0.0f,
                            16777216.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::nextafter(1.0f, 2.0f),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // A locale whose decimal separator is a comma must not leak into the file.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // If the locale is not installed, setlocale returns null and changes nothing, so the test
    // still runs, only without the comma.
    bool commaLocale = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    {
        Harness h;
        for (size_t i = 0; i < std::size(floats); ++i)
            Preferences::SetFloat("f" + std::to_string(i), floats[i]);
        Preferences::SetFloat("half", 0.5f);
        Preferences::Save();
        std::string text = ReadFile(fs::path(h.DataDir()) / "prefs.json");
        // The newline in the search text proves that the number ends there: 0.1f must be written
        // as 0.1, not as the longer 0.100000001.
        EXPECT_NE(text.find("\"float\": 0.5\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\"float\": 0.1\n"), std::string::npos) << text;

        // Loading again replaces the values in memory with those parsed from the file, so the
        // comparison covers the text form.
        Preferences::Load();
        for (size_t i = 0; i < std::size(floats); ++i) {
            // The default is not in the list, so a lost key shows up as a mismatch.
            float back = Preferences::GetFloat("f" + std::to_string(i), 12345.0f);
            // Bits are compared because NaN is not equal to itself and -0.0 equals 0.0, so a plain
            // comparison would fail on the first and miss a lost sign on the second.
            EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(floats[i]))
                << "value " << i << ": wrote " << floats[i] << ", read " << back;
        }
    }
    // The name was copied into a string at the start, because a later setlocale call may overwrite
    // the text its pointer refers to.
    std::setlocale(LC_ALL, previous.c_str());
    if (!commaLocale) std::cout << "note: de_DE.utf8 is not installed; ran in the C locale\n";
}

TEST(Preferences, ValuesSurviveARestartOnTheSameDataFolder) {
    // Declared before both harnesses, so the folder is removed only after they are gone.
    KeptFolder data;
    {
        Harness first(On(data.Path()));
        Preferences::SetInt("Mute", 1);
        Preferences::SetFloat("Volume", 0.3f);
        Preferences::SetString("Id", "abc");
        // Two frames are far short of the second after which a change is saved, so the values
        // reach the disk through the shutdown.
        first.Step(2);
    }  // shutdown saves, then the engine resets
    Harness second(On(data.Path()));
    EXPECT_EQ(Preferences::GetInt("Mute"), 1);
    EXPECT_EQ(Preferences::GetFloat("Volume"), 0.3f);
    EXPECT_EQ(Preferences::GetString("Id"), "abc");
}

TEST(Preferences, EngineResetForgetsUnsavedValues) {
    KeptFolder data;
    {
        Harness first(On(data.Path()));
        Preferences::SetInt("Saved", 1);
        Preferences::Save();
        Preferences::SetInt("Unsaved", 2);
        // A reset without shutdown stands for a crash: the in-memory store
        // is dropped, not carried into the next boot.
        Engine::Reset();
    }
    Harness second(On(data.Path()));
    EXPECT_EQ(Preferences::GetInt("Saved"), 1);
    // Only the value set before the explicit save was in the file, so the second run cannot know
    // the other one.
    EXPECT_FALSE(Preferences::HasKey("Unsaved"));
}

TEST(Preferences, AChangeIsSavedWithinASecondOfFrames) {
    Harness h;
    Preferences::SetInt("Mute", 1);
    h.Step();
    Preferences::SetInt("Mute", 0);  // a second change does not push the save back
    Preferences::SetString("Later", "x");
    // Together with the single step above this makes exactly one second since the first change. If
    // the second change had restarted the delay, only 59 of its 60 frames would have passed here.
    h.StepSeconds(1.0 - 1.0 / 60.0);
    auto disk = OnDisk(h.DataDir());
    ASSERT_FALSE(disk.is_null()) << "nothing saved a second after the change";
    EXPECT_EQ(disk["values"]["Mute"]["int"], 0);
    EXPECT_EQ(disk["values"]["Later"]["string"], "x");

    // Deleting a key counts as a change and starts a delay of its own.
    Preferences::DeleteKey("Later");
    h.StepSeconds(1.0);
    EXPECT_FALSE(OnDisk(h.DataDir())["values"].contains("Later"));
}

TEST(Preferences, PauseAndQuitSaveAtOnce) {
    KeptFolder data;
    {
        Harness h(On(data.Path()));
        Preferences::SetInt("BeforePause", 1);
        h.Pause(true);
        // No frame is stepped between the pause and this check, so the save must happen inside the
        // pause itself.
        EXPECT_EQ(OnDisk(data.Path())["values"]["BeforePause"]["int"], 1);
        h.Pause(false);
        Preferences::SetInt("BeforeQuit", 2);
        Engine::Shutdown();
        EXPECT_EQ(OnDisk(data.Path())["values"]["BeforeQuit"]["int"], 2);
    }
}

TEST(Preferences, AFailedReplaceLeavesTheOldFileIntact) {
    Harness h;
    const fs::path file = fs::path(h.DataDir()) / "prefs.json";
    Preferences::SetInt("Level", 1);
    Preferences::Save();
    const std::string before = ReadFile(file);

    // The write fails at its most delicate point: after the new text is on
    // the disk, before it replaces the store.
    AtomicFile::SetFaultHook(
        [](AtomicFile::Step step) { return step != AtomicFile::Step::Rename; });
    // The hook returns true to let a step run and false to make it fail, so every step but Rename
    // succeeds.
    Preferences::SetInt("Level", 2);
    Preferences::Save();
    EXPECT_EQ(ReadFile(file), before);
    // The temporary file is removed after the failure and does not lie beside the store.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_TRUE(h.Logs().Contains("Rename"));
    EXPECT_EQ(Preferences::GetInt("Level"), 2);  // the change is kept in memory

    // Later attempts fail quietly (one error per run of failures) until the
    // fault clears; then the pending change reaches the disk.
    h.StepSeconds(2.0);
    // The one error is from the first failed save; the retries during these two seconds add none.
    EXPECT_EQ(h.Logs().Count(LogType::Error), 1u);
    EXPECT_EQ(ReadFile(file), before);
    // Nothing is set or saved by hand after this: the store still counts Level as unsaved and
    // tries again within the next second.
    AtomicFile::SetFaultHook(nullptr);
    h.StepSeconds(1.0);
    EXPECT_EQ(OnDisk(h.DataDir())["values"]["Level"]["int"], 2);
}

TEST(Preferences, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // One fault for each text: nothing at all, cut off, a wrong outer type, a missing or unknown
    // version, or a value that is not one known type with a fitting number. 4294967296 is 2 to the
    // power of 32 and does not fit a 32-bit int.
    const char* corrupt[] = {
        "",
        "{\"version\": 1, \"values\": {\"Mute\": {\"int\": 1}",
        "[1, 2]",
        "{\"values\": {}}",
        "{\"version\": 2, \"values\": {}}",
        "{\"version\": 1, \"values\": {\"Mute\": 1}}",
        "{\"version\": 1, \"values\": {\"Mute\": {\"int\": \"1\"}}}",
        "{\"version\": 1, \"values\": {\"Mute\": {\"int\": 4294967296}}}",
        "{\"version\": 1, \"values\": {\"Mute\": {\"int\": 1.5}}}",
        "{\"version\": 1, \"values\": {\"Mute\": {\"bool\": true}}}",
        "{\"version\": 1, \"values\": {\"Mute\": {\"int\": 1, \"float\": 1}}}",
        "{\"version\": 1, \"values\": {}, \"extra\": 0}",
    };
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        // The bad file has to be in place before the store is first loaded, so boot waits until it
        // is written.
        Harness h(HarnessOptions{.boot = false});
        const fs::path file = fs::path(h.DataDir()) / "prefs.json";
        WriteFile(file, text);
        // The first free name is taken on purpose: the store must move on to number 2 and leave
        // the earlier copy untouched.
        WriteFile(file.string() + ".corrupt-1", "an earlier casualty");
        h.Boot();
        EXPECT_FALSE(Preferences::HasKey("Mute"));
        // The bad file is moved, not copied, which frees the name for the next save.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadFile(file.string() + ".corrupt-1"), "an earlier casualty");
        EXPECT_TRUE(fs::exists(file.string() + ".corrupt-2"));
        EXPECT_EQ(ReadFile(file.string() + ".corrupt-2"), text);
        ASSERT_EQ(h.Logs().Count(LogType::Warning), 1u);
        EXPECT_NE(h.Logs().Lines(LogType::Warning)[0].find("prefs.json.corrupt-2"),
                  std::string::npos);

        // After the bad file is set aside the store works as usual, and this save creates a fresh
        // file.
        Preferences::SetInt("Mute", 1);
        Preferences::Save();
        EXPECT_EQ(OnDisk(h.DataDir())["values"]["Mute"]["int"], 1);
    }
}

TEST(Preferences, ChangingTheDataFolderSwitchesStores) {
    Harness h;
    const std::string first = h.DataDir();
    const std::string second = h.Root() + "/other";
    Preferences::SetInt("Where", 1);
    Folders::SetPersistentDataPath(second);
    EXPECT_FALSE(Preferences::HasKey("Where"));
    // The change made for the first folder was written there on the switch.
    EXPECT_EQ(OnDisk(first)["values"]["Where"]["int"], 1);
    Preferences::SetInt("Where", 2);
    Folders::SetPersistentDataPath(first);
    // The value 1 comes from the first folder's file. Keeping the values in memory across the
    // switch would give 2.
    EXPECT_EQ(Preferences::GetInt("Where"), 1);
    EXPECT_EQ(OnDisk(second)["values"]["Where"]["int"], 2);
}
