// The preference store's reader: the input is prefs.json. A file that cannot
// be read is set aside and the store starts empty; nothing may crash.
#include <filesystem>

#include "FuzzEngine.h"
#include "engine/harness/TextFiles.h"
#include "engine/platform/Preferences.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    const std::string text = fuzz::NextInput(data, size);
    const std::string file = engine::Preferences::FilePath();
    engine::WriteTextFile(file, text);
    engine::Preferences::Load();
    // Reads of each kind under a key the seeds use.
    (void)engine::Preferences::GetInt("Mute");
    (void)engine::Preferences::GetFloat("volume");
    (void)engine::Preferences::GetString("name");
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(file + ".corrupt-1", ec);
    return 0;
}
