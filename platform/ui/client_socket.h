#pragma once

#include "platform/ui/component.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

// The class library's non-blocking TCP client on the GUI thread: it connects to an
// IPv4 address and port, and reports the connection, its end, errors and received data
// as events on the GUI thread.
namespace ui {

class ClientSocket;

using SocketNotifyEvent = std::function<void(ClientSocket& socket)>;
// errorCode is Qt's number of the socket error. A handler that sets handled takes the
// error over; one left unhandled reaches the operator as an exception.
using SocketErrorEvent = std::function<void(ClientSocket& socket, int errorCode, bool& handled)>;

class ClientSocket : public Component {
public:
    // What the program has not read waits in the system's buffers, as with the system's
    // own sockets, rather than piling up in ours: at most this much is read ahead.
    static constexpr int64_t kReadAheadBytes = 64 * 1024;

    explicit ClientSocket(Component* owner);
    // Drops the connection without raising any event.
    ~ClientSocket() override;

    // A dotted IPv4 address ("192.168.1.10"); it takes effect at the next open.
    QString Address() const { return address_; }
    void setAddress(const QString& dotted) { address_ = dotted; }
    int Port() const { return port_; }
    void setPort(int port) { port_ = port; }

    // Starts connecting unless a connection is open or being made; OnConnect or OnError
    // follows. Without a valid address and port (1 to 65535), OnError is raised at once.
    void open();
    // Drops the connection or the attempt at once; what is still queued is not sent. A
    // connection that was open raises OnDisconnect before this returns.
    void close();
    bool isConnected() const;

    // Queues all `size` bytes for the peer and answers `size`; answers 0 and queues
    // nothing when not connected or when size is not positive. Bytes are never queued in
    // part, so whatever the program sends as one piece reaches the stream whole.
    int64_t send(const void* data, int64_t size);
    // Bytes received and not yet read, and dropping them.
    int64_t receiveLength() const;
    int64_t discardReceived();

    // TCP keepalive (idle seconds before the first probe, seconds between probes, probes
    // before the connection counts as dead) and the longest time sent data may stay
    // unacknowledged (TCP_USER_TIMEOUT), for every connection from the next one on
    // (and the open one at once); 0 leaves the system's defaults.
    void setKeepAlive(int idleSeconds, int intervalSeconds, int probes);
    void setUserTimeout(uint32_t ms);
    // The open connection's system descriptor, -1 without one: to read its options.
    int descriptor() const;

    SocketNotifyEvent OnConnect;
    SocketNotifyEvent OnDisconnect;
    SocketNotifyEvent OnRead;
    SocketErrorEvent OnError;

private:
    void applyOptions();
    void raiseError(int errorCode, const QString& text);

    std::unique_ptr<QTcpSocket> socket_;
    QString address_;
    int port_ = 0;
    int keepAliveIdle_ = 0;
    int keepAliveInterval_ = 0;
    int keepAliveProbes_ = 0;
    uint32_t userTimeoutMs_ = 0;
};

} // namespace ui
