// Authored data that is out of range, of the wrong type or pointing outside
// its folder: each case is one DataError at the right file and JSON path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestComponents.h"
#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/harness/Harness.h"
#include "engine/harness/TextFiles.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(DataReading, OutOfRangeAndMistypedValuesNameTheirPath) {
    struct Case {
        const char* json;
        // JSON path of the offending value, with array positions counted from 0: the second number
        // of offset is /components/0/offset/1.
        const char* where;
        // A fragment that the error's detail must contain, not the full message, so the wording
        // around it may change.
        const char* what;
    };
    // The numbers sit just past what their fields can hold. 4294967296 is 2^32 and would become 0
    // if cut to 32 bits, and the layer 4294967297 would become a valid-looking 1, so the range has
    // to be checked before narrowing. 1e300 and -1e39 are finite doubles but exceed the float
    // limit of about 3.4e38.
    const Case cases[] = {
        {R"({"components": [ {"type": "Recorder", "speed": 1e300} ]})", "/components/0/speed",
         "expected a number within the range of float"},
        {R"({"components": [ {"type": "Recorder", "offset": [0, -1e39, 0]} ]})",
         "/components/0/offset/1", "within the range of float"},
        {R"({"components": [ {"type": "Recorder", "rows": [ {"level": 4294967296} ]} ]})",
         "/components/0/rows/0/level", "expected an int from -2147483648 to 2147483647"},
        {R"({"components": [ {"type": "Recorder", "rows": [ {"level": -3e12} ]} ]})",
         "/components/0/rows/0/level", "expected an int from"},
        {R"({"components": [ {"type": "Recorder", "mood": 4294967296} ]})", "/components/0/mood",
         "enumeration number of 32 bits"},
        {R"({"children": [ {"name": "A", "layer": 4294967297} ]})", "/children/0/layer", "0-31"},
        {R"({"name": {"first": "A"}})", "/name", "expected string"},
        {R"({"children": [ {"name": 7} ]})", "/children/0/name", "expected string"},
        {R"({"rect": "yes"})", "/rect", "expected bool"},
        {R"({"children": [ {"template": "../../outside"} ]})", "/children/0/template",
         "expected a path inside the resources folder"},
        {R"({"template": "/etc/hostname"})", "/template", "found an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Harness h;
        try {
            // The name level.json is only the label the error reports; the data comes from the
            // parsed text, and no such file is written here.
            Instantiator::FromJson(Json::parse(c.json), "level.json");
            // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "level.json");
            EXPECT_EQ(e.Where(), c.where);
            EXPECT_NE(e.Detail().find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(DataReading, ResourcePathsStayInsideTheResourcesFolder) {
    struct Case {
        std::string path;
        const char* what;
    };
    // Two length limits apply. 300 characters fit the 1024 allowed for a path but not the 255
    // allowed for one name, while 2000 characters break both and are reported against the path
    // limit.
    const Case cases[] = {
        {"../scenes/Demo", "found \"..\""},
        {"Game/../../scenes/Demo", "found \"..\""},
        {"..", "found \"..\""},
        {"/etc/hostname", "found an absolute path"},
        {"", "found an empty one"},
        {std::string(300, 'a'), "at most 255 characters"},
        {std::string(2000, 'a'), "at most 1024 characters"},
    };
    Harness h;
    for (const Case& c : cases) {
        // Cut to 40 characters so that the very long paths do not flood the failure output.
        SCOPED_TRACE(c.path.substr(0, 40));
        try {
            Resources::Load(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(e.Detail().find(c.what), std::string::npos) << e.what();
        }
        // PathProblem returns an empty text for an acceptable path, so it has to refuse the same
        // paths that Load throws on.
        EXPECT_NE(Resources::PathProblem(c.path), "");
    }
    // Dots inside names are fine, and so is a missing resource (no error).
    for (const char* fine : {"Game/GameData", "a..b/c", "dir/.hidden", "..x"})
        EXPECT_EQ(Resources::PathProblem(fine), "") << fine;
    EXPECT_EQ(Resources::Load("no/such/thing"), nullptr);
}

TEST(DataReading, ASpecialFileWhereAResourceBelongsIsAnError) {
    Harness h;
    // An ordinary resource is written first so that the test folder exists: mkfifo creates no
    // parent folders.
    h.WriteResource("test/Real.json", R"({"name": "Real"})");
    const std::string dir = Resources::Root() + "/test";
    // Opening a pipe for reading normally blocks until someone writes to it. The kind of file must
    // therefore be checked before it is opened, or this test would hang rather than fail.
    ASSERT_EQ(mkfifo((dir + "/Pipe.json").c_str(), 0600), 0);
    // A folder whose name ends in .json matches the resource's file name but has no text to read.
    fs::create_directories(dir + "/Folder.json");
    for (const char* path : {"test/Pipe", "test/Folder"}) {
        SCOPED_TRACE(path);
        try {
            Resources::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(e.Detail().find("expected a regular file"), std::string::npos) << e.what();
        }
    }
    // The asynchronous path reports the same error instead of blocking.
    auto request = Resources::LoadAsync("test/Pipe");
    h.Step();
    EXPECT_TRUE(request->isDone);
    // An asynchronous request carries the failure as text in its error field, and it counts as
    // done although nothing was loaded.
    EXPECT_NE(request->error.find("expected a regular file"), std::string::npos) << request->error;
}

TEST(DataReading, SceneNamesStayInsideTheScenesFolder) {
    Harness h;
    const std::string scenes = h.Root() + "/scenes";
    fs::create_directories(scenes);
    WriteTextFile(scenes + "/Inside.json", R"({"name": "Inside", "objects": []})");
    // This file really exists one level above the scenes folder, so "../Outside" is refused for
    // its form and not because the file is missing.
    WriteTextFile(h.Root() + "/Outside.json", R"({"name": "Outside", "objects": []})");
    SceneManager::SetScenesFolder(scenes);

    for (const char* name : {"../Outside", "/etc/hostname", "a/../../Outside"}) {
        SCOPED_TRACE(name);
        // The immediate load reports a bad name by throwing to its caller, whereas LoadScene below
        // lets the frame go on and leaves the active scene as it was.
        EXPECT_THROW(SceneManager::LoadSceneNow(name), DataError);
        // A load asked for by the game is refused with one error line.
        SceneManager::LoadScene(name);
        h.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Untitled");
    }
    // Three names give one line each, all from LoadScene; the exceptions thrown by LoadSceneNow
    // add none to the log.
    EXPECT_EQ(h.Logs().Count(LogType::Error), 3u);
    // An explicit file path, as the command line gives it, is taken as given.
    SceneManager::LoadSceneNow(h.Root() + "/Outside.json");
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Outside");
    // A plain name is still looked up in the scenes folder after a scene was loaded by its full
    // path.
    SceneManager::LoadScene("Inside");
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Inside");
}

TEST(DataReading, BuildListEntriesAreSceneNames) {
    struct Case {
        const char* list;
        const char* where;
        const char* what;
    };
    // Entries must be bare names, so even a simple "other.json" is refused as a file path. The
    // last list breaks off after its opening bracket, and the error points at /scenes/0, the
    // element that was expected next.
    const Case cases[] = {
        {R"({"scenes": ["Demo", "../x"]})", "/scenes/1", "found \"..\""},
        {R"({"scenes": ["/abs"]})", "/scenes/0", "absolute path"},
        {R"({"scenes": ["other.json"]})", "/scenes/0", "found a file path"},
        {R"({"scenes": [1]})", "/scenes/0", "expected scene names as strings"},
        {R"({"scenes": [)", "/scenes/0", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A new harness for each case gives it its own root and build.json, so a list read for one
        // case cannot serve the next.
        Harness h;
        const std::string scenes = h.Root() + "/scenes";
        fs::create_directories(scenes);
        WriteTextFile(scenes + "/build.json", c.list);
        SceneManager::SetScenesFolder(scenes);
        try {
            SceneManager::BuildList();
            ADD_FAILURE() << "read";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), scenes + "/build.json");
            EXPECT_EQ(e.Where(), c.where);
            EXPECT_NE(e.Detail().find(c.what), std::string::npos) << e.what();
        }
    }
}
