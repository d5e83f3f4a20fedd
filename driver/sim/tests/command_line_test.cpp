#include "driver/sim/command_line.h"

#include <gtest/gtest.h>

#include "platform/core/testing/scratch_folder.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plnsim {
namespace {

// words is taken by value so data() yields mutable char*. The pointers point into strings that
// live until parseCommandLine returns. The program name is added first as argv[0].
std::optional<CommandLine> parse(std::vector<std::string> words, std::string& error) {
    words.insert(words.begin(), "plnsim");
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    return parseCommandLine(argv, error);
}

TEST(CommandLine, TakesTheServersOptions) {
    std::string error;
    const auto line = parse({"--receivers", "0,3,8", "--speed", "10", "--stamp", "--flood",
                             "--identity", "803", "--dir", "/tmp/x", "--seed", "7", "--level-every",
                             "0", "--reply-delay-ms", "5", "-v"},
                            error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->action, CommandLine::Action::Serve);
    EXPECT_EQ(line->server.receivers, (std::vector<int>{0, 3, 8}));
    EXPECT_EQ(line->server.speed, 10);
    EXPECT_TRUE(line->server.model.stamp);
    EXPECT_TRUE(line->server.flood);
    EXPECT_EQ(line->server.identity, 803u);
    EXPECT_EQ(line->server.folder, "/tmp/x");
    EXPECT_EQ(line->seed, 7u);
    EXPECT_EQ(line->server.model.levelEveryBlocks, 0u);
    EXPECT_EQ(line->server.model.replyDelay, std::chrono::milliseconds(5));
    EXPECT_TRUE(line->verbose);
}

TEST(CommandLine, PassesTheWordsAfterCtlOn) {
    std::string error;
    // Options such as --dir are still read after ctl; the other words are joined by single spaces
    // into controlLine.
    const auto line = parse({"ctl", "--dir", "/tmp/y", "bad", "0", "S", "SquelchTime", "0"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->action, CommandLine::Action::Control);
    EXPECT_EQ(line->server.folder, "/tmp/y");
    EXPECT_EQ(line->controlLine, "bad 0 S SquelchTime 0");
}

TEST(CommandLine, RefusesWhatMakesNoSenseAndSaysWhy) {
    // A real folder gives --scene a path that exists but is not a file.
    const platform::testing::ScratchFolder sceneFolder("plnsim-scene");
    struct Case {
        std::vector<std::string> words;
        std::string_view why; // a part of the error
    };
    // Each case must fail, and its why need only appear somewhere in the error text.
    const std::vector<Case> cases{
        {{"--receivers", "9"}, "bad value for --receivers: 9"},
        {{"--receivers", "0,,1"}, "bad value for --receivers: 0,,1"},
        {{"--receivers", "0,0"}, "receiver 0 is named twice"},
        {{"--speed", "0"}, "bad value for --speed: 0"},
        {{"--speed", "fast"}, "bad value for --speed: fast"},
        {{"--scene", sceneFolder.string()}, "a folder, not a scene file"},
        {{"--seed"}, "--seed needs a value"},
        {{"--unknown"}, "unknown option --unknown"},
        {{"--unknown", "1"}, "unknown option --unknown"},
        {{"ctl"}, "ctl needs a command"},
        {{"ctl", "nonsense"}, "unknown command nonsense"},
        {{"ctl", "hang"}, "hang needs a receiver number"},
        {{"ctl", "hang", "1", "2"}, "too many words for hang N, from \"2\" on"},
        {{"ctl", "status", "0", "1"}, "too many words for status [N], from \"1\" on"},
        {{"ctl", "flood", "0"}, "flood N on|off"},
    };
    for (const auto& [words, why] : cases) {
        std::string error;
        // The last word identifies the failing case in the message.
        EXPECT_FALSE(parse(words, error)) << words.back();
        EXPECT_NE(error.find(why), std::string::npos) << "error: " << error << ", wanted: " << why;
    }
}

TEST(CommandLine, HelpNamesEveryStationOfTheSceneAndTheFaults) {
    const band::Scene scene = band::defaultScene();
    const std::string help = helpText(scene);
    for (const auto& station : scene.stations) {
        char mhz[32];
        // The help must contain each station frequency in MHz to six decimals; for example,
        // 10001200 Hz becomes "10.001200 MHz".
        std::snprintf(mhz, sizeof mhz, "%.6f MHz", station.frequencyHz / 1e6);
        EXPECT_NE(help.find(mhz), std::string::npos) << mhz;
    }
    // Each fault command's usage text must appear in the help.
    for (const char* fault : {"unplug N", "hang N", "stall N", "bad N C", "raw N", "flood N"}) {
        EXPECT_NE(help.find(fault), std::string::npos) << fault;
    }
}

} // namespace
} // namespace plnsim
