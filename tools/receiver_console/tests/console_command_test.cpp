/*
 * Tests parseCommand on the lines an operator types. Named commands and raw cmd codes must become
 * the right control calls, with parameter blocks of exactly the record's size. Console actions get
 * their own kinds. Malformed lines come back as errors that carry the usage hint and no calls. The
 * last test checks that helpText lists every command, with its description in one column.
 */
#include "tools/receiver_console/console_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/receiver_codes.h"

namespace {

using console::ConsoleCommand;
using console::parseCommand;

// One expected control call, compared against the call's block read as 32-bit integers.
struct Expected {
    int32_t command;
    std::vector<int32_t> values; // the parameter block as 32-bit values
};

// An empty block gives an empty vector without calling memcpy.
std::vector<int32_t> valuesOf(const console::ControlCall& call) {
    std::vector<int32_t> values(call.param.size() / sizeof(int32_t));
    if (!values.empty()) {
        std::memcpy(values.data(), call.param.data(), call.param.size());
    }
    return values;
}

// A typed line and every call it should produce, in order; a scan range line produces two calls.
struct ControlCase {
    const char* line;
    std::vector<Expected> calls;
};

TEST(ConsoleCommand, NamedCommandsBecomeTheirCallsAndParameterBlocks) {
    using namespace RpuCommand;
    // Defaults fill whatever the line leaves out. chan with only an index and a frequency gets
    // 3100 0 0 20 1000 30. scan list sets Find to 1 unless told otherwise. scan range sends
    // AddScanRange with 200 30, then StartScanning with By set to 1. decod spreads its seven
    // digits one per value.
    const ControlCase cases[] = {
        {"tune 14250000", {{Frequency, {14250000}}}},
        {"  mode\t93 ", {{RegimDemod, {93}}}},
        {"band 3100", {{BandIF, {3100}}}},
        {"att 40", {{AttIF, {40}}}},
        {"hf 45", {{AttHF, {45}}}},
        {"agc 0", {{AGC, {0}}}},
        // Ranges are the library's to check: the operator sees its OutOfRange.
        {"att 500", {{AttIF, {500}}}},
        {"tune -1", {{Frequency, {-1}}}},
        {"start", {{Start, {1}}}},
        {"start 2", {{Start, {2}}}},
        {"stop", {{Start, {0}}}},
        {"state", {{GetStateRpu, {}}}},
        {"selftest", {{Cmd18, {}}}},
        {"scanstop", {{StopScanning, {}}}},
        {"decod 1020304", {{DecodParams, {1, 0, 2, 0, 3, 0, 4}}}},
        {"chan 5 7050000", {{AddScanChannel, {5, 7050000, 3100, 0, 0, 20, 1000, 30}}}},
        {"chan 5 7050000 500 3 10 12 200 40",
         {{AddScanChannel, {5, 7050000, 500, 3, 10, 12, 200, 40}}}},
        // The record's order: By, Down, Find, ChanB, ChanE.
        {"scan list 3 12", {{StartScanning, {0, 0, 1, 3, 12}}}},
        {"scan list 3 12 1 0", {{StartScanning, {0, 1, 0, 3, 12}}}},
        {"scan range 7000000 7100000 5000",
         {{AddScanRange, {7000000, 7100000, 5000, 200, 30}}, {StartScanning, {1, 0, 1, 0, 0}}}},
        {"scan range 7000000 7100000 5000 50 20",
         {{AddScanRange, {7000000, 7100000, 5000, 50, 20}}, {StartScanning, {1, 0, 1, 0, 0}}}},
        {"scan continue", {{ContinueScanning, {0}}}},
        {"scan continue 1", {{ContinueScanning, {1}}}},
        {"cmd 13 40", {{AttIF, {40}}}},
        {"cmd 17", {{GetStateRpu, {}}}},
        {"cmd 137 3", {{SetWantedMask, {3}}}},
        {"cmd 40", {{40, {}}}},
        {"cmd 30 1 2 3 4 5", {{AddScanRange, {1, 2, 3, 4, 5}}}},
        // GetMasks gets a block for the library to fill.
        {"masks", {{GetMasks, {0, 0, 0}}}},
        {"cmd 138", {{GetMasks, {0, 0, 0}}}},
    };
    // The kind is asserted first, so a refused line shows its error text rather than a size
    // mismatch.
    for (const ControlCase& c : cases) {
        const ConsoleCommand command = parseCommand(c.line);
        ASSERT_EQ(command.kind, ConsoleCommand::Kind::Control) << c.line << ": " << command.error;
        ASSERT_EQ(command.calls.size(), c.calls.size()) << c.line;
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(command.calls[i].command, c.calls[i].command) << c.line;
            EXPECT_EQ(valuesOf(command.calls[i]), c.calls[i].values) << c.line;
            // The byte size is checked on its own, four bytes per value, so a block with stray
            // trailing bytes cannot pass on its values alone.
            EXPECT_EQ(command.calls[i].param.size(), c.calls[i].values.size() * 4) << c.line;
        }
    }
}

