#include "recognition/class_model_fit.h"

#include "recognition/tests/trained_classes.h"

#include <gtest/gtest.h>

namespace recognition {
namespace {

using testing::kModelShift;
using testing::kRate;
using testing::PartBench;
using testing::teletype50Bd;
using testing::trainedClass;

TEST(SpPatternMatch, TheModelFoundAtItsLagWithItsOffset) {
    PartBench bench(teletype50Bd());
    AnalysisFields& f = bench.fields();
    const TTransmissionClass c = trainedClass(teletype50Bd(), 0);
    ClassMatch match;
    EXPECT_EQ(SpPatternMatch(f, c, match), f.FBandLo);
    EXPECT_NEAR(match.MatchCosB, 1.0f, 1e-4f);
    EXPECT_NEAR(match.MatchOffset, kModelShift * kRate / 256, 1e-3f);

    // Energy outside the class's range: no fit, and the answer is the middle bin.
    TTransmissionClass narrow = c;
    narrow.EMax = f.FEnergy * 0.99f;
    EXPECT_EQ(SpPatternMatch(f, narrow, match), 50);
    EXPECT_EQ(match.MatchCosB, 0);

    // A flat spectrum and a flat model fit every lag alike: the lowest is taken.
    f.FNormSpec.fill(1);
    f.FEnergy = static_cast<float>(f.FBandHi - f.FBandLo + 1);
    TTransmissionClass flat = c;
    flat.BinCount = 10;
    flat.Model.fill(1);
    flat.ModelEnergy = 100;
    EXPECT_EQ(SpPatternMatch(f, flat, match), f.FBandLo);

    // A model wider than the band has no position in it.
    flat.StartBin = 0;
    flat.BinCount = f.FBandHi - f.FBandLo + 2;
    match.MatchOffset = 7;
    EXPECT_EQ(SpPatternMatch(f, flat, match), 50);
    EXPECT_EQ(match.MatchCosB, 0);
    EXPECT_EQ(match.MatchOffset, 0);
}

TEST(ProperDomain, TheEnergyBoundsFollowTheCosineCells) {
    TTransmissionClass c;
    c.CosMin = 0.5f;
    c.CosMax = 0.9f;
    c.CosLevels = 4;
    c.CosStep = 0.1f;
    c.EMinByCos = {1, 2, 3, 4, 5};
    c.EMaxByCos = {10, 20, 30, 40, 50};
    struct Case {
        float cosB;
        float energy;
        bool inside;
    };
    const Case cases[] = {
        {0.49f, 5, false},  // below the cosine range
        {0.91f, 45, false}, // above it
        {0.55f, 1.51f, true},  {0.55f, 1.49f, false}, {0.55f, 15, true},
        {0.55f, 15.5f, false}, {0.85f, 4.5f, true},   {0.85f, 45, true},
        {0.85f, 45.5f, false}, {0.9f, 49.9f, true}, // the top edge of the last cell
        {0.5f, 1, true},       {0.5f, 10, true},    // the bottom edge of the first
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ProperDomain(c, ClassMatch{k.cosB, 0}, k.energy), k.inside)
            << k.cosB << " " << k.energy;
    }
    // A slot without cells has no region at all.
    c.CosLevels = 0;
    EXPECT_FALSE(ProperDomain(c, ClassMatch{0.55f, 0}, 5));
}

} // namespace
} // namespace recognition
