// The client of the link to the analysis post against a server of the test on the
// loopback interface: the packet byte for byte, the send rules, the link's events, the
// reconnect timer on fake timers, whole packets across a slow server and dropped links,
// keepalive, what the server sends, and the server named in the settings.
#include "workstation/post/vlt_t_client_pta.h"

#include "platform/core/ini_file.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/testing/ui_test_support.h"
#include "workstation/post/pta_link_settings.h"
#include "workstation/post/sp2pta_data.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace workstation {
namespace {

using ::testing::ElementsAre;
using Events = std::vector<std::pair<int32_t, int32_t>>;

// Every packet goes out at this fixed size whatever its data length: ThePacketByteForByte expects
// two packets as 652 bytes, so 326 each, and the slow-server test steps through the stream by this
// amount.
constexpr int kPacketSize = TClientPTA::kHeaderSize + TClientPTA::kMaxDataSize;
// The loopback address in network byte order, held as an int32. SetAdress takes this form, and the
// settings reader must return it for 127.0.0.1.
const int32_t kLoopback = static_cast<int32_t>(htonl(INADDR_LOOPBACK));

// Builds expected bytes from small integers. Each value is narrowed to char, so values above 127
// keep their low byte.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

std::string zeros(size_t count) {
    return std::string(count, '\0');
}

// Reads an int32 at a byte offset in host order; memcpy avoids an unaligned read from the string's
// buffer. The tests read the data length at offset 48 and the record's Freq at offset 52.
int32_t int32At(const std::string& packet, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, packet.data() + offset, sizeof value);
    return value;
}

// A fixed record that differs only in frequency, so the packets in one stream can be told apart by
// the int32 at offset 52.
TSP2PTAData record(int32_t freq) {
    TSP2PTAData data{};
    data.Freq = freq;
    data.Band = 3000;
    data.Demod = 1;
    data.Time = 45356.58829861111; // 2024-03-05 14:07:09
    return data;
}

// The analysis post's end: takes one connection at a time and keeps what arrives.
class PtaServer {
public:
    // Listens on a port the system picks, so the tests never depend on a fixed free port.
    PtaServer() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost)); }

    int port() const { return server.serverPort(); }
    // Spins the event loop until a connection is pending and returns false if spinUntil gives up.
    // reset deletes any earlier peer socket.
    bool accept() {
        if (!ui::spinUntil([&] { return server.hasPendingConnections(); })) {
            return false;
        }
        peer.reset(server.nextPendingConnection());
        return true;
    }
    // Everything received until `size` bytes are there.
    std::string receive(size_t size) {
        // Accumulates across spins because data arrives in pieces. On timeout the message gives
        // the bytes received against those wanted, and whatever arrived is still returned.
        EXPECT_TRUE(ui::spinUntil([&] {
            received += peer->readAll().toStdString();
            return received.size() >= size;
        })) << received.size()
            << " of " << size;
        // Hands back everything read, including any bytes past size, and empties the buffer so the
        // next receive starts fresh.
        return std::exchange(received, {});
    }
    // Drops the connection as a failing post does.
    void drop() {
        // Bytes already readable are kept before abort discards the socket. In the slow-server
        // rounds they count toward the next receive after the reconnect.
        received += peer->readAll().toStdString();
        peer->abort();
    }

    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
    std::string received;
};

class ClientPTA : public ::testing::Test {
protected:
    // Every link event is recorded in order, and the tests compare the whole list.
    ClientPTA() {
        client.OnChangeState = [this](int32_t cmd, int32_t value) {
            events.emplace_back(cmd, value);
        };
        client.SetPort(server.port());
        client.SetAdress(kLoopback);
    }

    // KeepConnected starts the attempt. The server must accept before Connect() turns true, and
    // both waits spin the event loop.
    void connect() {
        client.KeepConnected();
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(ui::spinUntil([&] { return client.Connect(); }));
    }
    // Returns what SendBuffData returns: 274 when the record goes out, 0 when it is refused.
    int32_t send(int32_t freq) {
        const TSP2PTAData data = record(freq);
        return client.SendBuffData(1, &data, sizeof data);
    }

    // Constructed before the client and destroyed after it, so the client's reconnect timer always
    // runs on the fake timers.
    ui::FakeTimersScope timers;
    PtaServer server;
    TClientPTA client{nullptr};
    Events events;
};

