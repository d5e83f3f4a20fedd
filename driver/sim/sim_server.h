#pragma once

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>

#include "driver/sim/receiver_station.h"
#include "driver/sim/sim_log.h"
#include "driver/sim/unix_socket.h"

// The simulator process's one loop: every receiver's sockets, the control socket,
// and the receivers' time, all on one thread, so that nothing in a receiver is
// shared between threads. The receivers' time runs `speed` times as fast as the
// steady clock.
namespace plnsim {

struct ServerOptions {
    std::string folder;
    std::vector<int> receivers{0};
    double speed = 1;
    uint32_t identity = plndev::kReceiverIdentity;
    bool flood = false;
    ModelOptions model; // receiverIndex is set per receiver
};

using SourceFactory = std::function<std::unique_ptr<SignalSource>(int receiver)>;

class SimServer {
public:
    SimServer(ServerOptions options, const SourceFactory& sources, SimLog& log);
    ~SimServer();

    // Makes the folder and the sockets; false with the reason.
    bool open(std::string& error);
    // Serves until stop().
    void run();
    // From any thread or a signal handler.
    void stop();

private:
    struct ControlClient {
        platform::FileDescriptor fd;
        std::string input;
    };

    struct PollSet;

    SimTime simNow() const;
    // Sleeps until a descriptor is ready or a receiver is due, then serves what is ready.
    void waitForWork();
    // Every descriptor the loop waits on, and what each stands for.
    PollSet pollSet() const;
    // How long the loop may sleep before the first receiver is due; nothing while none is.
    std::optional<timespec> timeUntilDue() const;
    void dispatch(const PollSet& set);
    void serveConnection(ReceiverStation& station, const pollfd& polled, SimTime now);
    void acceptControlClients();
    // False once the client has its answer (or vanished).
    bool serveControlClient(ControlClient& client);

    ServerOptions options_;
    SimLog& log_;
    std::vector<std::unique_ptr<ReceiverStation>> stations_;
    platform::FileDescriptor controlListener_;
    std::vector<ControlClient> controlClients_;
    platform::FileDescriptor wakeRead_;
    platform::FileDescriptor wakeWrite_;
    std::atomic<bool> stopping_{false};
    std::chrono::steady_clock::time_point start_;
};

} // namespace plnsim
