// The input-script reader: the input is the script file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "engine/base/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        app::InputScript::FromText(std::string(reinterpret_cast<const char*>(data), size),
                                   "fuzz-script.json");
    } catch (const engine::DataError&) {
    }
    return 0;
}