// Blank lines and lines holding only a comment do nothing. wait takes seconds, fractions included,
// and stores milliseconds, so 2.5 becomes 2500.
TEST(ConsoleCommand, ConsoleActions) {
    EXPECT_EQ(parseCommand("").kind, ConsoleCommand::Kind::Nothing);
    EXPECT_EQ(parseCommand("   # tune first").kind, ConsoleCommand::Kind::Nothing);
    EXPECT_EQ(parseCommand("help").kind, ConsoleCommand::Kind::Help);
    EXPECT_EQ(parseCommand("quit").kind, ConsoleCommand::Kind::Quit);
    EXPECT_EQ(parseCommand("exit").kind, ConsoleCommand::Kind::Quit);

    const ConsoleCommand rx = parseCommand("rx 8");
    EXPECT_EQ(rx.kind, ConsoleCommand::Kind::SelectReceiver);
    EXPECT_EQ(rx.receiver, 8);

    const ConsoleCommand wait = parseCommand("wait 2.5");
    EXPECT_EQ(wait.kind, ConsoleCommand::Kind::Wait);
    EXPECT_EQ(wait.waitMs, 2500u);
    EXPECT_EQ(parseCommand("wait 0").waitMs, 0u);
}

TEST(ConsoleCommand, MalformedLinesAreErrorsThatSayHowToWriteThem) {
    struct Case {
        const char* line;
        const char* hint; // part of the error text
    };
    // Each case is matched on part of its error. 99999999999 does not fit in 32 bits. decod wants
    // exactly seven digits with no sign. rx accepts 8 but neither 9 nor -1.
    const Case cases[] = {
        {"tune", "tune <Hz>"},
        {"tune 14.25", "tune <Hz>"},
        {"tune 1 2", "tune <Hz>"},
        {"tune 99999999999", "tune <Hz>"},
        {"att", "att <dB>"},
        {"state 1", "state"},
        {"start 1 2", "start [1|2|0]"},
        {"decod 123", "decod <7 digits>"},
        {"decod 12345678", "decod <7 digits>"},
        {"decod 12a4567", "decod <7 digits>"},
        {"decod -123456", "decod <7 digits>"},
        {"chan 5", "chan <n> <Hz>"},
        {"chan 1 2 3 4 5 6 7 8 9", "chan <n> <Hz>"},
        {"scan", "scan list"},
        {"scan up", "scan list"},
        {"scan list 3", "scan list <first> <last>"},
        {"scan range 1 2", "scan range <from> <to> <step>"},
        {"cmd", "cmd <code>"},
        {"cmd x", "cmd <code>"},
        {"rx 9", "rx <n>"},
        {"rx -1", "rx <n>"},
        {"wait", "wait <seconds>"},
        {"wait -1", "wait <seconds>"},
        {"wait soon", "wait <seconds>"},
        {"frobnicate 3", "unknown command 'frobnicate'"},
        // Words after a command that takes none are refused, not ignored.
        {"quit now", "usage: quit"},
        {"exit now", "usage: quit"},
        {"help me", "usage: help"},
        // The frame carries two digits of an entry's index: 105 would store entry 5.
        {"chan 105 7050000", "entries are 0 to 99"},
        {"chan -1 7050000", "entries are 0 to 99"},
        {"scan list 0 100", "entries are 0 to 99"},
    };
    for (const Case& c : cases) {
        const ConsoleCommand command = parseCommand(c.line);
        EXPECT_EQ(command.kind, ConsoleCommand::Kind::Error) << c.line;
        EXPECT_NE(command.error.find(c.hint), std::string::npos) << c.line << ": " << command.error;
        // A refused line carries no calls, so nothing of it reaches the library.
        EXPECT_TRUE(command.calls.empty()) << c.line;
    }
}

