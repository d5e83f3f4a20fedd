#include "bench/allocation_counter.h"

#include <atomic>
#include <cstddef>

// glibc's own entry points; every program's malloc ends up there, so counting in front
// of them sees C++ and C allocations alike without replacing the allocator.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace {
std::atomic<uint64_t> allocations{0};
}

extern "C" {

void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}

namespace bench {

uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

} // namespace bench
