// The client socket against a server of the test on the loopback interface: its events
// and their order, whole sends, errors handled or reported, the options of the
// connection, and what it reads ahead.
#include "platform/ui/client_socket.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QAbstractSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

// Returns an integer socket option, or -1 if getsockopt fails, so a failed read never equals an
// expected value.
int intOption(int descriptor, int level, int name) {
    int value = -1;
    socklen_t size = sizeof value;
    return getsockopt(descriptor, level, name, &value, &size) == 0 ? value : -1;
}

// A port where nothing listens.
int closedPort() {
    // The probe takes a free loopback port and closes it when destroyed on return, leaving that
    // port with no listener.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

class ClientSocketTest : public ::testing::Test {
protected:
    // The server listens on a free loopback port and the socket is aimed at it. Each event appends
    // to journal in the order it arrives, and OnError answers with the fixture's handles flag.
    ClientSocketTest() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        socket.setAddress(QStringLiteral("127.0.0.1"));
        socket.setPort(server.serverPort());
        socket.OnConnect = [this](ClientSocket&) { journal.push_back("connect"); };
        socket.OnDisconnect = [this](ClientSocket&) { journal.push_back("disconnect"); };
        socket.OnError = [this](ClientSocket&, int code, bool& handled) {
            journal.push_back("error " + std::to_string(code));
            handled = handles;
        };
        // Errors reported to the application are rethrown only to read their message into
        // reported.
        application->OnException = [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reported.push_back(e.what());
            }
        };
    }

    // Opens the socket and takes the server's end of the connection.
    void connect() {
        socket.open();
        // This waits until both ends see the connection, so peer is never null afterwards.
        ASSERT_TRUE(
            spinUntil([&] { return socket.isConnected() && server.hasPendingConnections(); }));
        peer.reset(server.nextPendingConnection());
    }

    // Members are destroyed in reverse order, so the socket goes before the server and the
    // application scope goes last.
    ApplicationScope application;
    QTcpServer server;
    ClientSocket socket{nullptr};
    std::unique_ptr<QTcpSocket> peer;
    std::vector<std::string> journal;
    std::vector<std::string> reported;
    bool handles = true;
};

TEST_F(ClientSocketTest, ConnectsSendsWholeAndReportsThePeersEnd) {
    EXPECT_EQ(socket.descriptor(), -1);
    connect();
    EXPECT_EQ(journal, (std::vector<std::string>{"connect"}));
    // send returns the full count for a connected socket, and the peer receives the same 13 bytes.
    EXPECT_EQ(socket.send("ATP2 and more", 13), 13);
    ASSERT_TRUE(spinUntil([&] { return peer->bytesAvailable() == 13; }));
    EXPECT_EQ(peer->readAll(), "ATP2 and more");
    peer->close();
    ASSERT_TRUE(spinUntil([&] { return !socket.isConnected(); }));
    // Qt reports the peer's close as an error first, then the end of the connection.
    EXPECT_EQ(journal,
              (std::vector<std::string>{
                  "connect", "error " + std::to_string(QAbstractSocket::RemoteHostClosedError),
                  "disconnect"}));
    // The refused close was marked handled, so nothing reached the application.
    EXPECT_TRUE(reported.empty());
}

