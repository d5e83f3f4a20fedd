/*
 * Measures how one spectral line switches on and off across the spectrum rows and judges the
 * result. KeyingCrossings sums three bins around the line in each row, normalises the sums to the
 * largest one and records the rows where the level crosses the midpoint between largest and
 * smallest. isKeyedLine reads the mean jump and the crossing count, and hasMorsePause reads the
 * crossing rows.
 */
#include "recognition/line_keying.h"

#include <algorithm>
#include <cmath>

namespace recognition {

namespace {

constexpr float kKeyedJump = 0.2f;
constexpr int32_t kKeyedCrossings = 5;
constexpr int32_t kMorsePause = 6;

} // namespace

float KeyingCrossings(const std::vector<SpectrumRow>& rows, std::vector<int32_t>& crossings,
                      int32_t c, int32_t& K) {
    // K enters as the last row wanted and leaves as the crossing count; fewer than two rows give
    // no crossings.
    const int32_t last = std::min(K, static_cast<int32_t>(rows.size()) - 1);
    crossings.clear();
    K = 0;
    if (last < 1) {
        return 0;
    }
    std::vector<float> v(static_cast<size_t>(last + 1));
    for (int32_t r = 0; r <= last; ++r) {
        float sum = 0;
        // A line at the spectrum's edge has fewer neighbours.
        for (int32_t b = std::max(c - 1, 0); b <= std::min(c + 1, kSpectrumBins - 1); ++b) {
            sum += at(at(rows, r), b);
        }
        at(v, r) = sum;
    }
    const float mx = *std::max_element(v.begin(), v.end());
    const float mn = *std::min_element(v.begin(), v.end());
    // Rows whose sums are all zero cannot be normalised and count as unkeyed.
    if (mx <= 0) {
        return 0;
    }
    for (float& x : v) {
        x /= mx;
    }
    // The threshold is the midpoint of the normalised range: sums running from 0.2 to 1 give a
    // threshold of 0.6.
    const float th = (mx + mn) / 2 / mx;
    float jump = 0;
    for (int32_t i = 0; i < last;) {
        const float a = at(v, i) - th;
        const float b = at(v, i + 1) - th;
        if ((a < 0) != (b < 0)) {
            jump += std::fabs(at(v, i + 1) - at(v, i));
            crossings.push_back(i);
            // After a crossing the next row is skipped, so two recorded crossings are at least two
            // rows apart.
            i += 2;
        } else {
            i += 1;
        }
    }
    K = static_cast<int32_t>(crossings.size());
    return K > 0 ? jump / static_cast<float>(K) : 0.0f;
}

bool hasMorsePause(const std::vector<int32_t>& crossings, int32_t count, int32_t lastRow) {
    if (count <= 0) {
        return false;
    }
    // A first crossing at row 7 or later leaves more than six quiet rows before it.
    if (crossings[0] > kMorsePause || lastRow - at(crossings, count - 1) > kMorsePause) {
        return true;
    }
    for (int32_t i = 1; i < count; ++i) {
        if (at(crossings, i) - at(crossings, i - 1) > kMorsePause) {
            return true;
        }
    }
    return false;
}

bool isKeyedLine(float jump, int32_t count) {
    return jump > kKeyedJump && count >= kKeyedCrossings;
}

} // namespace recognition
