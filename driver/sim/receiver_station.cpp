/*
 * Serves one receiver model over a Unix socket. plug opens the listening socket, acceptWaiting
 * takes at most one connection, and readConnection feeds received bytes to a message reader whose
 * messages handle dispatches. A Hello with the right version must come first; it answers with the
 * identity and links the model. Commands go to the model and get an Ack, and advance turns the
 * model's output into encoded bytes in outgoing_, which flush writes from sentOffset_ on.
 * closeConnection drops the connection and its buffers, but the model and its settings stay.
 */
#include "driver/sim/receiver_station.h"

#include <array>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace plnsim {

namespace {

// A driver that stops reading for this long a backlog is not coming back.
constexpr size_t kMaxBacklogBytes = size_t{16} << 20;

} // namespace

// The name, "rx" followed by the index, prefixes every log line of this station.
ReceiverStation::ReceiverStation(int index, std::string socketPath, uint32_t identity,
                                 std::unique_ptr<SignalSource> source, const ModelOptions& options,
                                 SimLog& log)
    : index_(index), socketPath_(std::move(socketPath)), name_("rx" + std::to_string(index)),
      identity_(identity), log_(log), model_(std::move(source), options) {}

// Returns whether the station is listening afterwards; a call while already plugged does nothing.
bool ReceiverStation::plug(std::string& error) {
    if (plugged()) {
        return true;
    }
    listener_ = listenAt(socketPath_, error);
    if (plugged()) {
        log_.event(name_ + ": plugged in at " + socketPath_);
    }
    return plugged();
}

void ReceiverStation::unplug(SimTime now) {
    if (!plugged()) {
        return;
    }
    // The connection is closed first, so the model is unlinked before the listener goes.
    closeConnection("unplugged", now);
    listener_.reset();
    ::unlink(socketPath_.c_str());
    log_.event(name_ + ": unplugged, " + socketPath_ + " removed");
}

// Takes connections until none is waiting, which acceptFrom signals with a descriptor that is not
// open.
void ReceiverStation::acceptWaiting(SimTime now) {
    for (;;) {
        platform::FileDescriptor incoming = acceptFrom(listener_.get());
        if (!incoming.isOpen()) {
            return;
        }
        // A driver that closes and reopens at once is already gone: its end of
        // file waits to be read.
        readConnection(now);
        // While a live connection exists, any newcomer is refused and the loop goes on to the next
        // waiting one.
        if (connected()) {
            log_.event(name_ + ": refused a second connection");
            continue;
        }
        connection_ = std::move(incoming);
        // A fresh reader and empty buffers keep bytes of an earlier connection out of the new one,
        // and the new driver must say Hello again.
        reader_ = plndev::MessageReader();
        greeted_ = false;
        outgoing_.clear();
        sentOffset_ = 0;
        log_.event(name_ + ": driver connected");
    }
}

// Reads until the socket has nothing more, handling each complete message as it arrives.
void ReceiverStation::readConnection(SimTime now) {
    std::array<uint8_t, 65536> buffer;
    while (connected()) {
        const ssize_t n = ::recv(connection_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        // A result of 0 is end of file; any error other than would-block or interrupt also ends
        // the connection.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closeConnection("driver closed the device", now);
            return;
        }
        // An interrupted call is retried; would-block means everything waiting has been read.
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        reader_.feed(std::span(buffer.data(), static_cast<size_t>(n)));
        // connected() is checked again because handling a message can close the connection.
        while (connected()) {
            const auto message = reader_.next();
            if (!message) {
                break;
            }
            handle(*message, now);
        }
        // After a malformed header the reader cannot resync, so the connection is closed and the
        // outer loop stops.
        if (reader_.broken()) {
            closeConnection("protocol error: malformed message header", now);
        }
    }
}