// send returns 0 with no connection, with a zero or negative length, and after close, and none of
// these calls delivers a byte.
TEST_F(ClientSocketTest, SendsNothingWithoutAConnectionOrBytes) {
    char bytes[8] = {};
    EXPECT_EQ(socket.send(bytes, 8), 0);
    connect();
    EXPECT_EQ(socket.send(bytes, 0), 0);
    EXPECT_EQ(socket.send(bytes, -4), 0);
    socket.close();
    EXPECT_EQ(socket.send(bytes, 8), 0);
    // Waiting for the peer to see the close ensures that any sent bytes would have arrived before
    // bytesAvailable is checked.
    ASSERT_TRUE(spinUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(peer->bytesAvailable(), 0);
}

TEST_F(ClientSocketTest, CloseReportsTheEndAtOnceAndTheDestructorNothing) {
    connect();
    socket.close();
    // close() raises OnDisconnect before it returns, with no event loop turn in between.
    EXPECT_EQ(journal, (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_FALSE(socket.isConnected());

    journal.clear();
    {
        ClientSocket going(nullptr);
        going.setAddress(QStringLiteral("127.0.0.1"));
        going.setPort(server.serverPort());
        going.OnConnect = [this](ClientSocket&) { journal.push_back("connect"); };
        going.OnDisconnect = [this](ClientSocket&) { journal.push_back("disconnect"); };
        going.OnError = [this](ClientSocket&, int, bool& handled) {
            journal.push_back("error");
            handled = true;
        };
        going.open();
        ASSERT_TRUE(spinUntil([&] { return going.isConnected(); }));
    }
    // Destroying a connected socket adds nothing to the journal after "connect".
    EXPECT_EQ(journal, (std::vector<std::string>{"connect"}));
}

TEST_F(ClientSocketTest, AnErrorLeftUnhandledReachesTheOperator) {
    socket.setPort(closedPort());
    for (const bool handled : {true, false}) {
        handles = handled;
        journal.clear();
        reported.clear();
        socket.open();
        // A refused connection is reported asynchronously, so the loop runs until the first event.
        ASSERT_TRUE(spinUntil([&] { return !journal.empty(); }));
        EXPECT_EQ(journal,
                  (std::vector<std::string>{
                      "error " + std::to_string(QAbstractSocket::ConnectionRefusedError)}));
        if (handled) {
            EXPECT_TRUE(reported.empty());
        } else {
            ASSERT_EQ(reported.size(), 1u);
            // rfind from position 0 tests that the message starts with the prefix.
            EXPECT_EQ(reported[0].rfind("Socket error: ", 0), 0u) << reported[0];
        }
    }
}

TEST_F(ClientSocketTest, OpensOnlyToAnIPv4AddressAndAPort) {
    struct Case {
        const char* address;
        int port;
    };
    // Rejected inputs are an empty address, a host name, an incomplete dotted address, an IPv6
    // address, and ports 0 and 65536.
    const Case refused[] = {{"", 2040},    {"localhost", 2040}, {"1.2.3", 2040},
                            {"::1", 2040}, {"127.0.0.1", 0},    {"127.0.0.1", 65536}};
    for (const Case& c : refused) {
        journal.clear();
        socket.setAddress(QString::fromUtf8(c.address));
        socket.setPort(c.port);
        socket.open();
        // Refused at once: no look-up of a name is started.
        EXPECT_EQ(journal, (std::vector<std::string>{
                               "error " + std::to_string(QAbstractSocket::HostNotFoundError)}))
            << c.address << " " << c.port;
    }
}

TEST_F(ClientSocketTest, EachConnectionCarriesKeepaliveAndTheUserTimeout) {
    // Options set before open must be on the descriptor once connected. Keepalive is given as
    // idle, interval and count, and TCP_USER_TIMEOUT is in milliseconds.
    socket.setKeepAlive(10, 5, 3);
    socket.setUserTimeout(20000);
    connect();
    const int fd = socket.descriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(intOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 10);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 5);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), 20000);
    // Changed while open: the open connection follows.
    socket.setUserTimeout(30000);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
}

TEST_F(ClientSocketTest, WhatIsNotReadWaitsInTheSystemAndWhatIsDroppedIsGone) {
    connect();
    // More than the system's buffers on both ends can hold.
    const QByteArray flood(32 * 1024 * 1024, 'x');
    peer->write(flood);
    // The socket stops reading once it holds kReadAheadBytes. The rest stays in system buffers, so
    // the peer still has bytes left to write.
    ASSERT_TRUE(spinUntil([&] { return socket.receiveLength() >= ClientSocket::kReadAheadBytes; }));
    EXPECT_EQ(socket.receiveLength(), ClientSocket::kReadAheadBytes);
    EXPECT_GT(peer->bytesToWrite(), 0);

    int64_t dropped = 0;
    // OnRead keeps dropping each new arrival until all 32 MiB are counted, which drains the peer
    // completely.
    socket.OnRead = [&](ClientSocket& s) { dropped += s.discardReceived(); };
    // Bytes buffered before OnRead was set are dropped directly, and their count is added too.
    dropped += socket.discardReceived();
    ASSERT_TRUE(spinUntil([&] { return dropped == flood.size(); }));
    EXPECT_EQ(socket.receiveLength(), 0);
    EXPECT_EQ(peer->bytesToWrite(), 0);
}

} // namespace
} // namespace ui
