// The program's registration entry point: the demo components, after every
// layer below. main() calls it before the engine boots.
#pragma once

namespace app {

// Registers once; later calls do nothing.
void RegisterAppTypes();

}  // namespace app
