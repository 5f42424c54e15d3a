#include "AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// The replaced global operator delete frees with free(): GCC sees through the inlined call and
// wrongly reports a new/free mismatch in this file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::size_t> allocations{0};

void* countedBulletAlloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void countedBulletFree(void* p) {
    std::free(p);
}

// Bullet's aligned allocator sits on top of these, so blocks from before and after installation
// are freed alike.
const bool bulletCounting = [] {
    btAlignedAllocSetCustom(countedBulletAlloc, countedBulletFree);
    return true;
}();

} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace OrvaneTest {

std::size_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

} // namespace OrvaneTest

namespace {

TEST(AllocationCounter, SeesOperatorNewAndBulletAllocations) {
    ASSERT_TRUE(bulletCounting);
    const std::size_t before = OrvaneTest::allocationCount();
    auto value = std::make_unique<int>(1);
    EXPECT_EQ(OrvaneTest::allocationCount(), before + 1);
    void* block = btAlignedAlloc(64, 16);
    EXPECT_EQ(OrvaneTest::allocationCount(), before + 2);
    btAlignedFree(block);
}

} // namespace
