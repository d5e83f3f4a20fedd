#pragma once

#include "platform/core/messages.h"
#include "workstation/shared/debug_event.h"
#include "workstation/shared/on_command_2_parent.h"

#include <QString>

#include <cstdint>
#include <functional>

// What the coordinator asks of each of its channels: the channel controller answers
// these calls, and tests put a fake in its place.
namespace workstation {

class TPlrM1Core;

// A channel's request to the coordinator: a CoordinatorRequest's code and its argument.
using TOnCommandsTo = std::function<void(int32_t ACmd, int32_t AParams)>;
// Sends a record to the analysis post; answers the count of data bytes sent.
using TSend2PTA = std::function<int32_t(int32_t ACmd, const void* ABuff, int32_t ASize)>;

class CoordinatedChannel {
public:
    virtual ~CoordinatedChannel() = default;

    virtual void SetRpuM1(TPlrM1Core* binding) = 0;
    virtual void SetOnMsgDebug(const TOnMsgDebug& handler) = 0;
    virtual void SetOnCommandsTo(const TOnCommandsTo& handler) = 0;
    // The post's address in network order, and its host name.
    virtual void SetMyIP(uint32_t ip) = 0;
    virtual void SetMyNetName(const QString& name) = 0;
    // Set while the link to the analysis post is up, empty otherwise.
    virtual void SetOnSend2PTA(const TSend2PTA& sender) = 0;
    // Folders of the day, as Windows paths ending in a backslash.
    virtual void SetPathIFS(const QString& path) = 0;
    virtual void SetPathPTA(const QString& path) = 0;
    virtual void SetPathDecod(const QString& path) = 0;
    virtual void SetUseResetKC(bool use) = 0;
    virtual void SetCPUSpeed(int32_t kHz) = 0;
    // False stops the receiver and ends an open recording.
    virtual void SetStart(bool start) = 0;
    // The analyzer window's visibility; named apart from the channel's own window, which
    // is never shown.
    virtual bool AnalyzerVisible() const = 0;
    virtual void SetAnalyzerVisible(bool visible) = 0;

    // Restores and applies the channel's settings.
    virtual void Init() = 0;
    // One notification of its receiver.
    virtual void DataFromRpu(int32_t ACmd, intptr_t AParam) = 0;
    // A key message the coordinator did not take.
    virtual void MessageHandler(platform::Message& Msg, bool& Handled) = 0;
};

} // namespace workstation
