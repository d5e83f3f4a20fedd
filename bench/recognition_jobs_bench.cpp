// The recognition library's analysis of one 1999 ms job per path (noise, carrier, Morse,
// AM, sideband voice, a keyed class of the reference set, a wide-band signal no class
// names), on the bench's own thread with the installed reference set, against the
// baseline of the same run: one plain pass of the two-pass 129-tap filter over the same
// job's samples. Each run reports the real-time factor and the heap blocks a job takes;
// the keyed class is also analysed on two threads at once, as two channels do.
#include "bench/allocation_counter.h"
#include "bench/rate_reporter.h"
#include "recognition/filter_table.h"
#include "recognition/job_analysis.h"
#include "recognition/modulation_codes.h"
#include "recognition/reference_classes.h"
#include "recognition/self_wnd.h"
#include "recognition/signal_conditioning.h"

#include "driver/band/band.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kTunedHz = 8000000;
constexpr int32_t kBandHz = 3000;
constexpr int32_t kDurationMs = 1999;
constexpr double kStationDb = 70;
constexpr double kSnrDb = 30; // over the noise in the job's band
constexpr int32_t kCall = 1024;

struct Path {
    band::Station station;
    // Whether a result is the one this path is meant to reach.
    bool (*reached)(const recognition::TRecognResult&, const recognition::ReferenceAlphabet&);
};

band::Station stationOf(band::StationKind kind) {
    band::Station s;
    s.kind = kind;
    return s;
}

bool noClassNamed(const recognition::TRecognResult& r) {
    return r.ClassVP < 0 || r.ClassVP > 31;
}

const std::map<std::string, Path>& paths() {
    static const std::map<std::string, Path> all = [] {
        std::map<std::string, Path> p;
        band::Station noise = stationOf(band::StationKind::Carrier);
        noise.levelDb = -100;
        p["noise"] = {noise, [](const auto& r, const auto&) {
                          return r.ClassVM == recognition::ModulationCode::Unusable;
                      }};
        p["carrier"] = {stationOf(band::StationKind::Carrier),
                        [](const auto& r, const auto& a) { return r.ClassVP == a.ClassNON; }};
        band::Station morse = stationOf(band::StationKind::Morse);
        morse.speed = 20;
        morse.text = "CQ CQ DE R3XYZ R3XYZ PSE K";
        p["morse"] = {morse, [](const auto& r, const auto& a) { return r.ClassVP == a.ClassCW; }};
        p["am"] = {stationOf(band::StationKind::Am),
                   [](const auto& r, const auto& a) { return r.ClassVP == a.ClassAM; }};
        p["sideband_voice"] = {
            stationOf(band::StationKind::UsbVoice),
            [](const auto& r, const auto& a) { return r.ClassVP == a.ClassSSB; }};
        band::Station teletype = stationOf(band::StationKind::Fsk);
        teletype.speed = 50;
        teletype.shiftHz = 170;
        teletype.text = "RYRYRY CQ CQ DE R7TTY THE QUICK BROWN FOX 0123456789 K";
        p["keyed_class"] = {teletype, [](const auto& r, const auto&) { return r.ClassVP >= 0; }};
        band::Station wide = stationOf(band::StationKind::Psk);
        wide.pskOrder = 4;
        wide.speed = 1800;
        wide.rolloff = 0.35;
        p["unknown_wide_band"] = {wide, [](const auto& r, const auto&) { return noClassNamed(r); }};
        return p;
    }();
    return all;
}

float jobRate() {
    return static_cast<float>(band::sampleRateAt(kTunedHz));
}

// A job's samples as the thread keeps them, with the running power figures it gathers
// while the host feeds them a call at a time.
struct JobInput {
    std::vector<float> i;
    std::vector<float> q;
    std::vector<float> power;
    float energy = 0;
    float powerSum = 0;
    int32_t blockCount = 0;
};

JobInput jobInput(const band::Station& station) {
    band::Station s = station;
    s.frequencyHz = kTunedHz;
    // The noise path's station stays far below the floor.
    s.levelDb = s.levelDb < 0 ? s.levelDb : kStationDb;
    band::Scene scene;
    scene.seed = 5;
    scene.noiseFloorDb = kStationDb - kSnrDb - 10.0 * std::log10(kBandHz / 1000.0);
    scene.stations = {s};
    band::BandSampler sampler(scene);
    band::ReceiverShape shape;
    shape.tunedHz = kTunedHz;
    shape.bandIfHz = kBandHz + 100;
    const auto count = static_cast<size_t>(jobRate() * kDurationMs / 1000.0f);
    JobInput job;
    std::array<::TIQ, kCall> block;
    while (job.i.size() < count) {
        sampler.nextBlock(shape, block);
        for (const ::TIQ& x : block) {
            job.i.push_back(static_cast<float>(x.Re));
            job.q.push_back(static_cast<float>(x.Im));
        }
    }
    job.i.resize(count);
    job.q.resize(count);
    float last = 0;
    float callSum = 0;
    for (size_t k = 0; k < count; ++k) {
        last = 0.975f * last + 0.025f * (job.i[k] * job.i[k] + job.q[k] * job.q[k]);
        job.power.push_back(last);
        job.energy = std::max(job.energy, last);
        callSum += last;
        if ((k + 1) % kCall == 0 || k + 1 == count) {
            job.powerSum += callSum / static_cast<float>(k % kCall + 1);
            callSum = 0;
            ++job.blockCount;
        }
    }
    return job;
}

