#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/sim/receiver_model.h"
#include "driver/sim/sim_log.h"
#include "driver/sim/unix_socket.h"
#include "driver/wire.h"

// One receiver of the simulator as the driver reaches it: its listening socket,
// the one connection it serves at a time, and the receiver model behind them.
// Pulling the plug closes both sockets; the model, like the receiver's own memory,
// stays.
namespace plnsim {

class ReceiverStation {
public:
    ReceiverStation(int index, std::string socketPath, uint32_t identity,
                    std::unique_ptr<SignalSource> source, const ModelOptions& options, SimLog& log);

    int index() const { return index_; }
    ReceiverModel& model() { return model_; }
    const ReceiverModel& model() const { return model_; }

    bool plug(std::string& error);
    void unplug(SimTime now);
    bool plugged() const { return listener_.isOpen(); }
    bool connected() const { return connection_.isOpen(); }
    uint32_t identity() const { return identity_; }
    // Told to the driver at its next open.
    void setIdentity(uint32_t identity) { identity_ = identity; }

    int listenFd() const { return listener_.get(); }
    int connectionFd() const { return connection_.get(); }
    bool wantsToWrite() const { return outgoing_.size() > sentOffset_; }

    void acceptWaiting(SimTime now);
    void readConnection(SimTime now);
    // Runs the model up to now and sends what it produced.
    void advance(SimTime now);
    void flush(SimTime now);

private:
    void handle(const plndev::Message& message, SimTime now);
    void handleCommand(const plndev::Message& message, SimTime now);
    void closeConnection(std::string_view why, SimTime now);

    int index_;
    std::string socketPath_;
    std::string name_;
    uint32_t identity_;
    SimLog& log_;
    ReceiverModel model_;

    platform::FileDescriptor listener_;
    platform::FileDescriptor connection_;
    plndev::MessageReader reader_;
    bool greeted_ = false;
    std::vector<uint8_t> outgoing_;
    size_t sentOffset_ = 0;
};

} // namespace plnsim
