// Damaged, hostile or misplaced files met by the program itself: it neither
// crashes nor hangs, says in one line what is wrong and where, and never
// loses a save record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "engine/harness/TextFiles.h"

using namespace apptest;
using engine::Repeat;
namespace fs = std::filesystem;

namespace {

// Writes a bad file into the run folder, or puts something else where a file or folder should be,
// then starts the program on it and reads the exit code and stderr. Two outcomes are kept apart. A
// bad scene, script or folder stops the start with exit code 1 and one line, while a damaged save
// or preferences file is moved to a name ending in .corrupt-1 and the run goes on to exit code 0.
// Deep and SceneWith build the texts: the first gives balanced nested arrays, the second wraps an
// object's members in a minimal scene.
std::string Deep(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A scene whose only object carries `node` as its body.
std::string SceneWith(const std::string& node) {
    // The braces around the object come from here, so `node` is a bare list of members: "name":
    // "A" becomes {"name": "S", "objects": [{"name": "A"}]}.
    return R"({"name": "S", "objects": [{)" + node + "}]}";
}

}  // namespace

TEST(DataFiles, BadScenesAndScriptsStopTheStartWithOneLine) {
    struct Case {
        const char* name;
        std::string file;  // written as "in.json"
        // Added after the arguments shared by all cases; they decide whether in.json is read as a
        // scene or as a script.
        std::vector<std::string> args;
        std::string message;
    };
    const std::string deepScene =
        R"({"name": "S", "objects": [)" + Deep(12000) + R"(], "after": 1})";
    // The expected paths follow from the limit of 128 levels. In the scene the root is level 1,
    // the objects array level 2 and /objects/0 level 3, so 126 further steps reach level 129, the
    // first one too deep. In the script /0 is already level 2, so it takes 127 steps. The member
    // after the deep part checks that text following it neither hides nor replaces the nesting
    // error.
    const Case cases[] = {
        {"scene nested deeply, then a member",
         deepScene,
         {"--scene", "in.json"},
         "cannot load the scene: in.json: /objects/0" + Repeat("/0", 126) +
             ": expected at most 128 levels of nesting"},
        {"scene number beyond a double",
         SceneWith(R"("name": "A", "layer": 1e400)"),
         {"--scene", "in.json"},
         "in.json: /objects/0/layer: expected a number a double can hold"},
        {"object name not a string",
         SceneWith(R"("name": {"x": 1})"),
         {"--scene", "in.json"},
         "in.json: /objects/0/name: expected string"},
        {"control characters in a key",
         SceneWith(R"("na\u0007me\n": 1)"),
         {"--scene", "in.json"},
         "in.json: /objects/0/na\\x07me\\n: unknown key"},
        {"resource outside its folder",
         SceneWith(R"("template": "../../scenes/Demo")"),
         {"--scene", "in.json"},
         "in.json: /objects/0/template: expected a path inside the resources folder"},
        {"scene name outside its folder",
         "",
         {"--scene", "../../etc/x"},
         "expected a scene name inside the scenes folder"},
        {"script number beyond a double",
         R"([{"at": 1e400, "action": "quit"}])",
         {"--script", "in.json"},
         "bad input script: in.json: /0/at: expected a number a double can hold"},
        {"script nested deeply, then a member",
         "[" + Deep(12000) + R"(, {"at": 1, "action": "quit"}])",
         {"--script", "in.json"},
         "bad input script: in.json: /0" + Repeat("/0", 127) + ": expected at most 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun p;
        p.Write("in.json", c.file);
        // The frame limit ends the run even if a bad file is wrongly accepted, so such a case
        // fails on its exit code and does not run on.
        std::vector<std::string> args = {"--headless", "--frames",    "3",    "--data-dir",
                                         "data",       "--cache-dir", "cache"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = p.Run(args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        auto lines = r.ErrLines();
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        // The JSON library starts its own exception texts with this tag; finding it would mean
        // that a raw library message reached the user.
        EXPECT_EQ(lines[0].find("json.exception"), std::string::npos) << lines[0];
    }
}

TEST(DataFiles, ADamagedSaveIsSetAsideAndTheGameStartsWithItsDefaults) {
    struct Case {
        const char* name;
        std::string save;
    };
    // 1e400 is valid JSON but beyond the largest double, about 1.8e308. The binary case passes its
    // length of 4, because its first byte is zero and a string built without a length would come
    // out empty.
    const Case cases[] = {
        {"number beyond a double", R"({"currency": 1e400})"},
        {"nested deeply, then a member",
         R"({"statLevels": )" + Deep(12000) + R"(, "currency": 5})"},
        {"wrong type at a field", R"({"currentLevelIndex": 2, "currency": "lots"})"},
        {"cut short by a power loss", R"({"currentLevelIndex": 2, "curr)"},
        {"binary junk", std::string("\x00\x01\xfe\xff", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the first free name is .corrupt-1 every time.
        ProgramRun p;
        const std::string save = "data/LoomSave/GameData.json";
        p.Write(save, c.save);
        auto r = p.Run({"--headless", "--scene", "Game", "--frames", "5", "--data-dir", "data",
                        "--cache-dir", "cache"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Set aside byte for byte, with one warning naming both paths.
        ASSERT_TRUE(fs::exists(fs::path(p.Dir()) / (save + ".corrupt-1"))) << r.err;
        EXPECT_EQ(p.Read(save + ".corrupt-1"), c.save);
        // Counts lines and not occurrences, and leaves other warnings alone, since the game scene
        // may log some of its own.
        size_t mentions = 0;
        for (auto& line : r.ErrLines())
            if (line.find("GameData.json.corrupt-1") != std::string::npos) {
                ++mentions;
                // The warning gives the full path of the save, although --data-dir was passed as
                // the relative "data".
                EXPECT_NE(line.find("moved \"" + p.Dir() + "/" + save + "\""), std::string::npos)
                    << line;
            }
        EXPECT_EQ(mentions, 1u) << r.err;
    }
}

// Opening a pipe for reading normally blocks until something opens it for writing, and nothing
// here does. The program therefore has to look at the file type before it reads.
TEST(DataFiles, APipeForThePreferencesDoesNotHangTheStart) {
    ProgramRun p;
    // mkfifo does not create missing parent folders, so the data folder has to exist first.
    fs::create_directories(fs::path(p.Dir()) / "data");
    ASSERT_EQ(mkfifo((p.Dir() + "/data/prefs.json").c_str(), 0600), 0);
    auto r = p.Run(DemoRun({"--frames", "3"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("prefs.json.corrupt-1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("expected a regular file, found a pipe"), std::string::npos) << r.err;
}

TEST(DataFiles, AFolderThatCannotHoldDataStopsTheStart) {
    struct Case {
        const char* option;
        const char* what;
    };
    const Case cases[] = {{"--data-dir", "data"}, {"--cache-dir", "cache"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ProgramRun p;
        // A regular file stands where the folder should be, so the folder can be neither created
        // nor used.
        p.Write("plain-file", "not a folder");
        // The other folder comes from XDG, inside the run folder.
        const std::vector<std::string> args = {"--headless", "--scene", "Demo",      "--frames",
                                               "3",          c.option,  "plain-file"};
        auto r = p.Run(args, {{"XDG_DATA_HOME", p.Dir() + "/xdg-data"},
                              {"XDG_CACHE_HOME", p.Dir() + "/xdg-cache"}});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        auto lines = r.ErrLines();
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find(std::string("cannot start: the ") + c.what + " folder \"" +
                                p.Dir() + "/plain-file\""),
                  std::string::npos)
            << lines[0];
    }
}
