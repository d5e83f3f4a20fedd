/*
 * Builds the post's receiver binding, its channels and the analysis-post client, wires their
 * callbacks back into itself, and fans settings, the log handler and key messages out to them.
 * Init must follow construction: it starts the binding, waits, lets each channel restore, reads
 * the shared settings (which may open the analysis-post link), and only then makes the day's
 * folders from the restored base path. A channel's end-program request becomes a one-shot timer
 * that closes the application's main form.
 */
#include "workstation/post/ompk_t_core.h"

#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/thread.h"
#include "platform/ui/application.h"
#include "platform/ui/date_time_format.h"
#include "platform/ui/form.h"
#include "platform/ui/virtual_keys.h"
#include "workstation/post/bar_commands.h"
#include "workstation/post/coordinator_requests.h"
#include "workstation/post/failed_save.h"
#include "workstation/post/get_local_ip.h"
#include "workstation/post/post_settings.h"
#include "workstation/post/pta_link_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace workstation {

namespace {

constexpr const char* kPathKey = "Путь к Базе Данных";
constexpr const char* kSwitchOpuKey = "При переключении панелей Анализаторов переключать ОПУ";

// Only key-down messages for Tab, F5 and F8 are matched, so their key-ups and every other key
// still reach the channels. F5 and F8 are derived from F1 because the virtual-key codes F1 to F24
// are consecutive.
bool takenKey(const platform::Message& message) {
    constexpr uint32_t VK_F5 = ui::VK_F1 + 4;
    constexpr uint32_t VK_F8 = ui::VK_F1 + 7;
    return message.message == ui::WM_KEYDOWN &&
           (message.wParam == ui::VK_TAB || message.wParam == VK_F5 || message.wParam == VK_F8);
}

} // namespace

TompkCore::TompkCore(ui::WinControl* AOwner, ChannelFactory makeChannel, TompkCoreSeams seams)
    : ui::WinControl(nullptr), FSeams(std::move(seams)) {
    if (!FSeams.localIP) {
        FSeams.localIP = GetLocalIP;
    }
    if (!FSeams.sleep) {
        FSeams.sleep = platform::sleepMs;
    }
    SetParent(AOwner);
    Hide();
    // The address is fetched before any child exists because each channel and the client copy it,
    // and the host name, at once. localIP fills FMyNetName through its reference.
    FMyIP = FSeams.localIP(FMyNetName);
    FPellorM1 = std::make_unique<TPlrM1Core>(this, FnPellorM1);
    FPellorM1->OnGetData = [this](int32_t AnRpu, int32_t ACmd, intptr_t AParam) {
        GetDataFromRpu(AnRpu, ACmd, AParam);
    };
    // Without a factory no channel is built. The loop stops at FnPellorM1, so with its value of 1
    // only slot 0 is filled. A factory may also return null, leaving an empty slot that
    // forEachChannel skips.
    for (int32_t i = 0; i < FnPellorM1 && makeChannel; ++i) {
        auto& channel = FChannels[static_cast<size_t>(i)];
        channel = makeChannel(*this, i);
        if (channel) {
            channel->SetRpuM1(FPellorM1.get());
            channel->SetOnCommandsTo(
                [this](int32_t ACmd, int32_t AParams) { ChannelRequest(ACmd, AParams); });
            channel->SetMyIP(FMyIP);
            channel->SetMyNetName(FMyNetName);
        }
    }
    FClientPTA = std::make_unique<TClientPTA>(this);
    FClientPTA->OnChangeState = [this](int32_t ACmd, int32_t AParam) {
        // The client pointer is read when the event fires. The sender built from it is what the
        // channels receive while the link is up.
        ClientPTAChangeState(
            ACmd, AParam, [client = FClientPTA.get()](int32_t cmd, const void* buff, int32_t size) {
                return client->SendBuffData(cmd, buff, size);
            });
    };
    FClientPTA->SetMyIP(FMyIP);
    FClientPTA->SetMyNetName(FMyNetName);
}

TompkCore::~TompkCore() {
    SaveParams();
    FClientPTA.reset();
    for (auto& channel : FChannels) {
        channel.reset();
    }
    FPellorM1.reset();
}

template <typename Visit>
void TompkCore::forEachChannel(Visit visit) const {
    for (int32_t i = 0; i < FnPellorM1; ++i) {
        if (CoordinatedChannel* channel = FChannels[static_cast<size_t>(i)].get()) {
            visit(*channel);
        }
    }
}

