#pragma once

#include <cstdint>

// Counts the heap blocks the process takes (malloc, calloc, realloc, and so operator
// new and Qt's image memory), so that a benchmark can report the allocations made
// per frame. Linking allocation_counter.cpp into a benchmark is what turns counting on.
namespace bench {

uint64_t allocationCount();

// The blocks taken while one lives: frames that reuse their memory show 0.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    uint64_t taken() const { return allocationCount() - start_; }

private:
    uint64_t start_;
};

} // namespace bench
