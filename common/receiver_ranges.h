#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/receiver_records.h"

// The ranges that the library checks in the receivers' replies before it passes a
// value on, and the tuning range that the workstation keeps to as well. The reply
// parser, the receiver simulator, the workstation and the tests read them here, so
// that what a receiver may report is written down once.
namespace plrm1 {

struct ValueRange {
    int32_t min;
    int32_t max;

    constexpr bool contains(int32_t value) const { return min <= value && value <= max; }
    // The value, or the nearer end when it lies outside; taken in 64 bits so that a sum
    // past either end of the 32-bit range limits too.
    constexpr int32_t clamped(int64_t value) const {
        return static_cast<int32_t>(std::clamp<int64_t>(value, min, max));
    }
};

// The receivers' tuning range, Hz: what a receiver is told and reports, and what the
// workstation lets an operator tune, scan or record.
inline constexpr ValueRange kFrequencyRange{1000000, 30000000};

// What the workstation sends a receiver of each setting: the binding limits every value
// to these before the library sees it, and the channels, the windows and the receiver
// simulator keep to the same limits.
struct SettingLimits {
    ValueRange regimDemod;   // AM, CW, USB, LSB; the binding adds 90
    ValueRange regimDemodEx; // the decoder's extended modes
    ValueRange beatTone;     // Hz
    ValueRange stlg;         // telegraph shift, Hz
    ValueRange vtlg;         // telegraph speed, Bd
    ValueRange bandIF;       // Hz
    ValueRange bandLF;
    ValueRange thrAGC;
    ValueRange agc;    // the time constants 0 to 4, 5 off
    ValueRange attHF;  // dB
    ValueRange attIF;  // dB
    ValueRange amplLF; // dB
    ValueRange refGen;
    ValueRange input;
    ValueRange shiftSB; // Hz
    ValueRange squelchThr;
    ValueRange squelchTime;
};

inline constexpr SettingLimits kSettingLimits{
    .regimDemod = {0, 3},
    .regimDemodEx = {0, 99},
    .beatTone = {-3000, 3000},
    .stlg = {0, 9999},
    .vtlg = {0, 9999},
    .bandIF = {32, 12000},
    .bandLF = {0, 2},
    .thrAGC = {0, 20},
    .agc = {0, 6},
    .attHF = {0, 45},
    .attIF = {0, 119},
    .amplLF = {0, 40},
    .refGen = {0, 3},
    .input = {0, 6},
    .shiftSB = {1000, 3500},
    .squelchThr = {-9, 99},
    .squelchTime = {1, 50},
};

// One field of a record reported by address; its index in the table is the field
// number that EV_ERROR reports.
template <typename Record>
struct FieldRange {
    std::string_view name;
    int32_t Record::*member;
    ValueRange range;
};

inline constexpr std::array<FieldRange<TPlrM1State>, 19> kStateFields{{
    {"Frequency", &TPlrM1State::Frequency, kFrequencyRange},
    {"RegimDemod", &TPlrM1State::RegimDemod, {0, 99}},
    {"BeatTone", &TPlrM1State::BeatTone, kSettingLimits.beatTone},
    {"Stlg", &TPlrM1State::Stlg, {0, 9999}},
    {"Vtlg", &TPlrM1State::Vtlg, {0, 9999}},
    {"BandIF", &TPlrM1State::BandIF, kSettingLimits.bandIF},
    {"BandLF", &TPlrM1State::BandLF, {0, 2}},
    {"Cmd9", &TPlrM1State::Cmd9, {0, 1}},
    {"ThrAGC", &TPlrM1State::ThrAGC, {-20, 20}},
    {"AGC", &TPlrM1State::AGC, {0, 6}},
    {"AttHF", &TPlrM1State::AttHF, kSettingLimits.attHF},
    {"AttIF", &TPlrM1State::AttIF, {0, 139}},
    {"AmplLF", &TPlrM1State::AmplLF, {0, 40}},
    {"RefGen", &TPlrM1State::RefGen, {0, 3}},
    {"Input", &TPlrM1State::Input, {0, 6}},
    {"ShiftSB", &TPlrM1State::ShiftSB, {0, 4000}},
    {"Squelch", &TPlrM1State::Squelch, {0, 1}},
    {"SquelchThr", &TPlrM1State::SquelchThr, {-9, 99}},
    // Stricter than the 0 that command SquelchTime accepts: a receiver that
    // reports 0 here is reporting nonsense.
    {"SquelchTime", &TPlrM1State::SquelchTime, {1, 50}},
}};

inline constexpr std::array<FieldRange<TPlrM1StopScan>, 9> kStopScanFields{{
    {"Reason", &TPlrM1StopScan::Reason, {0, 1}},
    {"Level", &TPlrM1StopScan::Level, {0, 99}},
    {"nNum", &TPlrM1StopScan::nNum, {0, 99}},
    {"Freq", &TPlrM1StopScan::Freq, kFrequencyRange},
    {"Band", &TPlrM1StopScan::Band, kSettingLimits.bandIF},
    {"AttHF", &TPlrM1StopScan::AttHF, kSettingLimits.attHF},
    {"AttIF", &TPlrM1StopScan::AttIF, {0, 139}},
    {"AttLF", &TPlrM1StopScan::AttLF, {0, 40}},
    {"Thr", &TPlrM1StopScan::Thr, {0, 99}},
}};

// The replies that carry one value, with the event that passes it on.
inline constexpr ValueRange kFrequencyReplyRange = kFrequencyRange; // EV_FREQUENCY
inline constexpr ValueRange kAgcLevelReplyRange{-29, 120};          // EV_AGC_LEVEL
inline constexpr ValueRange kDistortionReplyRange{0, 999};          // EV_DISTORTION
inline constexpr ValueRange kDecodCountRange{0, 8};                 // TDecodData.Count
// The attenuation that announces a data block, kept as TPlrM1Data.AttIF; narrower
// than the 139 that a state reply may carry.
inline constexpr ValueRange kDataAttIFRange{0, 120};

// The replies are checked in field order and the first failure is the one reported.
template <typename Record, std::size_t N>
constexpr std::optional<int32_t>
firstFieldOutOfRange(const Record& record, const std::array<FieldRange<Record>, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!fields[i].range.contains(record.*fields[i].member)) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

// Field number i must be the record's i-th 32-bit value, as the reply lays it out.
template <typename Record, std::size_t N>
consteval bool fieldsFollowRecordOrder(const std::array<FieldRange<Record>, N>& fields) {
    if (sizeof(Record) != N * sizeof(int32_t)) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        Record record{};
        record.*fields[i].member = 1;
        if (std::bit_cast<std::array<int32_t, N>>(record)[i] != 1) {
            return false;
        }
    }
    return true;
}

static_assert(fieldsFollowRecordOrder(kStateFields));
static_assert(fieldsFollowRecordOrder(kStopScanFields));

} // namespace plrm1
