#include <gtest/gtest.h>

#include <array>

#include "driver/band/band.h"

namespace {

TEST(BandSampler, sameSceneGivesSameBlocks) {
    band::BandSampler first(band::defaultScene());
    band::BandSampler second(band::defaultScene());
    std::array<TIQ, 1024> a{};
    std::array<TIQ, 1024> b{};
    band::ReceiverShape shape;
    shape.tunedHz = 10001000;
    shape.bandIfHz = 8000;
    for (int block = 0; block < 20; ++block) {
        first.nextBlock(shape, a);
        second.nextBlock(shape, b);
        for (size_t n = 0; n < a.size(); ++n) {
            ASSERT_EQ(a[n].Re, b[n].Re);
            ASSERT_EQ(a[n].Im, b[n].Im);
        }
    }
}

} // namespace
