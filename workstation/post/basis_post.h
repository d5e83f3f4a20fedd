#pragma once

#include "platform/core/messages.h"
#include "workstation/post/coordinated_channel.h"
#include "workstation/shared/debug_event.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the main bar asks of the post it builds one second after start: the coordinator,
// which owns the receiver binding and the channels.
namespace workstation {

// The bar sees the post through this interface, so that its tests can put a fake post in
// its place; the program's composition root builds the real one.
class TBasisPost {
public:
    virtual ~TBasisPost() = default;

    virtual void SetOnMsgDebug(TOnMsgDebug handler) = 0;
    virtual void SetOnCommand2Parent(TOnCommand2Parent handler) = 0;
    // The receivers, the channels with their settings, the folders of the day.
    virtual void Init() = 0;
    virtual void SetCPUSpeed(int32_t kHz) = 0;
    virtual void SetPostNumber(int32_t number) = 0;
    virtual void SetUseResetKC(bool use) = 0;

    virtual int32_t nPellorM1() const = 0;
    // The host's first IPv4 address in network byte order: its first octet lowest.
    virtual uint32_t MyIP() const = 0;
    // The channel of that index (limited to the post's channels) shows or hides its
    // analyzer window; whether it shows.
    virtual void ToggleChannelVisible(int32_t index) = 0;
    virtual bool ChannelVisible(int32_t index) const = 0;
    // Every channel stops its receiver.
    virtual void DoStoping() = 0;
    // The keyboard routing of the message hook; nothing for a message already handled.
    virtual void MessageHandler(platform::Message& message, bool& handled) = 0;
};

} // namespace workstation
