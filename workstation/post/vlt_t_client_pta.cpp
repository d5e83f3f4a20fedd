/*
 * Keeps one packet buffer whose header is stamped once with the magic, address, name and number;
 * each send rewrites only the command and size. Socket events feed LinkChanged, which tracks
 * FConnect and reports each change. The reconnect timer and KeepConnected reopen the socket
 * through OpenSocket while the link is down.
 */
#include "workstation/post/vlt_t_client_pta.h"

#include "platform/core/host_network.h"
#include "workstation/post/sp2pta_data.h"

#include <cstring>
#include <span>

namespace workstation {

namespace {

// Header layout: magic at 0, address at 4, name in bytes 8 to 39, number at 40, command at 44,
// size at 48, data from 52.
constexpr int32_t kIPOffset = 4;
constexpr int32_t kNameOffset = 8;
constexpr int32_t kNameSize = 32;
constexpr int32_t kPostOffset = 40;
constexpr int32_t kCmdOffset = 44;
constexpr int32_t kSizeOffset = 48;

static_assert(kNameOffset + kNameSize == kPostOffset);
static_assert(kSizeOffset + 4 == TClientPTA::kHeaderSize);
static_assert(sizeof(TSP2PTAData) == TClientPTA::kMaxDataSize);

} // namespace

TClientPTA::TClientPTA(ui::WinControl* AOwner)
    : ui::WinControl(nullptr), FClientSocket(std::make_unique<ui::ClientSocket>(nullptr)) {
    SetParent(AOwner);
    Hide();
    std::memcpy(FBuffOut.data(), "ATP2", 4);
    FClientSocket->setKeepAlive(kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes);
    FClientSocket->setUserTimeout(kUserTimeoutMs);
    FClientSocket->OnConnect = [this](ui::ClientSocket&) { LinkChanged(true); };
    FClientSocket->OnDisconnect = [this](ui::ClientSocket&) { LinkChanged(false); };
    // An error counts as the link going down. A disconnect that the close may raise afterwards is
    // then swallowed by LinkChanged.
    FClientSocket->OnError = [this](ui::ClientSocket& socket, int, bool& handled) {
        LinkChanged(false);
        handled = true;
        socket.close();
    };
    // The server has nothing to say to the post; what it sends anyway is dropped.
    FClientSocket->OnRead = [](ui::ClientSocket& socket) { socket.discardReceived(); };
}

TClientPTA::~TClientPTA() {
    OnChangeState = nullptr;
    FClientSocket.reset();
}

// Written little-endian byte by byte, whatever the host order: 274 becomes 0x12, 0x01, 0, 0.
void TClientPTA::PutInt32(int32_t offset, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) {
        FBuffOut[static_cast<size_t>(offset + i)] = static_cast<char>(value >> (8 * i));
    }
}

int32_t TClientPTA::SendBuffData(int32_t ACmd, const void* ABuff, int32_t ASize) {
    if (!FConnect || ASize < 0 || ASize > kMaxDataSize || (ASize > 0 && ABuff == nullptr)) {
        return 0;
    }
    PutInt32(kCmdOffset, static_cast<uint32_t>(ACmd));
    PutInt32(kSizeOffset, static_cast<uint32_t>(ASize));
    if (ASize > 0) {
        std::memcpy(FBuffOut.data() + kHeaderSize, ABuff, static_cast<size_t>(ASize));
    }
    const int64_t packet = kHeaderSize + ASize;
    // Anything short of the whole header plus data counts as not sent and answers 0. For example,
    // 274 data bytes need 326 bytes sent.
    return FClientSocket->send(FBuffOut.data(), packet) == packet ? ASize : 0;
}

int32_t TClientPTA::SendBuff(const void* ABuff, int32_t ASize) {
    if (!FConnect || ABuff == nullptr) {
        return 0;
    }
    // Unlike SendBuffData, no header is added and no size is checked; the socket's own count is
    // returned.
    return static_cast<int32_t>(FClientSocket->send(ABuff, ASize));
}

void TClientPTA::SetPort(int32_t APort) {
    FPort = APort;
}

void TClientPTA::SetAdress(int32_t AAdress) {
    FAdress = AAdress;
}

void TClientPTA::OpenSocket() {
    // With no server set nothing opens, so SetConnect and the reconnect timer stay idle.
    if (FAdress == kNoAdress) {
        return;
    }
    // Port and address written while the link was up take effect here.
    FClientSocket->setAddress(
        QString::fromStdString(platform::dottedQuad(static_cast<uint32_t>(FAdress))));
    FClientSocket->setPort(FPort);
    FClientSocket->open();
}

// The argument is ignored: the call toggles the link from its current state.
void TClientPTA::SetConnect(bool) {
    if (FConnect) {
        FClientSocket->close();
    } else {
        OpenSocket();
    }
}

void TClientPTA::KeepConnected() {
    SetTimer(kReconnectTimer, kReconnectMs);
    if (!FConnect) {
        OpenSocket();
    }
}

void TClientPTA::WMTimer(uintptr_t id) {
    // A tick while the link is up does nothing, so a live connection is never closed here.
    if (id != kReconnectTimer || FConnect) {
        return;
    }
    // An attempt still pending from the last tick went nowhere: start afresh.
    FClientSocket->close();
    OpenSocket();
}

void TClientPTA::LinkChanged(bool connected) {
    // An error and the close that follows it are one change.
    if (connected == FConnect) {
        return;
    }
    FConnect = connected;
    if (OnChangeState) {
        OnChangeState(kLinkState, connected ? 1 : 0);
    }
}

void TClientPTA::SetMyIP(uint32_t AIP) {
    // Already in network order: the first octet goes first.
    std::memcpy(FBuffOut.data() + kIPOffset, &AIP, sizeof AIP);
}

void TClientPTA::SetMyNetName(const QString& AName) {
    // A long name is cut to 31 bytes. A name with a character outside code page 1251 leaves the
    // field all zeros.
    encodePtaText(AName, std::span<char>(FBuffOut.data() + kNameOffset, kNameSize), true);
}

void TClientPTA::SetnPost(int32_t AnPost) {
    PutInt32(kPostOffset, static_cast<uint32_t>(AnPost));
}

} // namespace workstation
