#include "recognition/keying_speed.h"

#include "platform/core/rounding.h"
#include "recognition/robust_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace recognition {

using platform::roundToInt;
using platform::truncToInt;

const std::array<int32_t, kSymbolLengthCount> kNominalBaud{
    25,  32,  40,  50,  61,  75,   87,   100,  120,  150,  200, 250,
    300, 400, 500, 600, 800, 1000, 1200, 1600, 2000, 2400, 2900};

const std::array<float, 15> HalfBandTaps{0.007287f,  0.028862f,  0.029205f, -0.029884f, -0.076107f,
                                         0.037735f,  0.289331f,  0.427078f, 0.289331f,  0.037735f,
                                         -0.076107f, -0.029884f, 0.029205f, 0.028862f,  0.007287f};

namespace {

constexpr int32_t kGlitchCheck = 3;

// The shared cut of a state sequence into runs. `otherState(i, cur, checking)` says
// whether sample i is not of the current state; `emit(run, cur)` hands over each
// completed run of state cur.
void cutRuns(int32_t count, int32_t sync, bool firstState,
             const std::function<bool(int32_t, bool, bool)>& otherState,
             const std::function<void(int32_t, bool)>& emit) {
    bool cur = firstState;
    int32_t run = 0;
    int32_t i = sync + 1;
    while (i < count - 2) {
        if (!otherState(i, cur, false)) {
            ++run;
            ++i;
        } else if (!otherState(i + 1, cur, true)) {
            run += 2;
            i += 2;
        } else if (!otherState(i + 2, cur, true)) {
            run += 3;
            i += 3;
        } else {
            emit(run, cur);
            cur = !cur;
            run = kGlitchCheck;
            i += kGlitchCheck;
        }
    }
}

// The first m < count − 6 where state(m) = from, and m + 1 .. m + 3 are all !from; any
// change of state when `anyChange`. −1 when there is none.
int32_t settledChange(int32_t count, bool anyChange, bool from,
                      const std::function<bool(int32_t)>& state) {
    for (int32_t m = 0; m < count - 6; ++m) {
        const bool s = state(m);
        if ((anyChange || s == from) && state(m + 1) != s && state(m + 2) != s &&
            state(m + 3) != s) {
            return m;
        }
    }
    return -1;
}

void keep(Durations& out, int32_t duration) {
    if (static_cast<int32_t>(out.size()) < kMaxDurations) {
        out.push_back(duration);
    }
}

bool inWindow(double x, double length) {
    return x > 0.8 * length && x <= 1.2 * length;
}

// The comb: Ti from `from` in 81 steps of `step`; grid points at about (q + 1) × Ti; the
// score of a period is the number of boundaries lying within tol of a grid point, each
// searching the grid from the point the previous one matched.
double combSearch(const std::vector<int64_t>& pos, int32_t boundaries, int32_t gridPoints,
                  double from, double step, int32_t tol, int32_t& bestScore) {
    int32_t best = 0;
    bestScore = -1;
    std::vector<int64_t> grid(static_cast<size_t>(gridPoints));
    for (int32_t i = 0; i <= 80; ++i) {
        const double ti = from + i * step;
        const double whole = std::trunc(ti);
        const double fraction = ti - whole;
        double carried = 0;
        int64_t sum = 0;
        for (auto& point : grid) {
            sum += static_cast<int64_t>(whole);
            carried += fraction;
            if (carried >= 1) {
                carried -= 1;
                sum += 1;
            }
            point = sum;
        }
        int32_t score = 0;
        size_t q0 = 0;
        for (int32_t b = 0; b < boundaries; ++b) {
            const int64_t p = at(pos, b);
            for (size_t q = q0; q < grid.size(); ++q) {
                if (p >= grid[q] - tol && p <= grid[q] + tol) {
                    ++score;
                    q0 = q;
                    break;
                }
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return from + best * step;
}

// The symbol period that durations of single runs keep. For them the comb only says
// whether the boundaries keep a period at all: its grid starts at the first boundary, so
// after a start-stop teletype's stop element of one and a half symbols every later
// boundary lies half a symbol off it, and on the plateaus of equal scores it takes the
// shortest period; its period comes out several percent short, or a neighbouring speed.
// A run's length carries the period itself: the single symbols in the chosen window give
// a first one, then every run is counted in whole and half symbols of it, those farther
// than an eighth of a symbol from such a count are left out as noise, and the period
// becomes the total of the rest over their symbols.
double periodFromDurations(const Durations& measured, double lb, double combPeriod) {
    double singles = 0;
    int32_t singleCount = 0;
    for (const int32_t x : measured) {
        if (inWindow(x, lb)) {
            singles += x;
            ++singleCount;
        }
    }
    double period = singleCount > 0 ? singles / singleCount : combPeriod;
    constexpr int32_t kRefinements = 3;
    for (int32_t pass = 0; pass < kRefinements; ++pass) {
        double total = 0;
        double symbols = 0;
        for (const int32_t x : measured) {
            const double units = std::round(2 * x / period) / 2;
            if (units >= 1 && std::fabs(x - units * period) <= period / 8) {
                total += x;
                symbols += units;
            }
        }
        if (symbols > 0) {
            period = total / symbols;
        }
    }
    return period;
}

// At least two durations, and a mean that some nominal speed can keep.
bool plausibleDurations(const Durations& measured) {
    const auto n = static_cast<int32_t>(measured.size());
    if (n < 2) {
        return false;
    }
    int64_t total = 0;
    for (const int32_t x : measured) {
        total += x;
    }
    const int64_t mean = total / n;
    return mean >= 10 && mean <= 3998;
}

// The durations, and after them, while there is room, every difference of two of them
// that comes within 10 % of the earlier one: a symbol hidden in a longer run.
Durations withDifferences(const Durations& measured) {
    const auto n = static_cast<int32_t>(measured.size());
    Durations list = measured;
    if (n < kMaxDurations) {
        for (int32_t i = 0; i < n - 1 && list.size() < kMaxDurations; ++i) {
            for (int32_t j = i + 1; j < n && list.size() < kMaxDurations; ++j) {
                const int32_t d = at(measured, j) - at(measured, i);
                const double xi = at(measured, i);
                if (d > 10 && d > 0.9 * xi && d < 1.1 * xi) {
                    list.push_back(d);
                }
            }
        }
    }
    return list;
}

// The nominal symbol length that most of the list keeps, or −1 when none does. A length
// three steps slower that holds two thirds as many wins (a run of several symbols is
// counted at the faster speed too); of two neighbouring windows that share most
// durations, the one they lie closer to. `mostInBothWindows` tells whether over 92 % of
// the measured durations lie in both neighbouring windows.
int32_t nominalSymbol(const Durations& measured, const Durations& list,
                      const SymbolLengthTable& table, bool& mostInBothWindows) {
    std::array<int32_t, kSymbolLengthCount> c{};
    for (size_t j = 0; j < table.size(); ++j) {
        for (const int32_t x : list) {
            c[j] += inWindow(x, table[j]) ? 1 : 0;
        }
    }
    auto b = static_cast<int32_t>(std::max_element(c.begin(), c.end()) - c.begin());
    if (at(c, b) == 0) {
        return -1;
    }
    if (b < 20 && at(c, b) < 1.5 * at(c, b + 3)) {
        b += 3;
    }
    // The neighbour pair: b and the neighbour that holds more.
    int32_t a1 = b - 1;
    int32_t a2 = b;
    if (b == 0) {
        a1 = 0;
        a2 = 1;
    } else if (b == kSymbolLengthCount - 1) {
        a1 = b - 1;
        a2 = b;
    } else if (at(c, b - 1) < at(c, b + 1)) {
        a1 = b;
        a2 = b + 1;
    }
    const int32_t l1 = at(table, a1);
    const int32_t l2 = at(table, a2);
    const auto inBoth = [&](int32_t x) { return inWindow(x, l1) && inWindow(x, l2); };
    const auto n = static_cast<int32_t>(measured.size());
    int32_t both = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        both += inBoth(list[i]) ? 1 : 0;
        if (i + 1 == measured.size()) {
            mostInBothWindows = both > 0.92 * n;
        }
    }
    if (both > 0.8 * std::max(l1, l2)) {
        // The mean distance of a window's durations from its nominal length.
        const auto error = [&](int32_t a, int32_t length) {
            double e = 0;
            for (const int32_t x : list) {
                e += inWindow(x, length) ? std::abs(x - length) : 0;
            }
            return at(c, a) > 0 ? e / at(c, a) : e;
        };
        b = error(a2, l2) < error(a1, l1) ? a2 : a1;
    }
    return b;
}

// The element boundaries: the running sums of the durations after the first one (the
// end of the first element is no boundary).
std::vector<int64_t> boundariesOf(const Durations& measured) {
    std::vector<int64_t> pos(measured.size());
    for (size_t i = 1; i < measured.size(); ++i) {
        pos[i] = (i == 1 ? measured[0] : pos[i - 1]) + measured[i];
    }
    return pos;
}

// The symbol period near the nominal length lb: a coarse comb over the first 16
// boundaries, which must match 4 of them, then the runs' own lengths (single runs) or a
// fine comb over all boundaries (pairs of runs, below 1000 samples). None when the comb
// finds no period.
std::optional<double> symbolPeriod(const Durations& measured, double lb, DurationKind kind) {
    const auto n = static_cast<int32_t>(measured.size());
    const std::vector<int64_t> pos = boundariesOf(measured);
    int32_t score = 0;
    double period =
        combSearch(pos, std::min(n, 16), 32, 0.8 * lb, 0.005 * lb, roundToInt(lb / 8) + 3, score);
    if (score < 4) {
        return std::nullopt;
    }
    if (kind == DurationKind::Runs) {
        period = periodFromDurations(measured, lb, period);
    } else if (period < 1000) {
        period =
            combSearch(pos, n, 128, 0.95 * period, 0.00125 * period, roundToInt(lb / 8), score);
    }
    return period;
}

// One pass of MeasureSpacing: segments that start with three steps beyond +25 (or below
// −25 when `negative`) and end with three on the other side. Answers false when no
// segment was kept; `hertz` then stays as it was.
bool spacingPass(const std::vector<int32_t>& d, int32_t steps, bool negative, double x,
                 int32_t& hertz, bool& pairFound) {
    const auto starts = [&](int32_t k) { return negative ? d[k] < -25 : d[k] > 25; };
    const auto ends = [&](int32_t k) { return negative ? d[k] > 25 : d[k] < -25; };
    const auto three = [&](auto&& test, int32_t k) {
        return test(k) && test(k + 1) && test(k + 2);
    };
    struct Segment {
        int32_t s;
        int32_t e;
    };
    std::vector<Segment> kept;
    int64_t total = 0;
    pairFound = false;
    int32_t p = 0;
    while (kept.size() < 200 && total <= 999) {
        int32_t s = p;
        while (s + 2 < steps && !three(starts, s)) {
            ++s;
        }
        if (s + 2 >= steps) {
            break;
        }
        int32_t e = s;
        while (e + 2 < steps && !three(ends, e)) {
            ++e;
        }
        if (e + 2 >= steps) {
            break;
        }
        pairFound = true;
        p = e;
        if (e - s > 25) {
            kept.push_back({s, e});
            total += e - s;
        }
    }
    int64_t sum = 0;
    int64_t samples = 0;
    for (const Segment& g : kept) {
        for (int32_t k = g.s + 1; k <= g.e - 2; ++k) {
            sum += at(d, k);
            ++samples;
        }
    }
    if (samples == 0) {
        return false;
    }
    const int32_t m1 = roundToInt(std::fabs(static_cast<double>(sum) / samples));
    const int32_t lo = roundToInt(0.75 * m1);
    const int32_t hi = roundToInt(1.45 * m1);
    int64_t inSum = 0;
    int64_t inCount = 0;
    for (const Segment& g : kept) {
        for (int32_t k = g.s + 1; k <= g.e - 2; ++k) {
            const int32_t v = at(d, k);
            if (std::abs(v) > lo && std::abs(v) < hi) {
                inSum += v;
                ++inCount;
            }
        }
    }
    const double mean = inCount > 0 ? static_cast<double>(inSum) / inCount : m1;
    hertz = roundToInt(std::fabs(x / 36000 * mean));
    return true;
}

// The work space of a part of `room` interpolated samples, kept for later parts.
void sizeWork(AnalysisFields& f, size_t room) {
    for (auto* work : {&f.FWorkA, &f.FWorkB, &f.FWorkP}) {
        work->resize(std::max(work->size(), room));
    }
    for (auto* work : {&f.FWorkC, &f.FWorkD}) {
        work->resize(std::max(work->size(), room));
    }
}

// The power of each of the n interpolated samples (FWorkP) and its level of 32 against
// the largest (FWorkC), counted in FLevelHist; answers the largest power.
float powerLevels(AnalysisFields& f, int32_t n) {
    const float* wa = f.FWorkA.data();
    const float* wb = f.FWorkB.data();
    float largest = 0;
    for (int32_t m = 0; m < n; ++m) {
        at(f.FWorkP, m) = wa[m] * wa[m] + wb[m] * wb[m];
        largest = std::max(largest, at(f.FWorkP, m));
    }
    const float s = largest > 0 ? 31 / largest : 1.0f;
    f.FLevelHist.fill(0);
    int32_t* levels = f.FWorkC.data();
    for (int32_t m = 0; m < n; ++m) {
        levels[m] = std::clamp(roundToInt(s * at(f.FWorkP, m)), 0, 31);
        ++at(f.FLevelHist, levels[m]);
    }
    return largest;
}

// The products of each interpolated sample with the one `lag` later, scaled so that a
// typical one has magnitude 16 and held to −16..15: real parts into FWorkC, imaginary
// into FWorkD. Answers their count.
int32_t lagProducts(AnalysisFields& f, int32_t n, int32_t lag, float largest) {
    const float* wa = f.FWorkA.data();
    const float* wb = f.FWorkB.data();
    const int32_t q = RobustTopLevel(f.FLevelHist, roundToInt(0.05 * n));
    const float g = largest > 0 ? 16 / (static_cast<float>(q) * largest / 32) : 0.0f;
    const int32_t products = std::max(n - lag, 0);
    int32_t* pre = f.FWorkC.data();
    int32_t* pim = f.FWorkD.data();
    const auto held = [](float v) { return std::clamp(truncToInt(v), -16, 15); };
    for (int32_t m = 0; m < products; ++m) {
        pre[m] = held((wb[m] * wb[m + lag] + wa[m] * wa[m + lag]) * g);
        pim[m] = held((wb[m] * wa[m + lag] - wa[m] * wb[m + lag]) * g);
    }
    return products;
}

// The part's keying states as run durations, by its modulation code: amplitude keying by
// the levels against a quarter of the strong level, two-tone keying by the sign of the
// lag products' imaginary parts, phase keying by their real parts (two positions) or by
// whether they lie in the window around the picture's peak.
void keyingDurations(AnalysisFields& f, const TPartResult& part, int32_t n, int32_t lag,
                     float largest, Durations& durations) {
    if (part.ClassVM == ModulationCode::AmplitudeKeying) {
        const auto h = static_cast<int32_t>(
            std::max_element(f.FLevelHist.begin() + 16, f.FLevelHist.end()) - f.FLevelHist.begin());
        LevelRuns(f.FWorkC.data(), n, (h + 2) / 4, durations);
        return;
    }
    if (part.ClassVM != ModulationCode::PhaseKeying &&
        part.ClassVM != ModulationCode::FrequencyKeying) {
        return;
    }
    const int32_t products = lagProducts(f, n, lag, largest);
    const int32_t* pre = f.FWorkC.data();
    const int32_t* pim = f.FWorkD.data();
    if (part.ClassVM == ModulationCode::FrequencyKeying) {
        LevelRuns(pim, products, 0, durations);
    } else if (part.Positions == 2) {
        PhaseRuns(pre, products, durations);
    } else {
        WindowRuns(pre, pim, products, f.FAcfWork.features.AcfPeakRow,
                   f.FAcfWork.features.AcfPeakCol, durations);
    }
}

} // namespace

void FillSymbolLengths(SymbolLengthTable& table, int32_t k, float rate) {
    const float x = static_cast<float>(k) * rate;
    for (size_t j = 0; j < table.size(); ++j) {
        table[j] = roundToInt(static_cast<double>(x) / kNominalBaud[j]);
    }
}

int32_t Interpolate(const float* in, int32_t n, float* out, int32_t factor) {
    const float* from = in;
    for (int32_t done = 1; done < factor && n > 0; done *= 2) {
        // Back to front, so that an in-place pass reads each input before it is overwritten.
        for (int32_t i = n - 1; i >= 0; --i) {
            const float s = from[i];
            out[2 * i + 1] = 0;
            out[2 * i] = 2 * s;
        }
        const int32_t made = std::max(2 * n - 15, 0);
        for (int32_t m = 0; m < made; ++m) {
            float z = 0;
            for (int32_t t = 0; t < 15; ++t) {
                z += at(HalfBandTaps, t) * out[m + t];
            }
            out[m] = z;
        }
        n = made;
        from = out;
    }
    return n;
}

void LevelRuns(const int32_t* v, int32_t count, int32_t t, Durations& out) {
    out.clear();
    // A value equal to the threshold keeps the state in force.
    const auto stateAt = [&](int32_t k, bool cur) {
        return v[k] > t ? true : v[k] < t ? false : cur;
    };
    const int32_t sync = settledChange(count, true, false, [&](int32_t m) {
        // Before any state is known, a value at the threshold counts as below it.
        return v[m] > t;
    });
    if (sync < 0) {
        return;
    }
    cutRuns(
        count, sync, v[sync + 1] > t,
        [&](int32_t i, bool cur, bool) { return stateAt(i, cur) != cur; },
        [&](int32_t run, bool) { keep(out, run); });
}

void PhaseRuns(const int32_t* re, int32_t count, Durations& out) {
    out.clear();
    const auto positive = [&](int32_t k) { return re[k] >= 0; };
    const int32_t sync = settledChange(count, false, true, positive);
    if (sync < 0) {
        return;
    }
    int32_t negativeRun = -1;
    cutRuns(
        count, sync, false, [&](int32_t i, bool cur, bool) { return positive(i) != cur; },
        [&](int32_t run, bool wasPositive) {
            if (!wasPositive) {
                negativeRun = run;
            } else if (negativeRun >= 0) {
                keep(out, negativeRun + run);
                negativeRun = -1;
            }
        });
}

void WindowRuns(const int32_t* re, const int32_t* im, int32_t count, int32_t peakRow,
                int32_t peakCol, Durations& out) {
    out.clear();
    const int32_t row0 = std::clamp(peakRow - 4, 0, 15);
    const int32_t row1 = std::clamp(peakRow + 5, 0, 15);
    const int32_t col0 = std::clamp(peakCol - 4, 0, 15);
    const int32_t col1 = std::clamp(peakCol + 4, 0, 15);
    const auto inside = [&](int32_t k, bool checking) {
        const int32_t row = (re[k] + 16) / 2;
        const int32_t col = (im[k] + 16) / 2;
        const bool window = row >= row0 && row <= row1 && col >= col0 && col <= col1;
        // While a change is being checked, the middle of the picture counts as inside.
        return window || (checking && row >= 9 && row <= 12 && col >= 6 && col <= 9);
    };
    const int32_t sync =
        settledChange(count, false, true, [&](int32_t m) { return inside(m, false); });
    if (sync < 0) {
        return;
    }
    int32_t outsideRun = -1;
    cutRuns(
        count, sync, false,
        [&](int32_t i, bool cur, bool checking) { return inside(i, checking) != cur; },
        [&](int32_t run, bool wasInside) {
            if (!wasInside) {
                outsideRun = run;
            } else if (outsideRun >= 0) {
                keep(out, outsideRun + run);
                outsideRun = -1;
            }
        });
}

SpeedEstimate SpeedFromDurations(const Durations& measured, const SymbolLengthTable& table,
                                 double kR, DurationKind kind) {
    SpeedEstimate estimate;
    if (!plausibleDurations(measured)) {
        return estimate;
    }
    const Durations list = withDifferences(measured);
    const int32_t b = nominalSymbol(measured, list, table, estimate.mostInBothWindows);
    // The fastest nominal speed is past any keying the measurement can follow.
    if (b < 0 || b == kSymbolLengthCount - 1) {
        return estimate;
    }
    const std::optional<double> period = symbolPeriod(measured, at(table, b), kind);
    if (period) {
        estimate.speed = roundToInt(kR / *period);
    }
    return estimate;
}

void MeasureSpacing(const float* a, const float* b, int32_t n, double x,
                    std::vector<int32_t>& steps, int32_t& shift) {
    if (n < 2) {
        return;
    }
    const auto phase = [&](int32_t m) {
        int32_t phi = a[m] == 0 ? (b[m] >= 0 ? 9000 : -9000)
                                : roundToInt(std::atan2(b[m], a[m]) * 5729.5779513);
        return phi < 0 ? phi + 36000 : phi;
    };
    const int32_t count = n - 1;
    steps.resize(static_cast<size_t>(count));
    int32_t previous = phase(0);
    for (int32_t m = 0; m < count; ++m) {
        const int32_t next = phase(m + 1);
        int32_t d = previous - next;
        d = d > 18000 ? d - 36000 : d < -18000 ? d + 36000 : d;
        at(steps, m) = d;
        previous = next;
    }
    int32_t first = shift;
    bool pairFound = false;
    if (!spacingPass(steps, count, false, x, first, pairFound)) {
        return;
    }
    shift = first;
    int32_t second = 0;
    if (spacingPass(steps, count, true, x, second, pairFound)) {
        shift = truncToInt(static_cast<double>(shift) + second);
    }
}

void PartTLGSpeed(AnalysisFields& f, int32_t source, int32_t start, int32_t length) {
    TPartResult& part = at(f.FParts, f.FPart);
    start = std::clamp(start, 0, f.FTotalSamples);
    length = std::clamp(length, 0, f.FTotalSamples - start);
    // A wide part needs the finer time grid of 8 interpolated samples to each of its own.
    const int32_t k = part.Bandwidth >= 3000 ? 8 : 4;
    FillSymbolLengths(f.SymbolLengths, k, f.sampleRate);
    sizeWork(f, static_cast<size_t>(k) * static_cast<size_t>(length));
    const float* re = (source == 1 ? f.FFiltI.data() : f.FRawI.data()) + start;
    const float* im = (source == 1 ? f.FFiltQ.data() : f.FRawQ.data()) + start;
    Interpolate(re, length, f.FWorkA.data(), k);
    const int32_t n = Interpolate(im, length, f.FWorkB.data(), k);

    const float largest = powerLevels(f, n);
    Durations durations;
    durations.reserve(kMaxDurations);
    keyingDurations(f, part, n, std::max(f.FLag, 0) * k, largest, durations);

    const double kR = static_cast<double>(k) * f.sampleRate;
    const DurationKind kind =
        part.ClassVM == ModulationCode::PhaseKeying ? DurationKind::RunPairs : DurationKind::Runs;
    const SpeedEstimate estimate = SpeedFromDurations(durations, f.SymbolLengths, kR, kind);
    part.Speed = estimate.speed;
    if (estimate.speed == 0) {
        return;
    }
    // Two-phase keying whose durations fit two neighbouring speeds alike was measured on
    // pairs of symbols.
    if (part.ClassVM == ModulationCode::PhaseKeying && part.Positions == 2 &&
        estimate.mostInBothWindows) {
        part.Speed = truncToInt(2.0 * part.Speed);
    }
    if (part.ClassVM == ModulationCode::FrequencyKeying) {
        MeasureSpacing(f.FWorkA.data(), f.FWorkB.data(), n, kR, f.FWorkC, part.MeasuredSpacing);
        part.Shift = part.MeasuredSpacing;
    }
}

} // namespace recognition
