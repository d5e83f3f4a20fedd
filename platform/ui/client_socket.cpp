#include "platform/ui/client_socket.h"

#include "platform/core/host_network.h"
#include "platform/ui/exception_guard.h"
#include "platform/ui/exceptions.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <array>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace ui {

namespace {

void setIntOption(int descriptor, int level, int name, int value) {
    // A refused option leaves the connection as the system made it; it still works.
    (void)setsockopt(descriptor, level, name, &value, sizeof value);
}

} // namespace

ClientSocket::ClientSocket(Component* owner)
    : Component(owner), socket_(std::make_unique<QTcpSocket>()) {
    socket_->setReadBufferSize(kReadAheadBytes);
    QTcpSocket* socket = socket_.get();
    QObject::connect(socket, &QTcpSocket::connected, socket, [this] {
        guarded([this] {
            applyOptions();
            if (OnConnect) {
                OnConnect(*this);
            }
        });
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] {
        guarded([this] {
            if (OnDisconnect) {
                OnDisconnect(*this);
            }
        });
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] {
        guarded([this] {
            if (OnRead) {
                OnRead(*this);
            }
        });
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [this](QAbstractSocket::SocketError error) {
                         guarded([&] { raiseError(error, socket_->errorString()); });
                     });
}

ClientSocket::~ClientSocket() {
    // Qt reports the end of a connection it drops while going; nobody is there to hear it.
    QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
    socket_->abort();
}

void ClientSocket::raiseError(int errorCode, const QString& text) {
    bool handled = false;
    if (OnError) {
        OnError(*this, errorCode, handled);
    }
    if (!handled) {
        throw Exception(
            QStringLiteral("Socket error: %1 (%2)").arg(text).arg(errorCode).toStdString());
    }
}

void ClientSocket::open() {
    if (socket_->state() != QAbstractSocket::UnconnectedState) {
        return;
    }
    // Qt would take anything else for a host name to look up on a thread of its own, or
    // read "1.2.3" as 1.2.0.3.
    const std::optional<uint32_t> address = platform::parseDottedQuad(address_.toStdString());
    if (!address || port_ < 1 || port_ > 65535) {
        raiseError(QAbstractSocket::HostNotFoundError,
                   QStringLiteral("no peer at \"%1\" port %2").arg(address_).arg(port_));
        return;
    }
    socket_->connectToHost(QHostAddress(ntohl(*address)), static_cast<quint16>(port_));
}

void ClientSocket::close() {
    socket_->abort();
}

bool ClientSocket::isConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

int64_t ClientSocket::send(const void* data, int64_t size) {
    if (!isConnected() || size <= 0) {
        return 0;
    }
    // A TCP socket of Qt takes everything into its write buffer or nothing.
    const qint64 queued = socket_->write(static_cast<const char*>(data), size);
    return queued == size ? size : 0;
}

int64_t ClientSocket::receiveLength() const {
    return socket_->bytesAvailable();
}

int64_t ClientSocket::discardReceived() {
    // Read to the end: only a read that finds the buffer empty lets the socket read
    // ahead again once its buffer was full.
    std::array<char, 4096> scratch;
    int64_t dropped = 0;
    for (qint64 got = 0; (got = socket_->read(scratch.data(), scratch.size())) > 0;) {
        dropped += got;
    }
    return dropped;
}

void ClientSocket::setKeepAlive(int idleSeconds, int intervalSeconds, int probes) {
    keepAliveIdle_ = idleSeconds;
    keepAliveInterval_ = intervalSeconds;
    keepAliveProbes_ = probes;
    applyOptions();
}

void ClientSocket::setUserTimeout(uint32_t ms) {
    userTimeoutMs_ = ms;
    applyOptions();
}

int ClientSocket::descriptor() const {
    return static_cast<int>(socket_->socketDescriptor());
}

void ClientSocket::applyOptions() {
    const int fd = descriptor();
    if (fd < 0 || !isConnected()) {
        return;
    }
    if (keepAliveIdle_ > 0) {
        setIntOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
        setIntOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, keepAliveIdle_);
        if (keepAliveInterval_ > 0) {
            setIntOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, keepAliveInterval_);
        }
        if (keepAliveProbes_ > 0) {
            setIntOption(fd, IPPROTO_TCP, TCP_KEEPCNT, keepAliveProbes_);
        }
    }
    if (userTimeoutMs_ > 0) {
        setIntOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(userTimeoutMs_));
    }
}

} // namespace ui
