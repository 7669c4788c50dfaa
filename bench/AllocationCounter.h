// Counts heap allocations of the whole benchmark program: the one global
// operator new replacement lives in AllocationCounter.cpp, so benchmark files
// read the count with AllocationCount() instead of replacing operator new
// themselves. main() comes from benchmark_main; files define no main.
#pragma once

#include <cstdint>

namespace benchsupport {

int64_t AllocationCount();

}  // namespace benchsupport