// The library reads the whole record behind a command: fewer values would send
// whatever follows the block.
TEST(ConsoleCommand, AnyCommandTakesExactlyTheValuesOfItsParameterBlock) {
    struct Case {
        const char* line;
        const char* error;
    };
    // These errors are compared whole. Each names the code, the command and the record's fields in
    // order, with "1 value" for a single field and "no values" for none.
    const Case cases[] = {
        {"cmd 35 1",
         "cmd 35 (DecodParams) takes 7 values: Regim SizeSign TypeWork Code Control InPC Alphabet"},
        {"cmd 29 5 7050000",
         "cmd 29 (AddScanChannel) takes 8 values: nIndex Freq Band AttHF AmplIF AmplLF TimeStop "
         "ThrFind"},
        // The record's order, not the frame's.
        {"cmd 31 1 2 3 4", "cmd 31 (StartScanning) takes 5 values: By Down Find ChanB ChanE"},
        {"cmd 2", "cmd 2 (Frequency) takes 1 value: Frequency"},
        {"cmd 2 14250000 1", "cmd 2 (Frequency) takes 1 value: Frequency"},
        {"cmd 17 1", "cmd 17 (GetStateRpu) takes no values"},
        {"cmd 1 5", "cmd 1 (RpuInit) takes 3 values: Wnd MsgId WantedMask"},
        {"cmd 34", "cmd 34 (RpuOnOff) takes 1 value: On"},
        {"cmd 137", "cmd 137 (SetWantedMask) takes 1 value: WantedMask"},
        {"cmd 138 1", "cmd 138 (GetMasks) takes no values"},
    };
    for (const Case& c : cases) {
        const ConsoleCommand command = parseCommand(c.line);
        EXPECT_EQ(command.kind, ConsoleCommand::Kind::Error) << c.line;
        EXPECT_EQ(command.error, c.error) << c.line;
        EXPECT_TRUE(command.calls.empty()) << c.line;
    }
}

TEST(ConsoleCommand, HelpListsEveryCommandInAlignedColumns) {
    const std::string help = console::helpText();
    size_t descriptionColumn = std::string::npos;
    size_t lines = 0;
    // Walks the help one line at a time. Every line's description must start in the same column as
    // the first line's.
    for (size_t at = 0; at < help.size(); at = help.find('\n', at) + 1) {
        const std::string line = help.substr(at, help.find('\n', at) - at);
        // The search starts past the two-space indent. For a line such as "  tune <Hz>    Set",
        // the gap is found at 11, column becomes 13, and the description starts at 15.
        const size_t column = line.find("  ", 2) + 2;
        if (descriptionColumn == std::string::npos) {
            descriptionColumn = line.find_first_not_of(' ', column);
        }
        EXPECT_EQ(line.find_first_not_of(' ', column), descriptionColumn) << line;
        ++lines;
    }
    // More than fifteen lines, and each name below must follow two spaces, so a command dropped
    // from the help fails here.
    EXPECT_GT(lines, 15u);
    for (const char* name :
         {"tune", "mode", "att", "hf", "agc", "band", "start", "stop", "state", "selftest",
          "scan list", "scan range", "scanstop", "decod", "cmd", "help", "quit"}) {
        EXPECT_NE(help.find("  " + std::string(name)), std::string::npos) << name;
    }
}

} // namespace
