#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/receiver_records.h"

// The test stamp of a data block: its first two samples hold the block's sequence
// number and the number's complement, so that a reader can tell a stamped block
// from a sampled one and prove that none was lost, doubled or reordered.
namespace plnsim {

void stampBlock(std::span<TIQ, 1024> block, uint32_t sequence);
// The sequence number of a stamped block's 4096 bytes; nothing for another block.
std::optional<uint32_t> readBlockStamp(std::span<const uint8_t> blockBytes);

} // namespace plnsim
