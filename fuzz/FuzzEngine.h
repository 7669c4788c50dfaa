// The engine as every fuzz target sees it: booted headless once per process
// into its own temporary folders, with the log kept from growing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/harness/Harness.h"

namespace fuzz {

// Boots on first use and lives until the process ends.
engine::Harness& Engine();

// The input as text, and the log lines of the previous input dropped.
std::string NextInput(const uint8_t* data, size_t size);

}  // namespace fuzz
