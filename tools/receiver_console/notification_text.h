#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/receiver_records.h"

// What a WM_PLRM1 notification says, as one line of text after its event name.
// Records handed over by address are read during the call only, as the library
// allows: their slots are refilled later.
namespace console {

// The value or record of one notification; for EV_STATE, EV_DECOD, EV_SELF_TEST and
// EV_STOP_SCAN lParam is the record's address and must be valid. Data blocks are
// counted, not described (data_rate.h).
std::string describeNotification(int32_t event, intptr_t lParam);

std::string describeError(intptr_t lParam);
std::string describeState(const TPlrM1State& state);
std::string describeStopScan(const TPlrM1StopScan& stop);
std::string describeDecod(const TDecodData& decod);
// The text up to its first NUL, at most the 62 characters and NUL that the
// library keeps.
std::string describeSelfTest(const char* text);

// Code page 1251 bytes as quoted UTF-8, control characters as \xHH.
std::string quotedCp1251(std::string_view bytes);

} // namespace console
