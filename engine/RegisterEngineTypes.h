// The engine's registration entry point: every component and asset type the
// engine defines, so that templates, scenes and save records find them by
// name. The layers above call it first, from their own entry points.
#pragma once

namespace engine {

// Registers once; later calls do nothing.
void RegisterEngineTypes();

}  // namespace engine
