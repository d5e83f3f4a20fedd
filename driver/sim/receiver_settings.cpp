/*
 * Maps each setting command's letter to the value it sets and stores that value. applySetting
 * tries the decoder command 'O' first, then the letters reported in the state reply, then the ones
 * the state does not report; a letter in none of them is not a setting. defaultSettings gives the
 * values a receiver holds after power-on.
 */
#include "driver/sim/receiver_settings.h"

#include <algorithm>

namespace plnsim {

namespace {

// Returns the field of the state record that a letter sets, or null when the letter sets none.
// Letters are case-sensitive, so 'E' and 'e' set different fields.
int32_t* stateValue(TPlrM1State& s, char letter) {
    switch (letter) {
    case 'F':
        return &s.Frequency;
    case 'E':
        return &s.RegimDemod;
    case 'L':
        return &s.BeatTone;
    case 'T':
        return &s.Stlg;
    case 'G':
        return &s.Vtlg;
    case 'H':
        return &s.BandIF;
    case 'R':
        return &s.BandLF;
    case 'S':
        return &s.Cmd9;
    case 'X':
        return &s.ThrAGC;
    case 'J':
        return &s.AGC;
    case 'B':
        return &s.AttHF;
    case 'C':
        return &s.AttIF;
    case 'D':
        return &s.AmplLF;
    case 'U':
        return &s.RefGen;
    case 'I':
        return &s.Input;
    case 'e':
        return &s.ShiftSB;
    case 'i':
        return &s.Squelch;
    case 'v':
        return &s.SquelchThr;
    case 'w':
        return &s.SquelchTime;
    default:
        return nullptr;
    }
}

// Returns the same kind of pointer for the settings the state reply does not carry, or null.
int32_t* otherValue(ReceiverSettings& s, char letter) {
    switch (letter) {
    case 'o':
        return &s.cmd20;
    case 'K':
        return &s.cmd26;
    case 'M':
        return &s.cmd27;
    case 'N':
        return &s.cmd28;
    case 'z':
        return &s.cwConditioner;
    case '!':
        return &s.cmd37;
    default:
        return nullptr;
    }
}

} // namespace

ReceiverSettings defaultSettings() {
    ReceiverSettings settings;
    settings.state = TPlrM1State{
        .Frequency = 10000000,
        .RegimDemod = 1,
        .BeatTone = 800,
        .Stlg = 0,
        .Vtlg = 0,
        .BandIF = 3100,
        .BandLF = 1,
        .Cmd9 = 0,
        .ThrAGC = 0,
        .AGC = 1,
        .AttHF = 0,
        .AttIF = 0,
        .AmplLF = 0,
        .RefGen = 0,
        .Input = 0,
        .ShiftSB = 0,
        .Squelch = 0,
        .SquelchThr = 0,
        .SquelchTime = 1,
    };
    return settings;
}

bool applySetting(ReceiverSettings& settings, const CommandFrame& command) {
    if (command.letter == 'O') {
        const auto& v = command.values;
        // The seven values of an 'O' command fill the decoder parameters in order, so the command
        // must carry at least seven values.
        settings.decoder = TDecodParams{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        return true;
    }
    // The two letter tables share no letter, so trying the state first does not shadow any other
    // setting.
    if (int32_t* value = stateValue(settings.state, command.letter)) {
        // A squelch time of 0 is held as the shortest the receiver has.
        *value = command.letter == 'w' ? std::max(command.value(), 1) : command.value();
        return true;
    }
    if (int32_t* value = otherValue(settings, command.letter)) {
        *value = command.value();
        return true;
    }
    // Nothing is changed when the command is not a setting.
    return false;
}

} // namespace plnsim
