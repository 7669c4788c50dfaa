// The save-record loader, through the game's own record: the input is the
// record's file. A file that cannot be loaded must be set aside, never crash.
#include <filesystem>

#include "FuzzEngine.h"
#include "engine/core/Resources.h"
#include "engine/harness/TextFiles.h"
#include "game/core/GameData.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    static Arvelle::core::GameData* record = [] {
        auto* r = engine::Resources::Load<Arvelle::core::GameData>("Game/GameData");
        fs::create_directories(fs::path(r->fullSavePath()).parent_path());
        return r;
    }();
    const std::string text = fuzz::NextInput(data, size);
    const std::string file = record->fullSavePath();
    engine::WriteTextFile(file, text);
    record->isLoaded = false;
    record->Load();
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(file + ".corrupt-1", ec);
    return 0;
}
