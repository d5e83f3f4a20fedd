#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// plnsim as a child process serving receivers from a socket folder of the test's
// own, the way an operator runs it beside the post.
namespace usbpellor::testing {

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts `program` with the arguments, its socket folder given by --dir and its
    // output in log, and waits until the receivers' and the control sockets are
    // there. False with the reason.
    bool start(const std::filesystem::path& program, const std::filesystem::path& folder,
               const std::vector<std::string>& arguments, const std::vector<int>& receivers,
               const std::filesystem::path& log, std::string& error);
    // A fault command ("unplug 0"); the simulator's answer, which starts with "ok"
    // when it was carried out.
    std::string control(std::string_view line) const;
    // Stops it as Ctrl-C does; its exit status, -1 when it died of a signal or was
    // not running.
    int stop();

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

} // namespace usbpellor::testing
