/*
 * Puts a block's sequence number in its first sample and the number's bitwise complement in its
 * second, and reads both back from the block's bytes.
 */
#include "driver/sim/block_stamp.h"

#include "driver/wire.h"

namespace plnsim {

namespace {

TIQ sampleOf(uint32_t bits) {
    return {static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

} // namespace

void stampBlock(std::span<TIQ, 1024> block, uint32_t sequence) {
    block[0] = sampleOf(sequence);
    block[1] = sampleOf(~sequence);
}

std::optional<uint32_t> readBlockStamp(std::span<const uint8_t> blockBytes) {
    if (blockBytes.size() < 8) {
        return std::nullopt;
    }
    const uint32_t sequence = plndev::readU32(blockBytes, 0);
    // A block whose second word is not the complement of its first is treated as unstamped.
    if (plndev::readU32(blockBytes, 4) != ~sequence) {
        return std::nullopt;
    }
    return sequence;
}

} // namespace plnsim
