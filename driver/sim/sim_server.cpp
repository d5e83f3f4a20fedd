/*
 * Runs every simulated receiver on one thread around ppoll. Each pass builds the descriptor set
 * from the wake pipe, the control listener, its clients, and each station's listening and
 * connected sockets. It sleeps until one of them is ready or the earliest receiver is due,
 * dispatches by role, then advances every station to the current simulated time. Simulated time is
 * the steady-clock time since construction multiplied by the speed factor. stop() sets a flag and
 * writes to the pipe so that a sleeping ppoll returns.
 */
#include "driver/sim/sim_server.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "driver/sim/control_commands.h"
#include "driver/sim/device_folder.h"

namespace plnsim {

namespace {

// A client whose buffered input reaches 4096 bytes without a newline is dropped.
constexpr size_t kMaxControlLine = 4096;

} // namespace

SimServer::SimServer(ServerOptions options, const SourceFactory& sources, SimLog& log)
    : options_(std::move(options)), log_(log) {
    // One station for each requested index, each with its own socket path under the folder, its
    // own source from the factory, and a copy of the model options carrying its index.
    for (const int index : options_.receivers) {
        ModelOptions model = options_.model;
        model.receiverIndex = index;
        stations_.push_back(
            std::make_unique<ReceiverStation>(index, deviceSocketPath(options_.folder, index),
                                              options_.identity, sources(index), model, log_));
    }
    int pipeFds[2];
    // Non-blocking, so the drain loop in dispatch ends once the pipe is empty. If pipe2 fails,
    // open() reports it.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = platform::FileDescriptor(pipeFds[0]);
        wakeWrite_ = platform::FileDescriptor(pipeFds[1]);
    }
    // simNow counts from this point, so simulated time starts near zero when construction ends.
    start_ = std::chrono::steady_clock::now();
}

SimServer::~SimServer() {
    for (auto& station : stations_) {
        station->unplug(simNow());
    }
    if (controlListener_.isOpen()) {
        controlListener_.reset();
        ::unlink(controlSocketPath(options_.folder).c_str());
    }
}

bool SimServer::open(std::string& error) {
    if (!wakeRead_.isOpen()) {
        error = "no pipe for the loop";
        return false;
    }
    if (!makeDeviceFolder(options_.folder, error)) {
        return false;
    }
    controlListener_ = listenAt(controlSocketPath(options_.folder), error);
    if (!controlListener_.isOpen()) {
        return false;
    }
    for (auto& station : stations_) {
        if (!station->plug(error)) {
            return false;
        }
        station->model().setFlood(options_.flood, simNow());
    }
    return true;
}

void SimServer::stop() {
    stopping_.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_.get(), &byte, 1);
}

SimTime SimServer::simNow() const {
    const auto real = std::chrono::steady_clock::now() - start_;
    // For example, 2 ms of real time at speed 10 gives 20 ms of simulated time.
    return SimTime(static_cast<int64_t>(static_cast<double>(real.count()) * options_.speed));
}

void SimServer::run() {
    // The flag is read once per pass; a stop that arrives during dispatch takes effect after the
    // stations advance.
    while (!stopping_.load()) {
        waitForWork();
        const SimTime now = simNow();
        // Stations advance after every wake, including a timeout, so due work runs even when no
        // descriptor was ready.
        for (auto& station : stations_) {
            station->advance(now);
        }
    }
}

// What each polled descriptor stands for, in the order they were watched.
struct SimServer::PollSet {
    enum class Role { Wake, ControlListen, ControlClient, Listen, Connection };
    struct Target {
        Role role;
        size_t index; // of the control client or the station
    };

    void watch(int fd, short events, Role role, size_t index) {
        fds.push_back({fd, events, 0});
        targets.push_back({role, index});
    }

    std::vector<pollfd> fds;
    std::vector<Target> targets;
};

void SimServer::waitForWork() {
    PollSet set = pollSet();
    const std::optional<timespec> timeout = timeUntilDue();
    // With no receiver due, the timeout is null and ppoll waits until a descriptor is ready. A
    // timeout or error skips dispatch, but run() still advances the stations.
    if (::ppoll(set.fds.data(), set.fds.size(), timeout ? &*timeout : nullptr, nullptr) <= 0) {
        return;
    }
    dispatch(set);
}

