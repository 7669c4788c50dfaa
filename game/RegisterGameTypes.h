// The game's registration entry point: its component and asset types, after
// the layers below it.
#pragma once

namespace Arvelle {

// Registers once; later calls do nothing.
void RegisterGameTypes();

}  // namespace Arvelle
