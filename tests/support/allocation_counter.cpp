/*
 * Replaces the program's global operator new and delete with versions built on malloc and free,
 * and counts the allocations made between a start and a stop call. The flag and the counter are
 * shared by the whole process, so allocations on other threads count too.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* CountedAlloc(std::size_t size) {
    // Relaxed order is enough because the flag guards no other data.
    if (counting.load(std::memory_order_relaxed))
        allocations++;
    // A successful operator new must not return null even for size 0, whereas malloc(0) may, so at
    // least one byte is requested.
    return std::malloc(size ? size : 1);
}
}  // namespace

namespace test {

void StartCountingAllocations() {
    // Reset before the flag goes up, so no counted allocation is wiped out.
    allocations = 0;
    counting = true;
}

long StopCountingAllocations() {
    counting = false;
    return allocations.load();
}

}  // namespace test

// Every plain form is replaced, so each pair allocates and frees through malloc/free.
void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
