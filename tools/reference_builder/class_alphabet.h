#pragma once

#include "driver/band/band.h"

#include <cstdint>
#include <string>
#include <vector>

// The alphabet of the reference set: the classes an operator meets on the short-wave
// bands, each with the band's signal that stands for it and the parameters the library
// reads beside its models. Slot 4 stays empty: the library reports a short part of
// class 4 as class 16 and a long one of 16 as 4.
namespace reference_builder {

struct ClassDefinition {
    int32_t slot = 0; // the class number, also its "Номер вида передачи по классификатору"
    std::string name; // section and file name
    band::Station signal; // kind and keying; frequency and level are set per job
    int32_t modulation = 0;
    int32_t speed = 0;
    int32_t spacing = 0;
    int32_t positions = 0;
    int32_t bandHz = 0;
    float corrTau = 0;
    // Modulation 0 and 4 are recognised against a reference spectrum too.
    bool hasReferenceSpectrum() const { return modulation == 0 || modulation == 4; }
};

// The classes with models, by slot.
const std::vector<ClassDefinition>& modelClasses();
// "Всего": one past the highest slot.
int32_t classCount();
// The sideband reference "usb4ok": upper-sideband voice, its model window symmetric
// about zero frequency.
const ClassDefinition& sidebandReference();
constexpr int32_t kSidebandStartBin = 22;
constexpr int32_t kSidebandBinCount = 57;

// The classes that dedicated tests recognise without models: distinct numbers from
// "Всего" up, none of them 16 (a class 4 part's short form) and all below 31.
struct BuiltInNumbers {
    int32_t cw = 13;
    int32_t non = 14;
    int32_t am = 15;
    int32_t ssb = 17;
};
constexpr BuiltInNumbers kBuiltIns{};

// The job every set is made and checked at: rate about 11025 samples a second (the band
// tuned where its receivers sample at 11025.705), 1999 ms, a 3000 Hz band.
constexpr int32_t kTunedHz = 8000000;
constexpr int32_t kJobBandHz = 3000;
// The receiver's IF band for a job: a little wider than the job's band.
constexpr int32_t kReceiverIfHz = kJobBandHz + 100;
constexpr int32_t kJobDurationMs = 1999;

} // namespace reference_builder