// What every analysis shares: the reference set and the service window's engines.
struct Shared {
    recognition::ReferenceAlphabet alphabet;
    std::unique_ptr<recognition::TFormServ> service;
    std::map<std::string, JobInput> jobs;
};

Shared* shared = nullptr;

// The analysis works in place on its own copy of the job, as on the thread's buffers.
class Analysis {
public:
    explicit Analysis(const JobInput& input) : input_(input) {
        task_.Frequency = kTunedHz;
        task_.Band = kBandHz;
        task_.Duration = kDurationMs;
        task_.SampleRate = jobRate();
        task_.MinLevel = 10;
        task_.ClassMask = -1;
        task_.Options = -1;
    }

    const recognition::TRecognResult& run() {
        i_ = input_.i;
        q_ = input_.q;
        power_ = input_.power;
        result_ = recognition::TRecognResult{};
        result_.Frequency = kTunedHz;
        result_.ClassVP = recognition::kClassUndecided;
        result_.ClassVM = recognition::ModulationCode::Undecided;
        result_.Score = 99;
        recognition::TFormServ& s = *shared->service;
        recognition::AnalyseJob(recognition::JobSamples{task_, jobRate(), i_, q_, power_,
                                                        input_.energy, input_.powerSum,
                                                        input_.blockCount},
                                result_, {s.EJFFT256, s.EJFFT1024, s.EJFFT128}, shared->alphabet);
        return result_;
    }

private:
    const JobInput& input_;
    recognition::TRecognTask task_{};
    recognition::TRecognResult result_{};
    std::vector<float> i_, q_, power_;
};

void reportJobCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDurationMs / 1000.0,
                           benchmark::Counter::kIsRate);
}

void job(benchmark::State& state, const std::string& name) {
    Analysis analysis(shared->jobs.at(name));
    const bench::AllocationScope allocations;
    const recognition::TRecognResult& first = analysis.run();
    const uint64_t taken = allocations.taken();
    if (!paths().at(name).reached(first, shared->alphabet)) {
        state.SkipWithError(("the job took another path: class " + std::to_string(first.ClassVP) +
                             ", modulation " + std::to_string(first.ClassVM))
                                .c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis.run().ClassVM);
    }
    reportJobCounters(state);
    state.counters["heap_blocks"] = static_cast<double>(taken);
}

// The baseline: a 129-tap filter of the table (each costs the same) in its two passes over
// a copy of the job's samples.
void filterPass(benchmark::State& state, const std::string& name) {
    const JobInput& input = shared->jobs.at(name);
    const recognition::LowPassFilter* filter = nullptr;
    for (const recognition::LowPassFilter& f : recognition::filterTable()) {
        if (f.taps.size() == 129) {
            filter = &f;
            break;
        }
    }
    std::vector<float> i, q;
    for (auto _ : state) {
        i = input.i;
        q = input.q;
        auto count = static_cast<int32_t>(i.size());
        recognition::FirTwoPass(*filter, i.data(), q.data(), count);
        benchmark::DoNotOptimize(i[0]);
    }
    state.SetItemsProcessed(state.iterations());
}

// Channels analysing at once, each its own job: jobs per second of all of them.
void channels(benchmark::State& state) {
    Analysis analysis(shared->jobs.at("keyed_class"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis.run().ClassVM);
    }
    reportJobCounters(state);
}

void registerRuns() {
    for (const auto& [name, path] : paths()) {
        benchmark::RegisterBenchmark(("job/" + name).c_str(), job, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("filter/" + name).c_str(), filterPass, name)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [label, threads] : {std::pair{"one", 1}, std::pair{"two", 2}}) {
        benchmark::RegisterBenchmark((std::string("channels/") + label).c_str(), channels)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Threads(threads);
    }
}

} // namespace

int main(int argc, char** argv) {
    Shared context;
    recognition::TClassNameList names{};
    recognition::LoadTransmissionAlphabet(context.alphabet, INSTALLED_REFERENCE_SET, &names);
    context.service = std::make_unique<recognition::TFormServ>([](int32_t) {});
    for (const auto& [name, path] : paths()) {
        context.jobs[name] = jobInput(path.station);
    }
    shared = &context;
    registerRuns();
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printRatios(
            std::cout, "A job against one pass of the two-pass 129-tap filter over its samples:",
            [](const std::string& run) {
                return run.rfind("job/", 0) == 0 ? "filter/" + run.substr(4) : std::string();
            });
        reporter.printAgainst(std::cout, "two channels against one (jobs a second)", "channels/two",
                              "channels/one");
    });
}