TEST_F(ClientPTA, ThePacketByteForByte) {
    client.SetMyIP(0x0A01A8C0); // 192.168.1.10
    client.SetMyNetName(QStringLiteral("post7"));
    // The post number sits right after the 32-byte name at offset 40. Changing it between the two
    // sends shows it is read for each packet.
    client.SetnPost(7);
    connect();
    TSP2PTAData data = record(7000000);
    // The path goes into FileName in code page 1251. A failed encoding would make the byte
    // comparison below meaningless, so it is asserted.
    ASSERT_TRUE(encodePtaText(
        QStringLiteral("d:\\data\\Velenta\\2024-03-05\\PTA\\2024_03_05_14ч07м09с_07000кГц.ifs"),
        data.FileName, false));
    EXPECT_EQ(client.SendBuffData(1, &data, sizeof data), 274);
    client.SetnPost(9);
    EXPECT_EQ(client.SendBuffData(1, &data, sizeof data), 274);

    const std::string path = "d:\\data\\Velenta\\2024-03-05\\PTA\\2024_03_05_14\xF7"
                             "07\xEC"
                             "09\xF1_07000\xEA\xC3\xF6.ifs";
    // The magic, the client IP as it lies in memory, and the name padded to 32 bytes. The post
    // number follows, then the tail shared by both packets.
    const std::string header = "ATP2" + bytes({0xC0, 0xA8, 0x01, 0x0A}) + "post7" + zeros(27);
    // The command passed to SendBuffData and the data length, then the record's fields as they lie
    // in memory, with the file name padded to 256 bytes.
    const std::string tail = bytes({0x01, 0, 0, 0, 0x12, 0x01, 0, 0}) +
                             bytes({0xC0, 0xCF, 0x6A, 0x00, 0xB8, 0x0B, 0, 0, 0x01, 0x00}) +
                             bytes({0xE0, 0x9B, 0x57, 0xD3, 0x92, 0x25, 0xE6, 0x40}) + path +
                             zeros(256 - path.size());
    const std::string stream = server.receive(2 * kPacketSize);
    // Exactly two 326-byte packets; any extra byte on the stream fails here.
    ASSERT_EQ(stream.size(), 652u);
    EXPECT_EQ(stream.substr(0, kPacketSize), header + bytes({7, 0, 0, 0}) + tail);
    EXPECT_EQ(stream.substr(kPacketSize), header + bytes({9, 0, 0, 0}) + tail);
}

TEST_F(ClientPTA, TheHostNameGoesOutInCodePage1251CutToItsField) {
    connect();
    // A 40-character name keeps 31 characters and a terminating zero. An empty name, or one with
    // no form in code page 1251, leaves the field all zeros.
    const std::pair<QString, std::string> cases[] = {
        {QString(), zeros(32)},
        {QStringLiteral("пост-7"), bytes({0xEF, 0xEE, 0xF1, 0xF2}) + "-7" + zeros(26)},
        {QString(40, QLatin1Char('n')), std::string(31, 'n') + zeros(1)},
        // No code page 1251 form: nothing rather than a wrong name.
        {QStringLiteral("日本"), zeros(32)},
    };
    for (const auto& [name, field] : cases) {
        // A longer name is set first, so each case also checks that a shorter name clears the rest
        // of the field.
        client.SetMyNetName(QStringLiteral("an earlier, longer name"));
        client.SetMyNetName(name);
        // A header-only packet: null data of length 0 is sent, returns 0, and leaves 0 in the
        // length field at offset 48.
        ASSERT_EQ(client.SendBuffData(1, nullptr, 0), 0);
        const std::string header = server.receive(TClientPTA::kHeaderSize);
        EXPECT_EQ(header.substr(8, 32), field) << name.toStdString();
        EXPECT_EQ(int32At(header, 48), 0);
    }
}

TEST_F(ClientPTA, SendsNothingWhileDownOrForDataItCannotHold) {
    const TSP2PTAData data = record(7000000);
    // While the link is down both calls return 0 and nothing is queued; the stream check below
    // confirms it.
    EXPECT_EQ(client.SendBuffData(1, &data, sizeof data), 0);
    EXPECT_EQ(client.SendBuff(&data, sizeof data), 0);
    connect();
    std::vector<char> large(1000);
    // 275 is one byte more than the 274 bytes that fit in a 326-byte packet after its 52-byte
    // header.
    EXPECT_EQ(client.SendBuffData(1, large.data(), 275), 0);
    // A negative length, and a null pointer with a nonzero length, are refused as well.
    EXPECT_EQ(client.SendBuffData(1, large.data(), -1), 0);
    EXPECT_EQ(client.SendBuffData(1, nullptr, 10), 0);
    // A packet after the refusals is the first thing on the stream.
    EXPECT_EQ(send(5000000), 274);
    const std::string stream = server.receive(kPacketSize);
    ASSERT_EQ(stream.size(), static_cast<size_t>(kPacketSize));
    EXPECT_EQ(stream.substr(0, 4), "ATP2");
    EXPECT_EQ(int32At(stream, 52), 5000000);
    // Raw bytes go as they are.
    EXPECT_EQ(client.SendBuff("ATP2", 4), 4);
    EXPECT_EQ(server.receive(4), "ATP2");
}

