#pragma once

#include <cstdint>

#include "common/receiver_records.h"
#include "driver/sim/command_checker.h"

// Everything a receiver keeps that a command sets and no reply needs a model for:
// the 19 values of its state reply, the settings the state does not report, and
// the decoder's parameters.
namespace plnsim {

struct ReceiverSettings {
    TPlrM1State state{};
    int32_t cmd20 = 10;
    int32_t cmd26 = 0;
    int32_t cmd27 = 0;
    int32_t cmd28 = 0;
    int32_t cwConditioner = 0;
    int32_t cmd37 = 0;
    TDecodParams decoder{}; // Regim 0: the decoder is off

    bool decoderOn() const { return decoder.Regim != 0; }
};

// A receiver after power-on: every state value inside what the workstation
// accepts, tuned to the middle of the short-wave band, automatic gain control on.
ReceiverSettings defaultSettings();

// Stores the value of a setting command (F, E, L, ..., z, !, O); false when the
// command is not a setting.
bool applySetting(ReceiverSettings& settings, const CommandFrame& command);

} // namespace plnsim
