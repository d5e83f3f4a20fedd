/*
 * Checks that describeFrame writes printable bytes as they are and every other byte, '<' included,
 * as two hex digits in angle brackets. Trailing zero bytes are dropped, so an all-zero frame gives
 * an empty string.
 */
#include "driver/sim/sim_log.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace plnsim {
namespace {

TEST(SimLog, DescribesAFrameUnambiguouslyWithoutItsZeroTail) {
    const std::array<uint8_t, 10> frame{0x02, 'F', '<', '1', 0x00, 0xFF, 0x03, 0, 0, 0};
    EXPECT_EQ(describeFrame(frame), "<02>F<3C>1<00><FF><03>");
    EXPECT_EQ(describeFrame(std::array<uint8_t, 4>{}), "");
}

} // namespace
} // namespace plnsim