TEST_F(ClientPTA, EachChangeOfTheLinkIsReportedOnceAndTheLinkComesBackEveryFiveSeconds) {
    connect();
    // Command 1 carries the link state: 1 for up, 0 for down.
    EXPECT_EQ(events, (Events{{1, 1}}));
    // The server goes: an error and the end of the connection are one change.
    server.drop();
    ASSERT_TRUE(ui::spinUntil([&] { return !client.Connect(); }));
    EXPECT_EQ(events, (Events{{1, 1}, {1, 0}}));
    // One millisecond short of kReconnectMs no attempt reaches the server; the last millisecond
    // starts one.
    timers.timers.advance(TClientPTA::kReconnectMs - 1);
    EXPECT_FALSE(server.server.hasPendingConnections());
    timers.timers.advance(1);
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(ui::spinUntil([&] { return client.Connect(); }));
    EXPECT_EQ(events, (Events{{1, 1}, {1, 0}, {1, 1}}));

    // Port and address written while up change nothing of the open link.
    client.SetPort(server.port() + 1);
    // The packet below still reaches this server, which shows the open socket is kept despite the
    // new port and address.
    client.SetAdress(static_cast<int32_t>(0x0100000A));
    EXPECT_EQ(send(7000000), 274);
    EXPECT_EQ(server.receive(kPacketSize).size(), static_cast<size_t>(kPacketSize));
    // Connect written while up drops the link.
    client.SetConnect(true);
    // This is checked without spinning, so the drop and its event happen inside SetConnect.
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(events, (Events{{1, 1}, {1, 0}, {1, 1}, {1, 0}}));
}

TEST_F(ClientPTA, NoServerListeningIsNoChangeOfTheLink) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Takes a port the system has just handed out, then closes it so nothing listens there.
    const int closed = probe.serverPort();
    probe.close();
    client.SetPort(closed);
    ui::ApplicationScope application; // an error left unhandled would show a box
    client.KeepConnected();
    // A second socket refused on the same port after the client's attempt: once it has
    // heard, so has the client.
    ui::ClientSocket witness(nullptr);
    witness.setAddress(QStringLiteral("127.0.0.1"));
    witness.setPort(closed);
    bool refused = false;
    witness.OnError = [&](ui::ClientSocket&, int, bool& handled) { refused = handled = true; };
    witness.open();
    ASSERT_TRUE(ui::spinUntil([&] { return refused; }));
    // One more pass lets the client's queued error run before the checks.
    QCoreApplication::processEvents();
    // A refused attempt on a link that was never up raises no event.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(client.Connect());
    EXPECT_TRUE(application.boxes.empty());
}

TEST_F(ClientPTA, WholePacketsInOrderAcrossASlowServerAndDroppedLinks) {
    connect();
    // The server reads a little at a time while 2000 packets wait on the post's side.
    server.peer->setReadBufferSize(4096);
    int32_t next = 1000000;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(send(next++), 274);
    }
    int32_t expected = 1000000;
    for (int round = 0; round < 3; ++round) {
        const std::string stream =
            server.receive(static_cast<size_t>(next - expected) * kPacketSize);
        // A partial packet would shift every later offset, so whole packets are checked first.
        ASSERT_EQ(stream.size() % kPacketSize, 0u);
        for (size_t at = 0; at < stream.size(); at += kPacketSize, ++expected) {
            ASSERT_EQ(stream.substr(at, 4), "ATP2") << at;
            ASSERT_EQ(int32At(stream, at + 48), 274) << at;
            ASSERT_EQ(int32At(stream, at + 52), expected) << at;
        }
        // Every announcement made while the link was up arrived; now it drops, and
        // while it is down nothing is taken.
        server.drop();
        ASSERT_TRUE(ui::spinUntil([&] { return !client.Connect(); }));
        // next is not advanced on a refusal, so the next accepted send reuses the number and the
        // sequence stays unbroken.
        EXPECT_EQ(send(next), 0);
        timers.timers.advance(TClientPTA::kReconnectMs);
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(ui::spinUntil([&] { return client.Connect(); }));
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(send(next++), 274);
        }
    }
    // The 50 packets sent after the last reconnect are never received, so expected stops 50 short
    // of next.
    EXPECT_EQ(expected, next - 50);
    // Seven events: the first up, then a down and an up in each of the three rounds.
    EXPECT_EQ(events.size(), 7u);
}