SimServer::PollSet SimServer::pollSet() const {
    using Role = PollSet::Role;
    PollSet set;
    set.watch(wakeRead_.get(), POLLIN, Role::Wake, 0);
    set.watch(controlListener_.get(), POLLIN, Role::ControlListen, 0);
    for (size_t i = 0; i < controlClients_.size(); ++i) {
        set.watch(controlClients_[i].fd.get(), POLLIN, Role::ControlClient, i);
    }
    for (size_t i = 0; i < stations_.size(); ++i) {
        const ReceiverStation& station = *stations_[i];
        // The connection asks for POLLOUT only while the station has output pending, so ppoll does
        // not wake on an idle writable socket.
        if (station.plugged()) {
            set.watch(station.listenFd(), POLLIN, Role::Listen, i);
        }
        if (station.connected()) {
            const short events = POLLIN | (station.wantsToWrite() ? POLLOUT : 0);
            set.watch(station.connectionFd(), events, Role::Connection, i);
        }
    }
    return set;
}

std::optional<timespec> SimServer::timeUntilDue() const {
    std::optional<SimTime> due;
    for (const auto& station : stations_) {
        // Stations with no due time are ignored; the earliest of the rest wins.
        if (const auto next = station->model().nextDue(); next && (!due || *next < *due)) {
            due = next;
        }
    }
    if (!due) {
        return std::nullopt;
    }
    // The simulated interval becomes real time by dividing by speed. For example, a receiver due
    // 50 ms ahead at speed 10 gives a 5 ms sleep. A time already past clamps to zero.
    const double realNs = static_cast<double>((*due - simNow()).count()) / options_.speed;
    const auto ns = std::max<int64_t>(static_cast<int64_t>(realNs), 0);
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

void SimServer::dispatch(const PollSet& set) {
    using Role = PollSet::Role;
    const SimTime now = simNow();
    // Removal is deferred because the targets hold indices into controlClients_, which erasing
    // would shift. Clients accepted during this pass lie beyond this vector's size.
    std::vector<bool> answered(controlClients_.size(), false);
    for (size_t k = 0; k < set.fds.size(); ++k) {
        const pollfd& polled = set.fds[k];
        const PollSet::Target& target = set.targets[k];
        if (polled.revents == 0) {
            continue;
        }
        switch (target.role) {
        case Role::Wake: {
            char bytes[64];
            // Reads until the non-blocking pipe is empty so it stops polling readable.
            while (::read(wakeRead_.get(), bytes, sizeof bytes) > 0) {
            }
            break;
        }
        case Role::ControlListen:
            acceptControlClients();
            break;
        case Role::ControlClient:
            // serveControlClient returns false when the client is finished or gone, so the result
            // is negated.
            answered[target.index] = !serveControlClient(controlClients_[target.index]);
            break;
        case Role::Listen:
            stations_[target.index]->acceptWaiting(now);
            break;
        case Role::Connection:
            serveConnection(*stations_[target.index], polled, now);
            break;
        }
    }
    // Erasing from the back leaves the lower indices that are still to be checked unchanged.
    for (size_t i = answered.size(); i-- > 0;) {
        if (answered[i]) {
            controlClients_.erase(controlClients_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void SimServer::serveConnection(ReceiverStation& station, const pollfd& polled, SimTime now) {
    // The fd may belong to no one by now: a control command unplugged it.
    if (station.connectionFd() != polled.fd) {
        return;
    }
    // Any event bit other than POLLOUT, including error or hang-up, leads to readConnection.
    if ((polled.revents & POLLOUT) != 0) {
        station.flush(now);
    }
    if ((polled.revents & ~POLLOUT) != 0) {
        station.readConnection(now);
    }
}

void SimServer::acceptControlClients() {
    for (;;) {
        // Accepts until acceptFrom gives a closed descriptor, taking every waiting client in one
        // pass.
        platform::FileDescriptor fd = acceptFrom(controlListener_.get());
        if (!fd.isOpen()) {
            return;
        }
        controlClients_.push_back({std::move(fd), {}});
    }
}

bool SimServer::serveControlClient(ControlClient& client) {
    char buffer[1024];
    const ssize_t n = ::recv(client.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    // A negative result with EAGAIN or EINTR keeps the client. Zero (peer closed) or any other
    // error drops it.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    if (n <= 0) {
        return false;
    }
    client.input.append(buffer, static_cast<size_t>(n));
    // Only the first line is run. The client is dropped after its one answer, so bytes after the
    // newline are discarded.
    const size_t end = client.input.find('\n');
    if (end == std::string::npos) {
        return client.input.size() < kMaxControlLine;
    }
    ControlContext context{stations_, simNow(), log_};
    const std::string answer = runControlCommand(client.input.substr(0, end), context);
    sendAll(client.fd.get(),
            std::span(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
    return false;
}

} // namespace plnsim
