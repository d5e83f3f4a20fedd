/*
 * Feeds RobustProductScale 100 complex samples, some at power 100 and the rest quieter, with a
 * 32-level histogram and a fraction of 0.05. It checks the returned scale against 16 × 32 / (J ×
 * 100) for the top level J each case expects.
 */
#include "recognition/robust_level.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace recognition {
namespace {

TEST(RobustProductScale, TheTopLevelSkipsTheLoudestFivePercent) {
    struct Case {
        const char* what;
        int32_t loud; // samples of 100 at power 100, the rest at `quiet`
        float quiet;
        float scale; // 16 / (J x 100 / 32)
    };
    // 5 % of 100 is 5 samples: six loud ones keep level 30 on top, while four are skipped.
    const Case cases[] = {
        {"every sample at the top", 100, 0, 16 * 32 / (30 * 100.0f)},
        {"6 loud: more than 5 at the top", 6, 25, 16 * 32 / (30 * 100.0f)},
        {"4 loud: the rest at level 8", 4, 25, 16 * 32 / (7 * 100.0f)},
        {"4 loud over near silence: down to level 1", 4, 1, 16 * 32 / (1 * 100.0f)},
    };
    for (const Case& c : cases) {
        std::vector<float> re(100);
        std::vector<float> im(100);
        for (size_t k = 0; k < 100; ++k) {
            // Power 100 as 6 + 8j, the quiet power as the same direction scaled.
            const float amplitude = static_cast<int32_t>(k) < c.loud ? 10 : std::sqrt(c.quiet);
            re[k] = 0.6f * amplitude;
            im[k] = 0.8f * amplitude;
        }
        std::vector<float> power(100);
        std::array<int32_t, 32> histogram{};
        EXPECT_NEAR(RobustProductScale(re.data(), im.data(), 100, power.data(), histogram, 0.05),
                    c.scale, 1e-4f * c.scale)
            << c.what;
    }
}

} // namespace
} // namespace recognition