// Until a Hello has been accepted, any other message closes the connection.
void ReceiverStation::handle(const plndev::Message& message, SimTime now) {
    if (!greeted_ && message.kind != plndev::Kind::Hello) {
        closeConnection("protocol error: no Hello first", now);
        return;
    }
    switch (message.kind) {
    case plndev::Kind::Hello: {
        // The protocol version is the first four bytes of the Hello payload.
        const uint32_t version = plndev::readU32(message.payload, 0);
        // A second Hello is treated like a wrong version.
        if (greeted_ || version != plndev::kProtocolVersion) {
            closeConnection("protocol error: Hello version " + std::to_string(version), now);
            return;
        }
        greeted_ = true;
        // The Hello answer is queued before advance appends any model output, so the driver sees
        // it first.
        const auto hello = plndev::encode(plndev::hello(identity_));
        outgoing_.insert(outgoing_.end(), hello.begin(), hello.end());
        model_.setLinked(true, now);
        log_.event(name_ + ": device opened, identity " + std::to_string(identity_));
        advance(now);
        return;
    }
    case plndev::Kind::Command:
        handleCommand(message, now);
        return;
    case plndev::Kind::DataRead:
        // The payload's first four bytes give the count of data reads, which a flooding receiver
        // answers with blocks.
        model_.dataReadsIssued(plndev::readU32(message.payload, 0), now);
        advance(now);
        return;
    // These kinds flow only from receiver to driver, so receiving one is a protocol error.
    case plndev::Kind::Reply:
    case plndev::Kind::Data:
    case plndev::Kind::Ack:
        closeConnection("protocol error: a message only receivers send", now);
        return;
    }
}

void ReceiverStation::handleCommand(const plndev::Message& message, SimTime now) {
    // Views the first kFrameSize bytes of the payload as the command frame.
    const CommandBytes frame(message.payload.data(), plndev::kFrameSize);
    const auto check = model_.receive(frame, now);
    // The Ack goes into outgoing_ before advance adds the replies the command caused, so it always
    // precedes them.
    if (check) {
        // Answered at once, valid or not: the driver takes silence for a hung receiver.
        const auto ack = plndev::encode(plndev::ack());
        outgoing_.insert(outgoing_.end(), ack.begin(), ack.end());
    }
    // An empty check means the model was hung and dropped the frame, and no Ack is sent.
    if (!check) {
        log_.frame(name_ + ": hung, dropped " + describeFrame(frame));
    } else if (check->verdict != FrameVerdict::Accepted) {
        log_.event(name_ + ": ignored " + std::string(verdictName(check->verdict)) + " at byte " +
                   std::to_string(check->faultIndex) + ": " + describeFrame(frame));
    } else {
        log_.frame(name_ + ": <- " + describeFrame(frame));
    }
    advance(now);
}

// Replies are logged even without a connection; output produced while unconnected is discarded
// rather than queued.
void ReceiverStation::advance(SimTime now) {
    model_.advance(now);
    for (const Output& output : model_.takeOutput()) {
        if (output.message.kind == plndev::Kind::Reply) {
            log_.frame(name_ + ": -> " + describeFrame(output.message.payload));
        }
        if (connected()) {
            const auto bytes = plndev::encode(output.message);
            outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
        }
    }
    flush(now);
}

// sendSome writes what the socket takes now; a negative result ends the connection.
void ReceiverStation::flush(SimTime now) {
    if (!connected() || !wantsToWrite()) {
        return;
    }
    const ptrdiff_t sent = sendSome(connection_.get(), std::span(outgoing_).subspan(sentOffset_));
    if (sent < 0) {
        closeConnection("driver went away", now);
        return;
    }
    sentOffset_ += static_cast<size_t>(sent);
    // Once everything is sent the buffer is emptied, so it does not grow without bound.
    if (sentOffset_ == outgoing_.size()) {
        outgoing_.clear();
        sentOffset_ = 0;
    } else if (outgoing_.size() - sentOffset_ > kMaxBacklogBytes) {
        closeConnection("driver stopped reading", now);
    }
}

// Does nothing when there is no connection, so it can be called from several paths.
void ReceiverStation::closeConnection(std::string_view why, SimTime now) {
    if (!connected()) {
        return;
    }
    connection_.reset();
    outgoing_.clear();
    sentOffset_ = 0;
    greeted_ = false;
    model_.setLinked(false, now);
    // Drops output the model produced but had not handed over, so a later connection does not
    // receive it.
    model_.takeOutput();
    log_.event(name_ + ": connection closed: " + std::string(why));
}

} // namespace plnsim