void TompkCore::log(const QString& line) const {
    if (FOnMsgDebug) {
        FOnMsgDebug(line);
    }
}

void TompkCore::Init() {
    FPellorM1->Init();
    FSeams.sleep(kStartWaitMs);
    forEachChannel([](CoordinatedChannel& channel) { channel.Init(); });
    RestoreParams();
    // Must come after RestoreParams, because the day folders are built under the FPathBDMain it
    // sets.
    MakeDayFolders();
}

void TompkCore::MakeDayFolders() {
    const platform::LocalTime now = platform::localTime();
    // The layout is the base, then yyyy-mm-dd, with IFS, PTA and Decod under it. These parts are
    // always joined with backslashes, even under a base ending in '/'.
    FPathBD = FPathBDMain + ui::FormatDateTime(QStringLiteral("yyyy-mm-dd"), now) + '\\';
    FPathIFS = FPathBD + QStringLiteral("IFS\\");
    FPathPTA = FPathBD + QStringLiteral("PTA\\");
    FPathDecod = FPathBD + QStringLiteral("Decod\\");
    for (const QString* folder : {&FPathIFS, &FPathPTA, &FPathDecod}) {
        std::error_code error;
        // Given an error_code, create_directories reports instead of throwing, and an existing
        // folder is no error. A failure on one folder does not stop the others.
        std::filesystem::create_directories(platform::nativePath(folder->toStdString()), error);
        // Without its folder every recording of the day would fail: say so once.
        if (error) {
            log(QStringLiteral("can't create folder %1 : \"%2\"")
                    .arg(*folder, QString::fromStdString(error.message())));
        }
    }
    forEachChannel([this](CoordinatedChannel& channel) {
        channel.SetPathIFS(FPathIFS);
        channel.SetPathPTA(FPathPTA);
        channel.SetPathDecod(FPathDecod);
    });
    // This is the whole-day part of the date-time value: the day number of the moment the folders
    // were made.
    FCurrentDate = static_cast<int32_t>(std::trunc(platform::toDateTime(now)));
}

void TompkCore::RestoreParams() {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    // Read at start by the channels, the main bar and here: said once, here.
    if (const std::error_code error = ini.loadError()) {
        log(QStringLiteral("can't read %1 : \"%2\", the settings are the defaults")
                .arg(QString::fromStdString(ini.path().string()),
                     QString::fromStdString(error.message())));
    }
    if (!ini.damageNote().empty()) {
        log(QString::fromStdString(ini.path().string() + " : " + ini.damageNote()));
    }
    SetPathBDMain(QString::fromStdString(ini.readString(kCommonSection, kPathKey, "")));
    // The current value is the default, so a missing key leaves it as it is.
    FSwitchOpuByActivateAnalyzer =
        ini.readBool(kCommonSection, kSwitchOpuKey, FSwitchOpuByActivateAnalyzer);
    // Without a usable server the client keeps no address and KeepConnected is never called, so no
    // link is attempted.
    if (const auto server = readPtaServer(ini, [this](const QString& line) { log(line); })) {
        FClientPTA->SetPort(server->port);
        FClientPTA->SetAdress(server->adress);
        FClientPTA->KeepConnected();
    }
    ini.save();
}

void TompkCore::SaveParams() {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    ini.writeString(kCommonSection, kPathKey, FPathBDMain.toStdString());
    ini.writeBool(kCommonSection, kSwitchOpuKey, FSwitchOpuByActivateAnalyzer);
    if (const platform::IniSaveResult saved = ini.save(); !saved.ok()) {
        reportFailedSave(FOnMsgDebug, ini.path().string(), saved.error);
    }
}

void TompkCore::SetPathBDMain(const QString& path) {
    FPathBDMain = path.trimmed().isEmpty() ? QStringLiteral("d:\\data\\Velenta") : path;
    // A Linux folder is closed with its own separator.
    const bool native = FPathBDMain.startsWith(QLatin1Char('/'));
    if (!FPathBDMain.endsWith(QLatin1Char('\\')) &&
        !(native && FPathBDMain.endsWith(QLatin1Char('/')))) {
        FPathBDMain += native ? QLatin1Char('/') : QLatin1Char('\\');
    }
}

