#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/modulation_test_table.h"
#include "recognition/reference_classes.h"

#include <array>
#include <cstdint>
#include <vector>

// The modulation path of a signal part that matched no class: its spectral lines, their
// bandwidth and offset, two-tone keying from two anti-correlated lines, then the table of
// modulation tests on the part's lag products, or, for a strongly keyed part, the choice
// between Morse telegraphy, a keyed signal of its own speed and a plain carrier.
namespace recognition {

// A spectral line of the 50-bin line spectrum, first and last bin.
struct SpectralLine {
    int32_t start;
    int32_t end;
};

// The lines of FNormSpec's first 50 bins inside the band, the faint ones dropped.
std::vector<SpectralLine> findLines(const AnalysisFields& f);

// Which lines ResolveLines takes, as (count, first line), for n ≥ 3 lines.
struct LineChoice {
    int32_t count;
    int32_t first;
};
LineChoice chooseLines(const std::vector<SpectralLine>& lines);

// The occupied bandwidth in Hz around bin c of the 100-bin FNormSpec, at `level`, within
// `maximum` Hz; sets FFreqShift to the band's centre.
float RevisionBand(AnalysisFields& f, int32_t c, float level, float maximum);

// The lag of the lag-product picture for a part of bandwidth `bandwidth` by rule A (a
// two-tone pair), B (the keyed path after record 1 failed) or C (the plain path). Rules B
// and C measure a narrow part's band anew and turn its raw samples by its offset.
enum class LagRule { A, B, C };
int32_t lagFor(AnalysisFields& f, LagRule rule, int32_t start, int32_t length);

// Whether a part with `weakSamples` of `length` below a sixteenth of its peak power takes
// the keyed-signal path: only with option bit 4, and only above 14 % of the part.
bool takesKeyedPath(int32_t options, int32_t weakSamples, int32_t length);

// The keyed path's verdict on a measured speed: above 300 Bd the part is a carrier (code
// 0, no speed), above 40 Bd a keyed signal of that speed; true when that settles it, false
// for a slow keying, which Morse or a switched carrier explain.
bool settleKeyedSpeed(TPartResult& part, const ReferenceAlphabet& alphabet);

// The modulation tests, by kind, in the order a part takes them: behind a two-tone pair,
// and on the plain path (also the keyed path's, once on-off keying failed).
using ModTestOrder = std::array<ModTestKind::Kind, 6>;
inline constexpr ModTestOrder kTwoToneTestOrder{
    ModTestKind::FrequencyKeying, ModTestKind::UntimedFrequencyKeying, ModTestKind::Carrier,
    ModTestKind::FourPhaseKeying, ModTestKind::TwoPhaseKeying,         ModTestKind::WideBand};
inline constexpr ModTestOrder kPlainTestOrder{
    ModTestKind::Carrier,         ModTestKind::FourPhaseKeying,        ModTestKind::TwoPhaseKeying,
    ModTestKind::FrequencyKeying, ModTestKind::UntimedFrequencyKeying, ModTestKind::WideBand};

// The record of ModTests of a kind.
const TModTest& ModTestOf(ModTestKind::Kind kind);

// Tries the tests of `order` on the current part until one holds; when none does, the
// part is undecided.
void RunModTests(AnalysisFields& f, const ReferenceAlphabet& alphabet, const ModTestOrder& order);

// The centre bin of a keyed part's line: the strongest of FNormSpec within three bins of
// the tuned frequency, the lowest among equals.
int32_t KeyedLineCentre(const AnalysisFields& f);

// The modulation class of the current part from `length` raw samples at `start`.
void PartExecVM(AnalysisFields& f, const ReferenceAlphabet& alphabet, int32_t start,
                int32_t& length);

} // namespace recognition
