#include "FuzzEngine.h"

#include "game/RegisterGameTypes.h"

namespace fuzz {

engine::Harness& Engine() {
    // Never destroyed: the fuzzer ends the process from inside a callback.
    static engine::Harness* harness = [] {
        // Every layer's types, as the program registers them before it boots.
        Arvelle::RegisterGameTypes();
        return new engine::Harness();
    }();
    return *harness;
}

std::string NextInput(const uint8_t* data, size_t size) {
    Engine().Logs().Clear();
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
