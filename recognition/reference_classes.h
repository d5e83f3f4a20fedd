#pragma once

#include "recognition/recognition_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The alphabet of reference classes: up to 32 classes, each a section of the parameter
// file "Par_trn.dat" with a spectrum model and a reference spectrum under "Model", the
// numbers of the four classes that dedicated tests recognise, and the sideband
// reference "usb4ok" with its mirror. Loaded on the host's thread while no analysis
// runs; the analyses only read it.
namespace recognition {

#pragma pack(push, 1)
// "Model\Etl_<name>.esp" as stored: 1608 bytes.
struct TReferenceSpectrum {
    int32_t Reserved;
    int32_t Count;
    float Energy;
    float Values[399];
};
#pragma pack(pop)
static_assert(sizeof(TReferenceSpectrum) == 1608);

struct TTransmissionClass {
    int32_t Number = 0;
    int32_t CosLevels = 0;
    int32_t ELevels = 0;
    int32_t StartBin = 0;
    int32_t BinCount = 0;
    float EMin = 0;
    float EMax = 0;
    float CosMin = 0;
    float CosMax = 0;
    float AMin = 0;
    float AMax = 0;
    float ModelEnergy = 0;
    float CosStep = 0;
    std::array<float, 100> Model{};
    std::array<float, 40> EMinByCos{};
    std::array<float, 40> EMaxByCos{};
    float MatchCosB = 0;
    float MatchOffset = 0;
    float Band = 0;
    float CorrTau = 0;
    int32_t Modulation = 0;
    int32_t Positions = 0;
    int32_t Speed = 0;
    int32_t Spacing = 0;
    TReferenceSpectrum Reference{};
};

struct ReferenceAlphabet {
    int32_t ClassCount = 0;
    std::array<TTransmissionClass, kMaxClasses> Classes{};
    // Bit i: class i has loaded once (it only gains bits), and the built-ins' bits.
    uint32_t LoadedMask = 0;
    int32_t ClassCW = -1;
    int32_t ClassNON = -1;
    int32_t ClassAM = -1;
    int32_t ClassSSB = -1;
    uint32_t SsbBit = 0;
    uint32_t NonBit = 0;
    TTransmissionClass UsbReference;
    TTransmissionClass LsbReference;
};

// Reads "Эталоны передач.ini", "Par_trn.dat" and the model files from `folder` into the
// alphabet and fills `names` (when not null) with the classes this load found. A class
// whose section or files are malformed keeps its earlier record, gets no name and no new
// mask bit. Answers a line for the operator for each class that could not be loaded and for
// each of the two INI files that could not be read, naming it and why: a damaged set
// otherwise only shows as signals that are never recognised.
std::vector<std::string> LoadTransmissionAlphabet(ReferenceAlphabet& alphabet,
                                                  const std::filesystem::path& folder,
                                                  TClassNameList* names);

// The lower-sideband reference: the upper one's model turned end for end within its window.
TTransmissionClass MirroredSideband(const TTransmissionClass& usb);

// The bit of a class number in a mask: the number modulo 32, so -1 gives bit 31.
constexpr uint32_t classBit(int32_t number) {
    return uint32_t{1} << (static_cast<uint32_t>(number) & 31u);
}

} // namespace recognition
