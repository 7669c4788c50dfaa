/*
 * Builds the save records that the save tests work on. Describe lists the fields the engine
 * reflects and marks those that belong in the file, AddRecord registers a record, and FillRecord
 * gives it the values that kFilledFile spells out as text.
 */
#include "SaveRecordFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/harness/TextFiles.h"
#include "engine/platform/Folders.h"

namespace loomkittest {

void Pocket::Describe(engine::Fields<Pocket>& f) {
    ARVELLE_FIELDS(f, id, label);
}

void TestRecord::Describe(engine::Fields<TestRecord>& f) {
    using Loomkit::RuntimeData;
    // Only the fields flagged RuntimeData are saved; notSaved is described without the flag and
    // stays out.
    ARVELLE_FIELDS_WITH_FLAGS(f, RuntimeData, count, ratio, flag, title, tint, levels, slot);
    ARVELLE_FIELDS(f, notSaved);
}

TestRecord& AddRecord(const std::string& savePath, bool autoLoad) {
    auto record = std::make_unique<TestRecord>();
    // Both settings must be in place before Add, because registering may already load from this
    // path.
    record->savePath = savePath;
    record->autoLoad = autoLoad;
    return static_cast<TestRecord&>(
        engine::Resources::Add("LoomkitTests/" + savePath, std::move(record)));
}

void FillRecord(TestRecord& r) {
    r.count = 7;
    r.ratio = 0.5f;
    r.flag = true;
    r.title = "Bow";
    r.tint = Tint::Blue;
    r.levels = {1, 2};
    r.slot = {3, "x"};
    r.notSaved = 99;
}

// Tint is stored as its number, so Blue, the third enumerator, appears as 2.
const char* const kFilledFile = R"({
  "count": 7,
  "ratio": 0.5,
  "flag": true,
  "title": "Bow",
  "tint": 2,
  "levels": [
    1,
    2
  ],
  "slot": {
    "id": 3,
    "label": "x"
  }
})";

std::string SaveFolder() {
    std::string folder = engine::Folders::PersistentDataPath() + "/LoomSave";
    std::filesystem::create_directories(folder);
    return folder;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

}  // namespace loomkittest
