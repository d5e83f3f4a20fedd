#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The 32-bit values that the entry point reads behind each command code, named and
// in the order of the parameter block, so that a typed command gives exactly those
// and the library never reads past the block.
namespace console {

// Nothing for a code the library does not know: it reads no parameter for it.
// GetMasks takes none: the console gives it the block the library writes.
std::optional<std::vector<std::string_view>> parameterFields(int32_t code);

} // namespace console
