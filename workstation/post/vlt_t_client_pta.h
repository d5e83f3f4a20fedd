#pragma once

#include "platform/ui/client_socket.h"
#include "platform/ui/win_control.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// The post's TCP client of the link to the analysis post: one outgoing packet, stamped
// with the post's identity, sent whole while the link is up; every change of the link
// reported to the owner. Nothing is read from the server.
namespace workstation {

class TClientPTA : public ui::WinControl {
public:
    // Raised with (kLinkState, 1) when the link comes up and (kLinkState, 0) when it goes
    // down. A type of the client's own: the channel's work-state event has the same name.
    using TOnChangeState = std::function<void(int32_t ACmd, int32_t AParam)>;
    static constexpr int32_t kLinkState = 1;

    // A packet: the 52-byte header ("ATP2", the post's IPv4 address, its host name, its
    // number, the command, the data size), then at most 274 data bytes.
    static constexpr int32_t kHeaderSize = 52;
    static constexpr int32_t kMaxDataSize = 274;
    static constexpr int32_t kDefaultPort = 2040;
    // No server: 255.255.255.255.
    static constexpr int32_t kNoAdress = -1;
    // While a server is set and the link is down, it is tried again this often.
    static constexpr uint32_t kReconnectMs = 5000;
    static constexpr uintptr_t kReconnectTimer = 1;
    // A peer that vanished without a word (a pulled cable, a dead host) is noticed within
    // about half a minute rather than the system's quarter of an hour.
    static constexpr int kKeepAliveIdleSeconds = 10;
    static constexpr int kKeepAliveIntervalSeconds = 5;
    static constexpr int kKeepAliveProbes = 3;
    static constexpr uint32_t kUserTimeoutMs = 20000;

    explicit TClientPTA(ui::WinControl* AOwner);
    // Drops the link without reporting it.
    ~TClientPTA() override;

    // While the link is up: the command and ASize data bytes (0 to 274) go out as one
    // packet, and the answer is ASize. Else, or for a size outside 0..274 or no data
    // behind a positive size, nothing is sent and the answer is 0.
    int32_t SendBuffData(int32_t ACmd, const void* ABuff, int32_t ASize);
    // ASize bytes as they are, while the link is up; answers what was sent.
    int32_t SendBuff(const void* ABuff, int32_t ASize);

    // The server's port and IPv4 address (network order); both reach the socket only
    // while the link is down.
    int32_t Port() const { return FPort; }
    void SetPort(int32_t APort);
    int32_t Adress() const { return FAdress; }
    void SetAdress(int32_t AAdress);
    // Opens the link when it is down, drops it when it is up.
    bool Connect() const { return FConnect; }
    void SetConnect(bool);
    // The link to the server stays up: it opens now and, while a server is set, again
    // at every reconnect tick that finds it down.
    void KeepConnected();

    // The post's identity in every header: its address (network order), host name and
    // number.
    void SetMyIP(uint32_t AIP);
    void SetMyNetName(const QString& AName);
    void SetnPost(int32_t AnPost);

    TOnChangeState OnChangeState;

protected:
    void WMTimer(uintptr_t id) override;

private:
    void OpenSocket();
    void LinkChanged(bool connected);
    void PutInt32(int32_t offset, uint32_t value);

    std::array<char, kHeaderSize + kMaxDataSize> FBuffOut{};
    std::unique_ptr<ui::ClientSocket> FClientSocket;
    bool FConnect = false;
    int32_t FPort = kDefaultPort;
    int32_t FAdress = kNoAdress;
};

} // namespace workstation
