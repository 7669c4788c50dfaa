// A small save record with one field of each kind the save file supports, and
// helpers to register it and read the files it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/harness/TextFiles.h"
#include "framework/utility/AutoSaveS.h"

namespace loomkittest {

enum class Tint { Red, Green, Blue };

struct Pocket {
    int32_t id = 0;
    std::string label;
    ARVELLE_STRUCT(Pocket);
};

class TestRecord : public Loomkit::AutoSaveS {
    ARVELLE_TYPE(TestRecord, Loomkit::AutoSaveS)

public:
    int32_t count = 0;
    float ratio = 0;
    bool flag = false;
    std::string title;
    Tint tint = Tint::Red;
    std::vector<int32_t> levels;
    Pocket slot;
    // Authored only: never in the file.
    int32_t notSaved = 0;

    using AutoSaveS::OnValidate;
};

// Registers a fresh record under "LoomkitTests/<savePath>"; registering runs
// its activation, so an automatic load happens here.
TestRecord& AddRecord(const std::string& savePath, bool autoLoad = true);
void FillRecord(TestRecord& r);

std::string SaveFolder();
bool Exists(const std::string& path);

// The file that FillRecord's values produce.
extern const char* const kFilledFile;

}  // namespace loomkittest

ARVELLE_ENUM(loomkittest::Tint, "Red", "Green", "Blue");
