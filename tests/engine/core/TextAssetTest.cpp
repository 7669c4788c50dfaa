/*
 * Checks how resource files turn into text assets, templates or errors. The tests write files
 * through a Harness, load them by path through Resources, and compare the text, the parsed JSON or
 * the error message. The contents of a JSON file decide what kind of asset it becomes, while a
 * .txt file is text whatever it holds and is parsed when its JSON is asked for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

// A list of privacy links as the consent panel reads it.
const char* kLinks = R"([
  { "name": "Network A", "link": "https://a.example/privacy" },
  { "name": "Network B", "link": "https://b.example/privacy" }
])";

}  // namespace

TEST(TextAsset, JsonArrayLoadsAsTextWithItsDocument) {
    Harness h;
    h.WriteResource("test/Links.json", kLinks);
    auto* text = Resources::Load<TextAsset>("test/Links");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), kLinks) << "the file's bytes, untouched";
    EXPECT_EQ(text->GetName(), "Links");
    const Json& links = text->Json();
    ASSERT_TRUE(links.is_array());
    // Ends the test if the array is short, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1]["name"], "Network B");
    EXPECT_EQ(links[1]["link"], "https://b.example/privacy");
    EXPECT_EQ(Resources::Load("test/Links"), text) << "loaded once and shared";
}

// Which JSON documents are text and which stay templates or assets.
TEST(TextAsset, KindOfJsonDocument) {
    // Expected results: arrays, a bare string, a number and an object holding just networks are
    // text; an empty object and objects with name or children are trees.
    struct Case {
        const char* contents;
        enum { Text, Tree } kind;
    } cases[] = {
        {R"([1, 2, 3])", Case::Text},
        {R"("just a string")", Case::Text},
        {R"(42)", Case::Text},
        {R"({ "networks": ["a", "b"] })", Case::Text},
        {R"({})", Case::Tree},
        {R"({ "name": "Gate" })", Case::Tree},
        {R"({ "children": [], "colour": 1 })",
         Case::Tree},  // a tree with a bad key stays a tree, so it reports
    };
    Harness h;
    int n = 0;
    for (const Case& c : cases) {
        // A fresh path for each case, test/Doc0 to test/Doc6, so that no case is handed an asset
        // loaded for an earlier one.
        const std::string path = "test/Doc" + std::to_string(n++);
        h.WriteResource(path + ".json", c.contents);
        Asset* a = Resources::Load(path);
        ASSERT_NE(a, nullptr) << c.contents;
        if (c.kind == Case::Text) {
            EXPECT_NE(dynamic_cast<TextAsset*>(a), nullptr) << c.contents;
        } else {
            EXPECT_NE(dynamic_cast<Template*>(a), nullptr) << c.contents;
        }
    }
}

TEST(TextAsset, TxtFileIsTextAndParsesOnlyWhenAsked) {
    Harness h;
    h.WriteResource("test/Notice.txt", "Hello,\nplayer.\n");
    h.WriteResource("test/Numbers.txt", "[1, 2]");
    auto* notice = Resources::Load<TextAsset>("test/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), "Hello,\nplayer.\n");
    EXPECT_THROW(notice->Json(), DataError) << "not JSON: an error naming the file, not a crash";
    try {
        // EXPECT_THROW does not hand over the exception, so the call is made again to read its
        // message.
        notice->Json();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Notice.txt"), std::string::npos) << e.what();
    }
    // A path with its extension finds the same file.
    auto* numbers = Resources::Load<TextAsset>("test/Numbers.txt");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->Json(), Json::array({1, 2}));
}

TEST(TextAsset, BrokenJsonFileIsAnErrorNotText) {
    Harness h;
    h.WriteResource("test/Broken.json", R"([ { "name": "A", )");
    // Valid contents of this shape would be text, but the array is cut off. For a .json file the
    // load itself throws, whereas the .txt file above loads and throws from Json().
    EXPECT_THROW(Resources::Load("test/Broken"), DataError);
}

TEST(TextAsset, LoadsAsynchronously) {
    Harness h;
    h.WriteResource("test/Links.json", kLinks);
    h.WriteResource("test/Notice.txt", "terms");
    auto links = Resources::LoadAsync("test/Links");
    auto notice = Resources::LoadAsync("test/Notice");
    // Each pass runs one frame and then sleeps 2 ms to give the loads real time. The limit of 200
    // passes, at least 400 ms of sleep, makes a load that never finishes fail at the assert below
    // instead of hanging.
    for (int i = 0; i < 200 && !(links->isDone && notice->isDone); ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(links->isDone && notice->isDone);
    auto* l = dynamic_cast<TextAsset*>(links->asset);
    auto* t = dynamic_cast<TextAsset*>(notice->asset);
    ASSERT_NE(l, nullptr) << links->error;
    ASSERT_NE(t, nullptr) << notice->error;
    EXPECT_EQ(l->Text(), kLinks);
    EXPECT_EQ(l->Json().size(), 2u);
    EXPECT_EQ(t->Text(), "terms");
}