CoordinatedChannel* TompkCore::GetInstance(int32_t index) const {
    // Out-of-range indexes are clamped, not rejected: with FnPellorM1 at 1, both 5 and -3 give
    // slot 0, so the array is never overrun. The answer is null only when that slot is empty.
    const int32_t limited = std::max(0, std::min(index, FnPellorM1 - 1));
    return FChannels[static_cast<size_t>(limited)].get();
}

void TompkCore::GetDataFromRpu(int32_t AnRpu, int32_t ACmd, intptr_t AParam) {
    // Unlike GetInstance, an out-of-range receiver number is dropped rather than clamped, so a
    // notification never reaches the wrong channel.
    if (AnRpu < 0 || AnRpu >= FnPellorM1) {
        return;
    }
    if (CoordinatedChannel* channel = FChannels[static_cast<size_t>(AnRpu)].get()) {
        channel->DataFromRpu(ACmd, AParam);
    }
}

void TompkCore::MessageHandler(platform::Message& Msg, bool& Handled) {
    if (takenKey(Msg)) {
        Handled = true;
        return;
    }
    // Stops at the first channel that sets Handled. A message already handled on entry reaches
    // none.
    for (int32_t i = 0; i < FnPellorM1 && !Handled; ++i) {
        if (CoordinatedChannel* channel = FChannels[static_cast<size_t>(i)].get()) {
            channel->MessageHandler(Msg, Handled);
        }
    }
}

void TompkCore::ChannelRequest(int32_t ACmd, int32_t) {
    // Any other request is ignored, and so is the parameter. The close is deferred to WMTimer
    // instead of happening inside the channel's call.
    if (ACmd == requestCode(CoordinatorRequest::EndProgram)) {
        SetTimer(kCloseTimer, kCloseDelayMs);
    }
}

void TompkCore::WMTimer(uintptr_t id) {
    if (id != kCloseTimer) {
        return;
    }
    // Killed first so that the close runs only once, even though the timer repeats.
    KillTimer(kCloseTimer);
    ui::Application* application = ui::Application::instance();
    if (application != nullptr && application->MainForm() != nullptr) {
        application->MainForm()->Close();
    }
}

void TompkCore::ClientPTAChangeState(int32_t ACode, int32_t AValue, const TSend2PTA& sendBuffData) {
    if (ACode != TClientPTA::kLinkState) {
        return;
    }
    forEachChannel([&](CoordinatedChannel& channel) {
        // An empty TSend2PTA while the link is down, so the channels hold no sender until it comes
        // up again.
        channel.SetOnSend2PTA(AValue != 0 ? sendBuffData : TSend2PTA());
    });
    if (FOnCommand2Parent) {
        FOnCommand2Parent(barCode(BarCommand::ConnectPTA), AValue);
    }
}

void TompkCore::DoStoping() {
    forEachChannel([](CoordinatedChannel& channel) { channel.SetStart(false); });
}

void TompkCore::ToggleChannelVisible(int32_t index) {
    if (CoordinatedChannel* channel = GetInstance(index)) {
        channel->SetAnalyzerVisible(!channel->AnalyzerVisible());
    }
}

bool TompkCore::ChannelVisible(int32_t index) const {
    const CoordinatedChannel* channel = GetInstance(index);
    return channel != nullptr && channel->AnalyzerVisible();
}

void TompkCore::SetOnMsgDebug(TOnMsgDebug handler) {
    FOnMsgDebug = std::move(handler);
    // Each channel and the binding keep their own copy, so replacing the handler later needs
    // another call to reach them.
    forEachChannel([this](CoordinatedChannel& channel) { channel.SetOnMsgDebug(FOnMsgDebug); });
    FPellorM1->OnMsgDebug = FOnMsgDebug;
}

void TompkCore::SetPostNumber(int32_t number) {
    FPostNumber = number;
    FClientPTA->SetnPost(number);
}

void TompkCore::SetCPUSpeed(int32_t kHz) {
    FCPUSpeed = kHz;
    forEachChannel([kHz](CoordinatedChannel& channel) { channel.SetCPUSpeed(kHz); });
}

void TompkCore::SetUseResetKC(bool use) {
    FUseResetKC = use;
    forEachChannel([use](CoordinatedChannel& channel) { channel.SetUseResetKC(use); });
}

} // namespace workstation
