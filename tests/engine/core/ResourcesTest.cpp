/*
 * Checks which loaded assets Resources::UnloadUnusedAssets drops and which it keeps, and that
 * resources written by a test stay out of the real assets folder. Small types defined here hold
 * assets in component fields, in another asset, or keep themselves loaded. The fixture registers
 * these types before its Harness boots; tests then write resource files, load them and count what
 * each unload drops. A Ref in a local variable does not keep an asset loaded, so the tests use
 * such handles to see whether it survived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Folders.h"

using namespace engine;

namespace {

// A component holding assets in its fields, as a level holds its templates.
class AssetHolder : public Behaviour {
    ARVELLE_TYPE(AssetHolder, Behaviour)
public:
    Ref<Asset> asset;
    std::vector<Ref<Template>> templates;
};
// Ties the JSON keys to the members, which is how a resource path in a component's data ends up as
// a reference in these fields.
void AssetHolder::Describe(Fields<AssetHolder>& f) {
    f("asset", &AssetHolder::asset)("templates", &AssetHolder::templates);
}

// A configuration asset that refers to another asset.
class LinkedConfig : public Asset {
    ARVELLE_TYPE(LinkedConfig, Asset)
public:
    Ref<Asset> linked;
};
void LinkedConfig::Describe(Fields<LinkedConfig>& f) {
    // Gives the unload a second link to follow: from a component to this asset, and from here to
    // the asset it names.
    f("linked", &LinkedConfig::linked);
}

// A record with state of the run that nothing else holds.
class RunRecord : public Asset {
    ARVELLE_TYPE(RunRecord, Asset)
public:
    int coins = 0;
    // Answering true keeps the record through an unload even when nothing refers to it. Its coins
    // exist only in memory, and reading the file again would reset them to 0.
    bool KeepLoaded() const override { return true; }
};
void RunRecord::Describe(Fields<RunRecord>& f) {
    f("coins", &RunRecord::coins);
}

class UnloadUnusedAssets : public ::testing::Test {
protected:
    // Registered before the harness boots and reads anything.
    bool registered_ = (RegisterTypes<AssetHolder, LinkedConfig, RunRecord>(), true);
    // Declared after registered_ because members are initialised in the order of their
    // declaration.
    Harness h;

    // Loads an asset and returns a handle that only observes it. A failed load is reported with
    // its path but does not end the test.
    Ref<Asset> Loaded(const std::string& path) {
        Asset* a = Resources::Load(path);
        EXPECT_NE(a, nullptr) << path;
        return Ref<Asset>(a);
    }
};

}  // namespace

TEST_F(UnloadUnusedAssets, DropsOnlyWhatNothingHolds) {
    h.WriteResource("test/Loose.json", R"(["loose"])");
    h.WriteResource("test/LooseTree.json", R"({ "name": "Loose" })");
    h.WriteResource("test/Held.txt", "held by a component");
    h.WriteResource("test/Deep.txt", "held by a held config");
    h.WriteResource("test/Config.json", R"({ "type": "LinkedConfig", "linked": "test/Deep" })");
    h.WriteResource("test/Pinned.txt", "kept by the process");
    h.WriteResource("test/Record.json", R"({ "type": "RunRecord" })");

    h.Instantiate(
        R"({ "name": "A", "components": [ { "type": "AssetHolder", "asset": "test/Held" } ] })");
    h.Instantiate(
        R"({ "name": "B", "components": [ { "type": "AssetHolder", "asset": "test/Config" } ] })");
    // Of these, Held is in a component's field and Deep is reached through Config, which the
    // second object holds. Loose and LooseTree have nothing but these local handles.
    Ref<Asset> loose = Loaded("test/Loose"), looseTree = Loaded("test/LooseTree"),
               held = Loaded("test/Held"), deep = Loaded("test/Deep"),
               pinned = Loaded("test/Pinned"), record = Loaded("test/Record");
    // Pins the asset by path, so it stays although no component or asset refers to it.
    Resources::Keep("test/Pinned");
    Asset& made =
        Resources::Add("gen/Made", std::make_unique<TextAsset>("made in code", "gen/Made"));
    Ref<Asset> madeRef(&made);
    static_cast<RunRecord*>(record.Get())->coins = 7;

    // The two dropped are Loose and LooseTree. The others are each kept for a different reason,
    // checked one by one below.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2u);
    EXPECT_FALSE(loose) << "a dropped asset reads as null";
    EXPECT_FALSE(looseTree);
    EXPECT_TRUE(held);
    EXPECT_TRUE(deep) << "held through the config a component holds";
    EXPECT_TRUE(pinned);
    EXPECT_TRUE(madeRef) << "an asset added in code has no file to read again";
    ASSERT_TRUE(record);
    EXPECT_EQ(static_cast<RunRecord*>(record.Get())->coins, 7)
        << "the record's state of the run survives";
    // A second pass finds nothing more to drop, so the first one was complete.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);

    // A later load reads the file again.
    h.WriteResource("test/Loose.json", R"(["read again"])");
    auto* again = Resources::Load<TextAsset>("test/Loose");
    ASSERT_NE(again, nullptr);
    // The file was rewritten after the unload, so seeing the new text proves that the old copy was
    // not served from memory.
    EXPECT_EQ(again->Json()[0], "read again");
}

TEST_F(UnloadUnusedAssets, TemplatePrototypeHoldsItsAssetsUntilTheTemplateGoes) {
    h.WriteResource("test/Icon.txt", "icon");
    h.WriteResource("test/Gate.json", R"({ "name": "Gate",
        "components": [ { "type": "AssetHolder", "asset": "test/Icon" } ] })");
    SceneObject& level = h.Instantiate(R"({ "name": "Level",
        "components": [ { "type": "AssetHolder", "templates": ["test/Gate"] } ] })");
    auto* holder = level.GetComponent<AssetHolder>();
    // After this the icon is held twice: by the template's prototype and by the field copied into
    // the new object.
    SceneObject& gate = Instantiate(*holder->templates[0]);
    Ref<Asset> icon = Loaded("test/Icon");
    Ref<Asset> gateTemplate(holder->templates[0].Get());

    // The level's holder still refers to the template, and the template in turn keeps its icon.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);
    EXPECT_TRUE(gateTemplate);
    EXPECT_TRUE(icon);

    // The instance alone still holds the icon through its copied field.
    holder->templates.clear();
    // Only the template goes. The icon survives because the gate in the scene still refers to it.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_FALSE(gateTemplate);
    EXPECT_TRUE(icon);
    EXPECT_EQ(gate.GetComponent<AssetHolder>()->asset.Get(), icon.Get());

    Destroy(gate);
    // Destroy waits for the end of the frame; without this step the gate's field would still hold
    // the icon during the next unload.
    h.Step();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_FALSE(icon);
}

TEST_F(UnloadUnusedAssets, PersistentSceneHoldsItsAssets) {
    h.WriteResource("test/Music.txt", "music");
    SceneObject& keeper = h.Instantiate(R"({ "name": "Keeper",
        "components": [ { "type": "AssetHolder", "asset": "test/Music" } ] })");
    // Moves the object out of reach of the scene load below. The unload must therefore look at
    // persistent objects as well as those of the active scene.
    SceneObject::DontDestroyOnLoad(keeper);
    SceneManager::LoadSceneFromJson(R"({"objects": []})");
    h.Step();
    Ref<Asset> music = keeper.GetComponent<AssetHolder>()->asset;
    // Shows that the keeper still has its asset after the scene change, so the zero below is about
    // a loaded asset.
    ASSERT_TRUE(music);
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u);
    EXPECT_TRUE(music);
}

// A test resource in a folder the real resources also have lands in the
// test's own folder: the real folder keeps its files, and both load.
TEST(TestResources, WritingIntoARealFolderLeavesItUntouched) {
    namespace fs = std::filesystem;
    Harness h;
    const fs::path real = fs::path(Folders::AssetsPath()) / "Resources" / "Game";
    // Ends the test early if the folder is missing, as the directory iterator below would throw on
    // it.
    ASSERT_TRUE(fs::is_directory(real)) << real;
    std::vector<fs::path> before;
    for (auto& entry : fs::directory_iterator(real)) before.push_back(entry.path());

    h.WriteResource("Game/TestOnly.txt", "written by a test");

    std::vector<fs::path> after;
    for (auto& entry : fs::directory_iterator(real)) after.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order, so both lists are sorted before
    // they are compared.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_NE(Resources::Load("Game/TestOnly"), nullptr);
    // The real file is still visible under the resources root in use, next to the one the test
    // wrote.
    EXPECT_TRUE(fs::exists(fs::path(Resources::Root()) / "Game" / "GameData.json"));
}
