// The SDK stand-ins' registration entry point; registers the engine first.
#pragma once

namespace sdk {

void RegisterSdkTypes();

}  // namespace sdk
