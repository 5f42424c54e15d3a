#pragma once

// Heap allocations made by this test program so far: global operator new and Bullet's allocator.
// Hot paths are checked by comparing the count before and after a warmed-up call. The counting
// allocators are defined once per test program, in tests/Orvane/AllocationCounterTest.cpp.

#include <cstddef>

namespace OrvaneTest {

std::size_t allocationCount();

} // namespace OrvaneTest
