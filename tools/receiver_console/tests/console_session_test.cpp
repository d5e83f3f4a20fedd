// The console as an operator runs it: against plnsim, commands from a script, its
// output read back line by line.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/core/testing/scratch_environment.h"
#include "receiver_link/testing/sim_process.h"

// Passed to posix_spawn so that the program inherits this process's environment, including the
// variables the tests set.
extern char** environ;

namespace {

using usbpellor::testing::SimProcess;

// For "it ends": the script takes about seven seconds.
constexpr std::chrono::seconds kConsoleTimeout{120};

// Runs the program in `folder` with its output in `output`; its exit status, or -1
// when it had to be killed or died of a signal.
int runProgram(const std::vector<std::string>& words, const std::filesystem::path& folder,
               const std::filesystem::path& output) {
    // The copies give argv the non-const char pointers it needs while words stays const.
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs in the folder, with standard input from /dev/null and standard error joined
    // to the output file, so error lines are read back with the rest.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // argv[0] must be the program's path, because posix_spawn does not search PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kConsoleTimeout;
    int status = 0;
    // Polls every 50 ms until the child exits; past the deadline the child is killed and reaped
    // before -1 is returned.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A line that holds every one of the parts.
bool hasLine(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const std::string& line : lines) {
        bool all = true;
        for (const std::string& part : parts) {
            all = all && line.find(part) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

TEST(ConsoleSession, AScriptedSessionShowsEveryKindOfAnswerAndEndsCleanly) {
    const platform::testing::ScratchFolder folder("console-session");
    const platform::testing::ScopedEnvironment deviceFolder("PLNDEV_DIR", folder.string());
    SimProcess sim;
    std::string error;
    // plnsim is started for receiver 0 in the scratch folder, where the console also runs.
    ASSERT_TRUE(sim.start(PLNSIM_PROGRAM, folder.path(), {"--receivers", "0"}, {0},
                          folder / "plnsim.log", error))
        << error;

    // The script covers a refused value (agc 9), an unknown command, a self-test and the mask
    // query, with waits for the notifications. It ends with a tune after quit that must never run.
    std::ofstream(folder / "session.txt") << "wait 1\n"
                                             "tune 14250000\n"
                                             "state\n"
                                             "agc 9\n"
                                             "frobnicate\n"
                                             "selftest\n"
                                             "wait 3\n"
                                             "masks\n"
                                             "quit\n"
                                             "tune 7000000\n";
    // --start 2 makes the console send Start 2 once receiver 0 connects, which shows as the Start
    // line in the output.
    const int status = runProgram({RECEIVER_CONSOLE_PROGRAM, "--receivers", "0", "--start", "2",
                                   "--script", (folder / "session.txt").string()},
                                  folder.path(), folder / "console.txt");
    const std::vector<std::string> lines = linesOf(folder / "console.txt");
    const std::string shown = joined(lines);
    EXPECT_EQ(status, 0) << shown;

    // Each entry lists the parts that one output line must hold, in any order. Together they cover
    // init and uninit, both connect events, each command's result, the notifications it brings,
    // and the data rate.
    const std::vector<std::vector<std::string>> expected = {
        {"RpuInit", "mask 0x001", "-> 0 Done"},
        {"rx0", "EV_CONNECT", "1 connected"},
        {"rx0", "EV_RPU_TYPE", "1 (identity 804)"},
        {"rx0", "Start", "2  -> 0 Done"},
        {">", "tune 14250000"},
        {"rx0", "Frequency", "14250000  -> 0 Done"},
        {"rx0", "EV_FREQUENCY", "14250000 Hz"},
        {"rx0", "EV_STATE", "Frequency=14250000", "SquelchTime="},
        {"rx0", "AGC", "9  -> 20 OutOfRange"},
        {"?", "unknown command 'frobnicate'"},
        {"rx0", "EV_DATA", "blocks/s", "last AttIF"},
        {"rx0", "EV_SELF_TEST", "\"Приемник 0: самоконтроль пройден, неисправностей нет\""},
        {"rx0", "GetMasks", "-> Done (-1)", "wanted 0x001  connected 0x001"},
        {"RpuUninit", "-> 0 Done"},
    };
    for (const auto& parts : expected) {
        EXPECT_TRUE(hasLine(lines, parts)) << "no line with '" << parts.back() << "' in\n" << shown;
    }
    // 7000000 appears only in the tune after quit, so any line holding it means the session went
    // on.
    EXPECT_FALSE(hasLine(lines, {"7000000"})) << "a command after quit was carried out";
    // The program runs in the folder, so the library's log is expected there.
    EXPECT_TRUE(std::filesystem::exists(folder / "PellorLog.log"))
        << "the library's log is not in the console's folder";

    EXPECT_EQ(sim.stop(), 0);
}

// A script that is no list of commands ends the console with an error that names
// it, before anything of it is carried out: a folder reads nothing, and a device that
// never ends a line would fill the memory.
TEST(ConsoleSession, AScriptThatIsNoListOfCommandsEndsWithAnErrorNamingIt) {
    const platform::testing::ScratchFolder folder("console-script");
    const platform::testing::ScopedEnvironment deviceFolder("PLNDEV_DIR", folder.string());
    struct Case {
        std::string script;
        std::string error;
    };
    // A folder fails on its first read with the system's message. /dev/zero never ends a line, so
    // the reader stops at kLongestLine. Both cases must exit with status 2.
    const Case cases[] = {
        {folder.string(), "receiver_console: " + folder.string() + ": Is a directory"},
        {"/dev/zero", "receiver_console: /dev/zero: a line longer than 1000 characters"},
    };
    for (const Case& c : cases) {
        const int status = runProgram({RECEIVER_CONSOLE_PROGRAM, "--script", c.script},
                                      folder.path(), folder / "console.txt");
        const std::vector<std::string> lines = linesOf(folder / "console.txt");
        const std::string shown = joined(lines);
        EXPECT_EQ(status, 2) << c.script << "\n" << shown;
        // The error line must name the script as it was given, followed by the reader's fault.
        EXPECT_TRUE(hasLine(lines, {c.error})) << c.script << "\n" << shown;
    }
}

} // namespace
