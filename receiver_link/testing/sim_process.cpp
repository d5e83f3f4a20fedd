/*
 * Runs the simulator as a forked child whose output goes to a log. start then polls until the
 * control socket and each requested receiver's socket exist. control sends one command line
 * through the control socket in the same folder, and stop sends SIGTERM and reaps the child. pid_
 * is -1 whenever no child is known to run, which makes stop harmless to repeat and lets the
 * destructor call it.
 */
#include "receiver_link/testing/sim_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "driver/sim/control_client.h"
#include "driver/sim/device_folder.h"

extern char** environ;

namespace usbpellor::testing {

namespace {

// Generous for a loaded machine and a sanitizer build.
constexpr std::chrono::seconds kStartTimeout{30};

} // namespace

bool SimProcess::start(const std::filesystem::path& program, const std::filesystem::path& folder,
                       const std::vector<std::string>& arguments, const std::vector<int>& receivers,
                       const std::filesystem::path& log, std::string& error) {
    folder_ = folder;
    std::vector<std::string> words{program.string(), "--dir", folder.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into words, so words must outlive the execve. The pointers are built before fork
    // because the child may make only async-signal-safe calls.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls until the exec. A test that dies, on a
        // sanitizer's halt for one, takes the simulator with it.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        // O_CLOEXEC closes the original descriptor at exec while the dup2 copies stay open. Exit
        // code 127 marks any failure before the program runs.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(out, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    if (pid_ < 0) {
        error = "cannot start " + program.string();
        return false;
    }

    // The control socket comes first, then each receiver's socket in the given order, and one
    // deadline covers them all together.
    std::vector<std::string> sockets{plnsim::controlSocketPath(folder.string())};
    for (const int receiver : receivers) {
        sockets.push_back(plnsim::deviceSocketPath(folder.string(), receiver));
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    for (const std::string& socket : sockets) {
        while (!std::filesystem::exists(socket)) {
            int status = 0;
            // A child that has already exited is reaped here and pid_ is cleared, so a later stop
            // returns -1 instead of waiting on it.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                error = "plnsim ended at start; its output is in " + log.string();
                return false;
            }
            // On timeout the child is left running with pid_ still set, so stop or the destructor
            // still ends it.
            if (std::chrono::steady_clock::now() > deadline) {
                error = "plnsim made no " + socket;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return true;
}

std::string SimProcess::control(std::string_view line) const {
    std::string error;
    const auto answer = plnsim::sendControlCommand(folder_.string(), line, error);
    // A failed send gives "error: " followed by the reason, so the answer cannot start with "ok".
    return answer.value_or("error: " + error);
}

int SimProcess::stop() {
    if (pid_ < 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Retries the wait for as long as a signal interrupts it.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A simulator that exits with code 0 on SIGTERM gives 0, and one killed by the signal gives
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace usbpellor::testing
