/*
 * Slides a class's spectrum model across the band of the normalised spectrum to find its
 * best-fitting position and cosine figure. ProperDomain then checks that figure and the job energy
 * against the class's energy bounds, interpolated per cosine cell.
 */
#include "recognition/class_model_fit.h"

#include <algorithm>
#include <cmath>

namespace recognition {

// Returns the best start bin, or 50 when the energy is out of range or no position fits.
int32_t SpPatternMatch(const AnalysisFields& f, const TTransmissionClass& c, ClassMatch& match) {
    const float e = f.FEnergy;
    if (e < c.EMin || e > c.EMax) {
        match.MatchCosB = 0;
        return 50;
    }
    const int32_t s = c.StartBin;
    const int32_t w = c.BinCount;
    // For example, a band of 10..60 with w = 20 gives positions 10..41.
    const int32_t lastLag = f.FBandHi - w + 1;
    if (w < 1 || s < 0 || s + w > kSpectrumBins || lastLag < f.FBandLo) {
        // The band holds no position of the model.
        match = ClassMatch{};
        return 50;
    }
    int32_t best = f.FBandLo;
    float bestCorr = 0;
    for (int32_t i = f.FBandLo; i <= lastLag; ++i) {
        float corr = 0;
        for (int32_t j = 0; j < w; ++j) {
            corr += at(f.FNormSpec, i + j) * at(c.Model, s + j);
        }
        // The first position is always taken, so all-negative correlations still yield a best;
        // ties keep the earlier position.
        if (i == f.FBandLo || corr > bestCorr) {
            best = i;
            bestCorr = corr;
        }
    }
    const float product = e * c.ModelEnergy;
    match.MatchCosB = product > 0 ? bestCorr / std::sqrt(product) : 0.0f;
    // For example, s = 30, best = 25 and R = 8000 give 5 × 31.25 = 156.25 Hz.
    match.MatchOffset = static_cast<float>(s - best) * f.sampleRate / 256;
    return best;
}

bool ProperDomain(const TTransmissionClass& c, const ClassMatch& match, float energy) {
    const float b = match.MatchCosB;
    const float d = c.CosStep;
    if (b < c.CosMin || b > c.CosMax || !(d > 0)) {
        return false;
    }
    // Caps the cell count so that index j + 1 stays inside EMinByCos.
    const int32_t cells = std::clamp(c.CosLevels, 0, static_cast<int32_t>(c.EMinByCos.size()) - 1);
    for (int32_t k = 0; k < cells; ++k) {
        const float cellLo = c.CosMin + static_cast<float>(k) * d;
        const float cellHi = c.CosMin + static_cast<float>(k + 1) * d;
        if (b < cellLo || b > cellHi) {
            continue;
        }
        const float h = b - cellLo;
        const auto j = static_cast<size_t>(k);
        // For example, CosMin 0.5, step 0.1 and b = 0.53 give cell 0 and h = 0.03, so lo = E0 +
        // (E1 − E0) × 0.3.
        const float lo = c.EMinByCos[j] + (c.EMinByCos[j + 1] - c.EMinByCos[j]) * h / d;
        const float hi = c.EMaxByCos[j] + (c.EMaxByCos[j + 1] - c.EMaxByCos[j]) * h / d;
        if (lo <= energy && energy <= hi) {
            return true;
        }
    }
    return false;
}

} // namespace recognition
