// Heap allocations made by this program so far: the bench program replaces the global operator new
// (allocation_counter.cpp), so a benchmark can report how many allocations one frame makes.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

}  // namespace bench
