/*
 * Holds the compile-time table of command frame layouts that the simulated receiver understands,
 * and finds a layout by its letter with a linear search. Most one-value commands take their name
 * and range from the state field table by index, so the values they accept follow what the state
 * reply can report. The multi-field record commands carry no range at all.
 */
#include "driver/sim/command_layouts.h"

#include <algorithm>

namespace plnsim {

namespace {

using plrm1::kStateFields;
using plrm1::ValueRange;

// Every one-value command is a single field named after the command itself, unsigned unless asked.
constexpr CommandLayout single(char letter, std::string_view name, uint8_t width,
                               ValueRange accepted, bool isSigned = false) {
    return {letter, name, 1, {{{name, width, isSigned}}}, accepted};
}

// A state setting takes what the state reply may report, so a state reply is
// always one the workstation accepts.
constexpr CommandLayout setting(char letter, size_t stateField, uint8_t width,
                                bool isSigned = false) {
    // stateField indexes kStateFields, so each letter below is tied to a state field by position;
    // reordering that table moves names and ranges between letters.
    return single(letter, kStateFields[stateField].name, width, kStateFields[stateField].range,
                  isSigned);
}

// "0" is the whole field of the commands that carry no value.
constexpr ValueRange kNoValue{0, 0};

// Each entry fixes the frame's length. setting('L', 2, 4, true) puts a sign at byte 2, digits at
// bytes 3 to 6 and the end mark at byte 7, while 'Z', with no fields, has its end mark at byte 2.
// If a letter appeared twice, only its first entry would ever be found.
constexpr std::array kLayouts{
    setting('F', 0, 8),
    setting('E', 1, 2),
    setting('L', 2, 4, true),
    setting('T', 3, 4),
    setting('G', 4, 4),
    setting('H', 5, 5),
    setting('R', 6, 1),
    setting('S', 7, 1),
    setting('X', 8, 2, true),
    setting('J', 9, 1),
    setting('B', 10, 2),
    setting('C', 11, 3),
    setting('D', 12, 2),
    setting('U', 13, 1),
    setting('I', 14, 1),
    single('Y', "GetStateRpu", 1, kNoValue),
    single('r', "SelfTest", 1, kNoValue),
    setting('e', 15, 4),
    single('o', "Cmd20", 4, {10, 5000}),
    setting('i', 16, 1),
    setting('v', 17, 2, true),
    // The receiver takes a squelch time of 0 and holds it as its shortest, 1.
    single('w', "SquelchTime", 2, {0, 50}),
    single('s', "Start", 1, {0, 2}),
    single('d', "Cmd25", 1, kNoValue),
    single('K', "Cmd26", 5, {0, 11000}),
    single('M', "Cmd27", 5, {0, 5500}),
    single('N', "Cmd28", 4, {0, 4000}),
    CommandLayout{'Q',
                  "AddScanChannel",
                  8,
                  {{{"nIndex", 2},
                    {"Freq", 8},
                    {"Band", 5},
                    {"AttHF", 2},
                    {"AmplIF", 3},
                    {"AmplLF", 2},
                    {"TimeStop", 4},
                    {"ThrFind", 2}}},
                  std::nullopt},
    CommandLayout{'V',
                  "AddScanRange",
                  5,
                  {{{"FreqB", 8}, {"FreqE", 8}, {"Step", 8}, {"TimeStop", 4}, {"ThrFind", 2}}},
                  std::nullopt},
    CommandLayout{'W',
                  "StartScanning",
                  5,
                  {{{"By", 1}, {"ChanB", 2}, {"ChanE", 2}, {"Down", 1}, {"Find", 1}}},
                  std::nullopt},
    CommandLayout{'Z', "StopScanning", 0, {}, std::nullopt},
    single('f', "ContinueScanning", 1, {0, 1}),
    CommandLayout{'O',
                  "DecodParams",
                  7,
                  {{{"Regim", 1},
                    {"SizeSign", 1},
                    {"TypeWork", 1},
                    {"Code", 1},
                    {"Control", 1},
                    {"InPC", 1},
                    {"Alphabet", 1}}},
                  std::nullopt},
    single('z', "CWSignalConditioner", 1, {0, 3}),
    single('!', "Cmd37", 1, {0, 9}),
};

} // namespace

std::span<const CommandLayout> commandLayouts() {
    return kLayouts;
}

// Returns the first layout with this letter, or null when no entry has it.
const CommandLayout* findCommandLayout(char letter) {
    const auto* found =
        std::find_if(kLayouts.begin(), kLayouts.end(),
                     [letter](const CommandLayout& c) { return c.letter == letter; });
    return found == kLayouts.end() ? nullptr : &*found;
}

} // namespace plnsim