// The descriptor of this process's connection to the port.
int descriptorConnectedTo(int port) {
    // Looks for a TCP socket over IPv4 whose peer port is the server's. In this process only the
    // client's end matches: the accepted socket has that port as its local port, and the listening
    // socket has no peer.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        int type = 0;
        socklen_t typeSize = sizeof type;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) == 0 && type == SOCK_STREAM &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
            peer.sin_family == AF_INET && ntohs(peer.sin_port) == port) {
            return fd;
        }
    }
    return -1;
}

TEST_F(ClientPTA, ADeadPeerIsNoticedByKeepaliveAndTheUserTimeout) {
    connect();
    const int fd = descriptorConnectedTo(server.port());
    ASSERT_GE(fd, 0);
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        // A failed getsockopt leaves -1, which fails every expectation below.
        getsockopt(fd, level, name, &value, &size);
        return value;
    };
    // Probing starts after 10 s idle and repeats every 5 s for 3 probes; unacknowledged data fails
    // the link after 20000 ms.
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 10);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 5);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 20000);
}

TEST_F(ClientPTA, WhatTheServerSendsIsReadAndDropped) {
    connect();
    // More than the system's buffers hold: only a client that reads lets it all go.
    server.peer->write(QByteArray(32 * 1024 * 1024, 'x'));
    ASSERT_TRUE(ui::spinUntil([&] { return server.peer->bytesToWrite() == 0; }));
    // Data arriving from the server leaves the link up.
    EXPECT_TRUE(client.Connect());
    EXPECT_EQ(send(7000000), 274);
    EXPECT_EQ(server.receive(kPacketSize).substr(0, 4), "ATP2");
}

TEST_F(ClientPTA, GoingAwayReportsNothing) {
    // A client of its own, so it can be destroyed while connected and before the test ends.
    auto going = std::make_unique<TClientPTA>(nullptr);
    going->OnChangeState = [this](int32_t cmd, int32_t value) { events.emplace_back(cmd, value); };
    going->SetPort(server.port());
    going->SetAdress(kLoopback);
    going->KeepConnected();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(ui::spinUntil([&] { return going->Connect(); }));
    going.reset();
    // Waits until the server sees the close, which shows that destruction closed the socket.
    ASSERT_TRUE(
        ui::spinUntil([&] { return server.peer->state() == QAbstractSocket::UnconnectedState; }));
    // Only the up event appears; destruction reports no down.
    EXPECT_EQ(events, (Events{{1, 1}}));
}

TEST(PtaServerSettings, AnIPv4AddressAndAPortInTheCommonSection) {
    platform::testing::ScratchFolder scratch;
    struct Case {
        const char* address;
        const char* port; // nullptr: no key
        bool server;
        int32_t expectedPort;
        bool logged;
    };
    // A blank or missing address means no server and no log line. The address is trimmed, and a
    // missing or non-numeric port falls back to 2040. Port 0, port 65536, a host name and the
    // broadcast address are each refused with one log line.
    const Case cases[] = {
        {nullptr, nullptr, false, 0, false},          {"", "2041", false, 0, false},
        {" 127.0.0.1 ", nullptr, true, 2040, false},  {"127.0.0.1", "2041", true, 2041, false},
        {"127.0.0.1", "порт", true, 2040, false},     {"127.0.0.1", "0", false, 0, true},
        {"127.0.0.1", "65536", false, 0, true},       {"analysis-post", nullptr, false, 0, true},
        {"255.255.255.255", nullptr, false, 0, true},
    };
    for (const Case& c : cases) {
        platform::IniFile ini(scratch / "Настройки.ini");
        if (c.address != nullptr) {
            ini.writeString("Общие", "Адрес поста анализа", c.address);
        }
        if (c.port != nullptr) {
            ini.writeString("Общие", "Порт поста анализа", c.port);
        }
        std::vector<QString> log;
        const auto server = readPtaServer(ini, [&](const QString& line) { log.push_back(line); });
        const std::string what =
            std::string(c.address ? c.address : "-") + " " + (c.port ? c.port : "-");
        ASSERT_EQ(server.has_value(), c.server) << what;
        if (c.server) {
            EXPECT_EQ(server->adress, kLoopback) << what;
            EXPECT_EQ(server->port, c.expectedPort) << what;
        }
        EXPECT_EQ(log.size(), c.logged ? 1u : 0u) << what;
    }
}

} // namespace
} // namespace workstation
