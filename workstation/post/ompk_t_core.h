#pragma once

#include "platform/core/messages.h"
#include "platform/ui/win_control.h"
#include "workstation/post/coordinated_channel.h"
#include "workstation/post/vlt_t_client_pta.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/shared/debug_event.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// The post's coordinator: owns the receiver binding, the channels and the client of the
// link to the analysis post, routes the receiver library's notifications to the channel
// of their receiver, fans the log handler and the post-wide settings out to its
// children, keeps the data folder and makes the folders of the day, opens the link to
// the analysis post named in the settings, and carries out a channel's request to end
// the program.
namespace workstation {

class TompkCore;

// Makes the channel of one receiver index; the post builds none until the channel
// controller exists, and notifications for a receiver without a channel are dropped.
using ChannelFactory =
    std::function<std::unique_ptr<CoordinatedChannel>(TompkCore& core, int32_t index)>;

// What tests replace: the host's address, and the wait after the receiver library
// starts (it pumps no messages, so a connect posted meanwhile waits for the channels).
struct TompkCoreSeams {
    std::function<uint32_t(QString& name)> localIP;
    std::function<void(uint32_t ms)> sleep;
};

class TompkCore : public ui::WinControl {
public:
    static constexpr int32_t kChannelSlots = 2;
    static constexpr uint32_t kStartWaitMs = 500;
    static constexpr uint32_t kCloseDelayMs = 500;
    static constexpr uintptr_t kCloseTimer = 1;

    // Builds the post on its owner (null for none): the host's address, the binding,
    // one channel per receiver.
    TompkCore(ui::WinControl* AOwner, ChannelFactory makeChannel = {}, TompkCoreSeams seams = {});
    // Saves the settings, drops the link, then frees the channels in index order and the
    // binding last, so that the channels' last commands still reach the receivers.
    ~TompkCore() override;

    // The binding starts the library, then after the wait each channel restores its
    // settings, then the coordinator its own, then the folders of the day are made.
    void Init();

    // Key routing for the application's message hook: Tab, F5 and F8 are taken, any
    // other message is offered to each channel until one handles it.
    void MessageHandler(platform::Message& Msg, bool& Handled);

    void SaveParams();
    void RestoreParams();

    // The channel of that index, limited to the post's channels; null while it has none.
    CoordinatedChannel* GetInstance(int32_t index) const;
    // The binding's notifications: to the channel of the receiver, else dropped.
    void GetDataFromRpu(int32_t AnRpu, int32_t ACmd, intptr_t AParam);
    // A change of the link to the analysis post: kLinkState with the link up hands every
    // channel the client's sender, down takes it away; the main bar's lamp follows.
    void ClientPTAChangeState(int32_t ACode, int32_t AValue, const TSend2PTA& sendBuffData);
    // Every channel stops its receiver.
    void DoStoping();

    // The main bar's show or hide of a channel's analyzer window.
    void ToggleChannelVisible(int32_t index);
    bool ChannelVisible(int32_t index) const;

    int32_t nPellorM1() const { return FnPellorM1; }
    TPlrM1Core* PellorM1() const { return FPellorM1.get(); }
    TClientPTA* ClientPTA() const { return FClientPTA.get(); }
    uint32_t MyIP() const { return FMyIP; }
    const QString& MyNetName() const { return FMyNetName; }
    int32_t CPUSpeed() const { return FCPUSpeed; }
    int32_t PostNumber() const { return FPostNumber; }
    bool UseResetKC() const { return FUseResetKC; }
    bool SwitchOpuByActivateAnalyzer() const { return FSwitchOpuByActivateAnalyzer; }
    const QString& PathBDMain() const { return FPathBDMain; }
    const QString& PathBD() const { return FPathBD; }
    const QString& PathIFS() const { return FPathIFS; }
    const QString& PathPTA() const { return FPathPTA; }
    const QString& PathDecod() const { return FPathDecod; }
    int32_t CurrentDate() const { return FCurrentDate; }

    void SetOnMsgDebug(TOnMsgDebug handler);
    void SetOnCommand2Parent(TOnCommand2Parent handler) { FOnCommand2Parent = std::move(handler); }
    void SetCPUSpeed(int32_t kHz);
    void SetPostNumber(int32_t number);
    void SetUseResetKC(bool use);
    // Blank gives "d:\data\Velenta"; the folder always ends in a separator.
    void SetPathBDMain(const QString& path);

protected:
    void WMTimer(uintptr_t id) override;

private:
    void ChannelRequest(int32_t ACmd, int32_t AParams);
    void MakeDayFolders();
    void log(const QString& line) const;
    template <typename Visit>
    void forEachChannel(Visit visit) const;

    TompkCoreSeams FSeams;
    int32_t FCPUSpeed = 0;
    int32_t FnPellorM1 = 1;
    std::unique_ptr<TPlrM1Core> FPellorM1;
    std::array<std::unique_ptr<CoordinatedChannel>, kChannelSlots> FChannels;
    QString FPathBDMain;
    QString FPathBD;
    QString FPathIFS;
    QString FPathPTA;
    QString FPathDecod;
    int32_t FPostNumber = 0;
    std::unique_ptr<TClientPTA> FClientPTA;
    int32_t FCurrentDate = 0;
    uint32_t FMyIP = 0;
    QString FMyNetName;
    bool FSwitchOpuByActivateAnalyzer = true;
    TOnMsgDebug FOnMsgDebug;
    TOnCommand2Parent FOnCommand2Parent;
    bool FUseResetKC = false;
};

} // namespace workstation
