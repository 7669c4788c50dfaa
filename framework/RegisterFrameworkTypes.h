// The framework's registration entry point: its component and asset types,
// after the layers below it.
#pragma once

namespace Brightloom {

// Registers once; later calls do nothing.
void RegisterFrameworkTypes();

}  // namespace Brightloom
