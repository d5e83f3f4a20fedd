#pragma once

#include "recognition/recognition_records.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

// What the host prints for each result.
namespace recognition_host {

// The class names: those the library listed, and the four classes that dedicated tests
// recognise, named from the alphabet file (the library lists only classes with models).
class ClassNames {
public:
    ClassNames(const recognition::TClassNameList& listed, const std::filesystem::path& alphabet);
    std::string name(int32_t classNumber) const;

private:
    std::array<std::string, recognition::kMaxClasses> names_;
};

// "channel 0 tag 1: class -, modulation 253 (undecided), speed 0, shift 0, level 0 dB,
// score 99".
std::string resultLine(const recognition::TRecognResult& result, const ClassNames& names);

} // namespace recognition_host
