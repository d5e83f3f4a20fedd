#pragma once

#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"
#include "recognition/tests/analysis_fixture.h"

#include <memory>

// Reference classes made from band signals themselves, for tests that need a class the
// class path accepts or a sideband pair the speech test matches.
namespace recognition::testing {

constexpr int32_t kModelShift = 2; // bins between the model's start and the part's band

// The band's 50 Bd teletype with 170 Hz shift.
inline BandSignal teletype50Bd(int32_t offsetHz = 0) {
    band::Station s = station(band::StationKind::Fsk);
    s.speed = 50;
    s.shiftHz = 170;
    s.text = "RYRY THE QUICK BROWN FOX 0123456789";
    return bandSignal(s, offsetHz, 22039);
}

// A part of a band signal with its normalised spectrum, as the class path gets it.
struct PartBench {
    explicit PartBench(const BandSignal& s, int32_t classMask = -1)
        : job(std::make_unique<JobFixture>(s.i, s.q)) {
        job->task().ClassMask = classMask;
        AnalysisFields& f = fields();
        DetectFading(f);
        f.FPart = 0;
        f.FPartCount = 1;
        f.FPartStart[0] = 0;
        f.FPartEnd[0] = f.FTotalSamples - 1;
        f.FParts[0] = TPartResult{};
        f.FParts[0].Frequency = f.FTask.Frequency;
        f.FParts[0].ClassVP = kClassUndecided;
        f.FParts[0].ClassVM = ModulationCode::Undecided;
        GetPartialNormSp(f, 0, f.FTotalSamples / 256);
    }
    AnalysisFields& fields() { return job->fields(); }
    TPartResult& part() { return fields().FParts[0]; }

    std::unique_ptr<JobFixture> job;
};

// A class made from the part itself: its model is the part's spectrum placed `shift` bins
// up, its reference the spectrum the spectrum test will measure, its region everything.
inline TTransmissionClass trainedClass(const BandSignal& s, int32_t number,
                                       int32_t shift = kModelShift) {
    PartBench bench(s);
    AnalysisFields& f = bench.fields();
    TTransmissionClass c;
    c.Number = number;
    c.StartBin = f.FBandLo + shift;
    c.BinCount = f.FBandHi - f.FBandLo + 1 - shift;
    for (int32_t j = 0; j < c.BinCount; ++j) {
        c.Model[static_cast<size_t>(c.StartBin + j)] =
            f.FNormSpec[static_cast<size_t>(f.FBandLo + j)];
        c.ModelEnergy += c.Model[static_cast<size_t>(c.StartBin + j)] *
                         c.Model[static_cast<size_t>(c.StartBin + j)];
    }
    c.EMin = 0;
    c.EMax = 100;
    c.CosMin = 0;
    c.CosMax = 1.01f;
    c.CosLevels = 1;
    c.CosStep = c.CosMax - c.CosMin;
    c.EMinByCos[0] = c.EMinByCos[1] = 0;
    c.EMaxByCos[0] = c.EMaxByCos[1] = 100;
    c.Band = 3000;
    c.CorrTau = 0.5f;
    c.Modulation = ModulationCode::Carrier;

    f.FParts[0].Bandwidth = c.Band;
    f.FFreqShift = -static_cast<float>(shift) * kRate / 256;
    int32_t length = f.FTotalSamples;
    PartEqualizer(f, 1, 0, length);
    PartFilter(f, 1, 0, length);
    WideSpectrum spectrum{};
    AverageSpectrum1024(bench.job->fft1024(), f.FFiltI.data(), f.FFiltQ.data(), spectrum, length);
    c.Reference.Count = 399;
    for (size_t k = 0; k < 399; ++k) {
        c.Reference.Values[k] = spectrum[k];
        c.Reference.Energy += spectrum[k] * spectrum[k];
    }
    return c;
}

// Sideband references made from an upper-sideband job of the band, the lower one its
// mirror about the model's middle (start 22 and 57 bins: the middle is bin 50).
inline ReferenceAlphabet sidebandClasses() {
    ReferenceAlphabet a = builtInClasses();
    PartBench bench(bandSignal(station(band::StationKind::UsbVoice), 0, kJobSamples, -20));
    const AnalysisFields& f = bench.fields();
    TTransmissionClass& usb = a.UsbReference;
    usb.StartBin = 22;
    usb.BinCount = 57;
    for (int32_t k = 22; k < 22 + 57; ++k) {
        usb.Model[static_cast<size_t>(k)] = f.FNormSpec[static_cast<size_t>(k)];
        usb.ModelEnergy += usb.Model[static_cast<size_t>(k)] * usb.Model[static_cast<size_t>(k)];
    }
    usb.EMax = 100;
    usb.CosMin = 0.5f;
    usb.CosMax = 1.01f;
    usb.CosLevels = 1;
    usb.CosStep = 0.51f;
    usb.EMaxByCos[0] = usb.EMaxByCos[1] = 100;
    a.LsbReference = usb;
    a.LsbReference.Model.fill(0);
    for (int32_t k = 22; k < 22 + 57; ++k) {
        a.LsbReference.Model[static_cast<size_t>(100 - k)] = usb.Model[static_cast<size_t>(k)];
    }
    return a;
}

} // namespace recognition::testing
