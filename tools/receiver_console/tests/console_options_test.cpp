/*
 * Tests parseOptions on argument lists built the way the program receives them. The defaults are
 * receiver 0, no script and no start. The three options are read together. Each refusal must leave
 * an error.
 */
#include "tools/receiver_console/console_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program name first and passes pointers into the words vector; the vector is taken by
// value, so the pointers live through the call.
std::optional<console::ConsoleOptions> parse(std::vector<std::string> words, std::string& error) {
    words.insert(words.begin(), "receiver_console");
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    return console::parseOptions(args, error);
}

TEST(ConsoleOptions, DefaultsToReceiverZeroFromStandardInput) {
    std::string error;
    const auto options = parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->receivers, std::vector<int>{0});
    EXPECT_FALSE(options->script);
    EXPECT_EQ(options->startOnConnect, 0);
}

TEST(ConsoleOptions, ReceiversStartAndScript) {
    std::string error;
    const auto options =
        parse({"--receivers", "1,0,8", "--start", "2", "--script", "session.txt"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->receivers, (std::vector<int>{1, 0, 8}));
    EXPECT_EQ(options->startOnConnect, 2);
    EXPECT_EQ(options->script, "session.txt");
}

TEST(ConsoleOptions, RefusesWhatMakesNoSense) {
    // Refused: a receiver past 8, a repeated or empty entry, an option missing its value, a start
    // value of 3, and an unknown option.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--receivers", "9"},
             {"--receivers", "0,0"},
             {"--receivers", "0,"},
             {"--receivers", ""},
             {"--receivers"},
             {"--start", "3"},
             {"--script"},
             {"--verbose"},
         }) {
        std::string error;
        EXPECT_FALSE(parse(words, error)) << words[0];
        EXPECT_FALSE(error.empty()) << words[0];
    }
}

} // namespace
