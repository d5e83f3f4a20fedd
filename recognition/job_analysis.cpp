/*
 * Classifies one job of samples by trying stages in a fixed order, each able to end the analysis:
 * a signal-to-noise check, a whole-job test for unkeyed, Morse and AM signals, the class path, a
 * sideband speech test, and finally the modulation path. The stages share one AnalysisFields
 * record, which holds the sample buffers, the per-part records and the result. The class and
 * modulation paths first decide each long part separately, then vote. Each path that decides
 * copies the chosen part's figures into the result and leaves the spectrum of the samples it
 * judged.
 */
#include "recognition/job_analysis.h"

#include "recognition/class_stage.h"
#include "recognition/modulation_stage.h"
#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"
#include "recognition/whole_job_stage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace recognition {

namespace {

// Zeroes the whole Acf member byte by byte, whatever its element type.
void clearAcf(TRecognResult& result) {
    std::memset(result.Acf, 0, sizeof(result.Acf));
}

// The part's sample count, within what the filters have left of the job.
int32_t partLength(const AnalysisFields& f, int32_t p) {
    const int32_t start = at(f.FPartStart, p);
    // The count is held between zero and the samples left after start, e.g. start 1000, end 1999,
    // total 1500 gives 1000 clamped to 500; an end before start gives 0.
    return std::clamp(at(f.FPartEnd, p) - start + 1, 0, std::max(f.FTotalSamples - start, 0));
}

void spectrumOf(AnalysisFields& f, bool filtered, int32_t start, int32_t length) {
    // Callers must keep start and start + length inside the chosen buffer pair.
    const float* re = (filtered ? f.FFiltI.data() : f.FRawI.data()) + start;
    const float* im = (filtered ? f.FFiltQ.data() : f.FRawQ.data()) + start;
    AverageSp(f, re, im, length);
}

// What the winning part gives the result besides the code it won with, and what the
// library keeps of it.
void takeFigures(AnalysisFields& f, const TPartResult& part) {
    TRecognResult& r = f.FResult;
    // Only the spacing goes to the figures AnalyseJob returns; the class codes are left for the
    // caller to set.
    f.FFigures.MeasuredSpacing = part.MeasuredSpacing;
    r.Frequency = part.Frequency;
    r.Speed = part.Speed;
    r.Shift = part.Shift;
    r.PhaseStep = part.PhaseStep;
    r.Positions = part.Positions;
    r.Score = part.Score;
    r.Bandwidth = part.Bandwidth;
}

// A part starts afresh: nothing of an earlier part or stage is left in its record.
void startPart(AnalysisFields& f, int32_t p) {
    TPartResult& part = at(f.FParts, p);
    // Resetting the whole record first keeps fields of a part that PartExecVP skips from outliving
    // an earlier job.
    part = TPartResult{};
    part.Frequency = f.FTask.Frequency;
    part.ClassVP = kClassUndecided;
    part.ClassVM = ModulationCode::Undecided;
    f.FPart = p;
}

std::array<int32_t, kMaxParts> codesOf(const AnalysisFields& f, bool modulation) {
    std::array<int32_t, kMaxParts> codes{};
    // Entries past FPartCount stay 0, a valid class code, so callers must cut the array to
    // FPartCount before voting.
    for (int32_t p = 0; p < f.FPartCount; ++p) {
        const TPartResult& part = at(f.FParts, p);
        at(codes, p) = modulation ? part.ClassVM : part.ClassVP;
    }
    return codes;
}

// The class path: the class of each long part, then their vote. True when a class won.
bool classPath(AnalysisFields& f, const ReferenceAlphabet& alphabet) {
    std::array<int32_t, kMaxParts> lengths{};
    for (int32_t p = 0; p < f.FPartCount; ++p) {
        startPart(f, p);
        if (!IsLongPart(f, p)) {
            // A short part keeps kClassUndecided and a length of 0.
            continue;
        }
        const int32_t start = at(f.FPartStart, p);
        GetPartialNormSp(f, start / 256, at(f.FPartEnd, p) / 256);
        int32_t length = partLength(f, p);
        if (PartExecVP(f, alphabet, start, length)) {
            clearAcf(f.FResult);
        }
        at(lengths, p) = length;
    }
    const auto codes = codesOf(f, false);
    const int32_t w = VoteOfParts(std::span(codes).first(static_cast<size_t>(f.FPartCount)));
    if (w == kNoWinner) {
        return false;
    }
    TRecognResult& r = f.FResult;
    r.ClassVP = w;
    // The first part in order whose class equals the winner supplies the figures and spectrum.
    for (int32_t p = 0; p < f.FPartCount; ++p) {
        const TPartResult& part = at(f.FParts, p);
        if (part.ClassVP != w) {
            continue;
        }
        takeFigures(f, part);
        r.ClassVM = part.ClassVM;
        // The filtered samples of the accepted trial, as far as its filter left them.
        spectrumOf(f, true, at(f.FPartStart, p), at(lengths, p));
        break;
    }
    return true;
}

// The modulation path: the modulation class of each long part, then their vote.
void modulationPath(AnalysisFields& f, const ReferenceAlphabet& alphabet) {
    TRecognResult& r = f.FResult;
    r.ClassVP = kNoClass;
    if (f.FBandLo > 0) {
        Filter(f, 0, 0, static_cast<float>(f.FTask.Band), f.FTotalSamples);
    }
    std::array<int32_t, kMaxParts> lengths{};
    // Unlike the class path, this resets only ClassVM and Frequency, so other fields keep what the
    // class path left in each part.
    for (int32_t p = 0; p < f.FPartCount; ++p) {
        TPartResult& part = at(f.FParts, p);
        f.FPart = p;
        part.ClassVM = ModulationCode::Undecided;
        part.Frequency = f.FTask.Frequency;
        if (IsLongPart(f, p)) {
            int32_t length = partLength(f, p);
            PartExecVM(f, alphabet, at(f.FPartStart, p), length);
            at(lengths, p) = length;
        }
    }
    const auto codes = codesOf(f, true);
    const int32_t w = VoteOfParts(std::span(codes).first(static_cast<size_t>(f.FPartCount)));
    if (w != kNoWinner) {
        const int32_t chosen =
            ModulationVotePart(std::span(f.FParts).first(static_cast<size_t>(f.FPartCount)), w);
        const TPartResult& part = at(f.FParts, chosen);
        r.ClassVM = w;
        takeFigures(f, part);
        r.ClassVP = part.ClassVP;
        // Only an amplitude-keying winner is shown from the filtered samples; any other winner
        // uses the raw ones.
        spectrumOf(f, w == ModulationCode::AmplitudeKeying, at(f.FPartStart, chosen),
                   at(lengths, chosen));
        return;
    }
    if (IsStrongWideBand(f.FEnergy, r.Level)) {
        r.ClassVM = ModulationCode::StrongWideBand;
    }
    // With no winner, ClassVM stays as it was unless the wide-band test sets it.
    r.Score = 99;
    r.Speed = 0;
    r.Shift = 0;
    r.PhaseStep = 0;
    r.Positions = 0;
    // Each long part overwrites frequency and bandwidth, so the last long part's values remain.
    for (int32_t p = 0; p < f.FPartCount; ++p) {
        if (IsLongPart(f, p)) {
            r.Frequency = at(f.FParts, p).Frequency;
            r.Bandwidth = at(f.FParts, p).Bandwidth;
            spectrumOf(f, false, at(f.FPartStart, p), at(lengths, p));
        }
    }
}

} // namespace

