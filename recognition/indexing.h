#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <utility>

// The analysis counts samples, bins, rows and parts in 32-bit integers, as its records
// do, while its arrays index by size_t: at() takes the one to the other. Debug builds
// check the index against the container; elsewhere it costs nothing.
namespace recognition {

template <typename Container, std::integral Index>
constexpr decltype(auto) at(Container& container, Index i) {
    assert(std::cmp_greater_equal(i, 0) && std::cmp_less(i, std::size(container)));
    return container[static_cast<size_t>(i)];
}

} // namespace recognition
