// The reader of authored data: the first byte picks a scene, a template or an
// asset file; the rest is the file. Anything but a DataError is a finding.
#include <filesystem>

#include "FuzzEngine.h"
#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    engine::Harness& h = fuzz::Engine();
    const std::string text = fuzz::NextInput(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0:
                engine::SceneManager::LoadSceneFromJson(text, "fuzz-scene.json");
                break;
            case 1: {
                engine::Json tree = engine::DataFile::Parse(text, "fuzz-template.json");
                engine::Lifecycle::DestroyNow(
                    engine::Instantiator::FromJson(tree, "fuzz-template.json"));
                break;
            }
            default:
                // Through the file system, as the game loads its assets.
                h.WriteResource("fuzz/Asset.json", text);
                engine::Resources::Load("fuzz/Asset");
                break;
        }
    } catch (const engine::DataError&) {
    }
    // The next input starts from no cached asset and no leftover objects.
    engine::Resources::Reset();
    h.Step();
    return 0;
}