bool IsStrongWideBand(float energy, int32_t level) {
    // Both bounds are strict: an energy of exactly 35 or a level of exactly 70 gives false.
    return energy > 35.0f && level > 70;
}

int32_t VoteOfParts(std::span<const int32_t> codes) {
    // Codes below 0 or from kMaxClasses up are not counted. max_element returns the first maximum,
    // so ties go to the lower code: codes {5, 3, 5, 3, -1} give 3.
    std::array<int32_t, kMaxClasses> votes{};
    bool any = false;
    for (const int32_t code : codes) {
        if (code >= 0 && code < kMaxClasses) {
            ++at(votes, code);
            any = true;
        }
    }
    if (!any) {
        return kNoWinner;
    }
    return static_cast<int32_t>(std::max_element(votes.begin(), votes.end()) - votes.begin());
}

int32_t ModulationVotePart(std::span<const TPartResult> parts, int32_t w) {
    // A keyed part tells its positions and speed: the first such part speaks for the job;
    // without one, the latest part with the winning code does.
    int32_t chosen = kNoWinner;
    // For w = 2 and parts with ClassVM {2, 2, 2} and Positions {0, 4, 0}, the loop stops at part
    // 1; with Positions all 0 it ends on part 2.
    for (size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].ClassVM != w) {
            continue;
        }
        chosen = static_cast<int32_t>(p);
        if (parts[p].Positions != 0) {
            break;
        }
    }
    return chosen;
}

PartFigures AnalyseJob(const JobSamples& job, TRecognResult& result, FftEngines engines,
                       const ReferenceAlphabet& alphabet) {
    AnalysisFields f(job, result, engines);
    // DetectFading must run first, since it sets FPartCount, which every later stage reads.
    DetectFading(f);
    result.PartCount = static_cast<float>(f.FPartCount);
    result.LevelF = 0;

    // A job failing the signal-to-noise check is marked unusable, with a bandwidth of 4000, and
    // shows the raw spectrum of the whole job.
    if (!Right_SNR(f)) {
        result.ClassVM = ModulationCode::Unusable;
        result.Bandwidth = 4000.0f;
        result.Speed = 0;
        result.Shift = 0;
        result.PhaseStep = 0;
        result.Positions = 0;
        clearAcf(result);
        spectrumOf(f, false, 0, f.FTotalSamples);
        return f.FFigures;
    }
    if (NON_MorseKey_AM(f, alphabet)) {
        clearAcf(result);
        spectrumOf(f, true, 0, f.FTotalSamples);
        return f.FFigures;
    }
    if (classPath(f, alphabet)) {
        return f.FFigures;
    }
    // Reached only when the class vote found no winner.
    if (Test_SSB_Tlph(f, alphabet)) {
        result.ClassVP = alphabet.ClassSSB;
        clearAcf(result);
        spectrumOf(f, true, 0, f.FTotalSamples);
        return f.FFigures;
    }
    modulationPath(f, alphabet);
    return f.FFigures;
}

} // namespace recognition
