#include "sdk/RegisterSdkTypes.h"

#include "engine/RegisterEngineTypes.h"

namespace sdk {

// The stand-ins define no component or asset types yet.
void RegisterSdkTypes() {
    engine::RegisterEngineTypes();
}

}  // namespace sdk
