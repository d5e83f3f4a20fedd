/*
 * The main bar is a borderless, always-on-top window with a flag, an emblem carrying the post
 * number, two channel buttons, three connection lamps and a tray menu. A start timer builds the
 * post through the seams, wires the post's debug and command events back to the bar, initializes
 * it and restores the stored settings. Closing saves those settings, but only once the post was
 * built, and then frees the post. Exit stops the channels first and closes when a stop timer
 * fires. Key messages go to the bar first, for Alt+F4 and Alt+VK_OEM_3, then to the post.
 */
#include "workstation/post/ompk_basis.h"

#include "workstation/post/bar_commands.h"
#include "workstation/post/failed_save.h"
#include "workstation/post/j_debug_wnd.h"
#include "workstation/post/post_settings.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/settings_table.h"
#include "platform/ui/format.h"
#include "platform/ui/keep_on_screen.h"
#include "platform/ui/virtual_keys.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace workstation {

namespace {

// This registry key holds the stored places of the bar and of the debug window, each under its own
// subkey.
constexpr const char* kShellKey = "\\Software\\Korvana\\PellorME\\Shell";
constexpr const char* kPostNumberKey = "Номер поста";
constexpr const char* kUseResetKCKey = "Использовать сброс КС";
// The tray event's lParam is compared with these two values.
constexpr int kMouseLeftDown = 513;
constexpr int kMouseRightDown = 516;
// Windows gives F1 to F12 consecutive key codes, so F4 is three past F1.
constexpr uint32_t kVkF4 = ui::VK_F1 + 3;

const QString kEmblem = QStringLiteral("Сорвента \"Велента\"");

// The bar's client area; a borderless bar has no frame around it.
constexpr int kBarWidth = 577;
constexpr int kBarHeight = 49;
// The caption area that drags the bar ends here, where the first column of buttons begins.
constexpr int kFirstButtonLeft = 262;

void setBoundsRect(ui::Control& control, const QRect& bounds) {
    control.SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

// This is the control's current place and size in the form the settings table stores.
platform::StoredBounds storedBounds(const ui::Control& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

} // namespace

TBasisForm::TBasisForm(ui::Component* AOwner, TSeams ASeams)
    : ui::Form(AOwner), FSeams(std::move(ASeams)) {
    SetCaption(QStringLiteral("Сорвента \"ПеллорМ1\" 2к"));
    SetBorderStyle(ui::bsNone);
    SetFormStyle(ui::fsStayOnTop);
    SetColor(ui::clSilver);
    SetBounds(100, 20, kBarWidth + kFrameWidth, kBarHeight + kFrameHeight);
    // A press left of the first channel button drags the bar, as on its caption.
    SetCaptionArea(QRect(0, 0, kFirstButtonLeft, kBarHeight));
    buildControls();

    // The clock is measured in MHz and kept in kHz, rounded. For example 2993.4 MHz becomes
    // 2993400, and BuildPost logs it back as 2993.
    FCPUSpeed = static_cast<int32_t>(std::lround(FSeams.CpuClockMHz() * 1000.0));
    // This stays false until BuildPost finishes, so a close before then saves nothing.
    FFirstShow = false;
    FPostNumber = 0;
    // Entry 5 maps to bitmap index 2, the "FLAG5" resource.
    SetFlagEntry(5);
    OnClose = [this](ui::Control*, ui::CloseAction&) { FormClose(); };
    // Construction only arms the timer; the post is built when kStartTimer fires.
    SetTimer(kStartTimer, kStartDelayMs);
}

TBasisForm::~TBasisForm() {
    // The post holds handlers that call into this form. It is freed here, before the form's
    // members and base part are destroyed.
    FPost.reset();
}

void TBasisForm::buildControls() {
    // The order of these resources gives them indices 0, 1 and 2, which SetFlagEntry relies on.
    vrFlags.AddResources({"FLAG0", "FLAG1", "FLAG5"});
    imgFlag = new ui::BitmapImage(this);
    imgFlag->SetParent(this);
    imgFlag->SetBounds(4, 4, 60, 40);
    imgFlag->SetBitmaps(&vrFlags);

    laEmblem = new ui::Label(this);
    laEmblem->SetParent(this);
    ui::Font emblemFont;
    emblemFont.Height = -16;
    emblemFont.Style = ui::fsBold;
    emblemFont.Color = ui::clNavy;
    laEmblem->SetFont(emblemFont);
    laEmblem->SetBounds(68, 14, 190, 20);
    laEmblem->SetCaption(kEmblem);

    // The buttons form two columns, at 262 and 334, and two rows, at 2 and 25.
    bsChannel0 = makeButton(QStringLiteral("РПУ 1"), kFirstButtonLeft, 2);
    bsChannel1 = makeButton(QStringLiteral("РПУ 2"), kFirstButtonLeft + 72, 2);
    bsQueue = makeButton(QStringLiteral("Очередь"), kFirstButtonLeft, 25);
    biSMO = makeButton(QStringLiteral("ПСП"), kFirstButtonLeft + 72, 25);
    // Each channel button stands for the channel of its index.
    bsChannel0->OnClick = [this](ui::Control*) { ToggleChannel(0); };
    bsChannel1->OnClick = [this](ui::Control*) { ToggleChannel(1); };

    biConnectDSP = makeLamp(QStringLiteral("ДСП"), 2);
    biConnectSMO = makeLamp(QStringLiteral("ПСП"), 17);
    biConnectPTA = makeLamp(QStringLiteral("ПТА"), 32);

    imgMinimize = makeImage(QStringLiteral("Свернуть"), 536);
    imgMinimize->OnClick = [this](ui::Control*) {
        // Once hidden, the bar comes back only through a left press on the tray icon, handled in
        // WndProc.
        SetWindowState(ui::wsMinimized);
        Hide();
    };
    imgHide = makeImage(QStringLiteral("Закрыть"), 556);
    // Close runs FormClose, which saves the settings and frees the post.
    imgHide->OnClick = [this](ui::Control*) { Close(); };
    buildMenu();
}

void TBasisForm::buildMenu() {
    rxpuMenu = new ui::PopupMenu(this);
    miRestore = &rxpuMenu->Add(QStringLiteral("Показать"));
    miMinimize = &rxpuMenu->Add(QStringLiteral("Свернуть"));
    rxpuMenu->Add(ui::MenuItem::kSeparator);
    miRpu0 = &rxpuMenu->Add(QStringLiteral("РПУ  № 1"), 0);
    miRpu1 = &rxpuMenu->Add(QStringLiteral("РПУ  № 2"), 1);
    for (ui::MenuItem* channel : {miRpu0, miRpu1}) {
        // As radio items, the tray menu checks them by the channel's visibility each time it pops
        // up.
        channel->SetRadioItem(true);
    }
    miRpu0->OnClick = [this](ui::MenuItem&) { ToggleChannel(0); };
    miRpu1->OnClick = [this](ui::MenuItem&) { ToggleChannel(1); };
    miQueue = &rxpuMenu->Add(QStringLiteral("Очередь"));
    miSMO = &rxpuMenu->Add(QStringLiteral("Управление СМО"));
    N1 = &rxpuMenu->Add(ui::MenuItem::kSeparator);
    miExit = &rxpuMenu->Add(QStringLiteral("Закрыть"));
    miExit->OnClick = [this](ui::MenuItem&) { miExitClick(); };
    // The queue and SMO items and their separator are built but hidden, and they have no click
    // handlers.
    miSMO->SetVisible(false);
    miQueue->SetVisible(false);
    N1->SetVisible(false);
}

void TBasisForm::ToggleChannel(int32_t index) {
    if (FPost != nullptr) {
        FPost->ToggleChannelVisible(index);
    }
}

// The entry is kept as given. Only 5 is remapped, to 2; 0 and 1 are used as the bitmap index
// unchanged.
void TBasisForm::SetFlagEntry(int entry) {
    FFlag = entry;
    // The list holds the entries 0, 1 and 5 in that order.
    imgFlag->SetBitmapIndex(entry == 5 ? 2 : entry);
}

// Each button is 70 by 22 pixels. It shows mode 1 only while the left mouse button is held on it.
display::TBiState* TBasisForm::makeButton(const QString& text, int left, int top) {
    auto* button = new display::TBiState(this);
    button->SetParent(this);
    button->SetBounds(left, top, 70, 22);
    button->SetText(text);
    // Pressed while the left button is down.
    button->OnMouseDown = [button](ui::Control*, ui::MouseButton mouseButton, ui::ShiftState, int,
                                   int) {
        if (mouseButton == ui::mbLeft) {
            button->SetMode(1);
        }
    };
    button->OnMouseUp = [button](ui::Control*, ui::MouseButton mouseButton, ui::ShiftState, int,
                                 int) {
        if (mouseButton == ui::mbLeft) {
            button->SetMode(0);
        }
    };
    return button;
}

ui::BitmapImage* TBasisForm::makeImage(const QString& hint, int left) {
    auto* image = new ui::BitmapImage(this);
    image->SetParent(this);
    image->SetBounds(left, 4, 16, 16);
    image->SetHint(hint);
    image->SetShowHint(true);
    return image;
}

// The lamp sits at x 412 with its bold caption beside it at 430. Only the lamp is returned, and
// the label is owned by the form.
ui::BitmapLamp* TBasisForm::makeLamp(const QString& text, int top) {
    auto* lamp = new ui::BitmapLamp(this);
    lamp->SetParent(this);
    lamp->SetBounds(412, top, ui::BitmapLamp::kSize, ui::BitmapLamp::kSize);
    auto* caption = new ui::Label(this);
    caption->SetParent(this);
    ui::Font bold;
    bold.Style = ui::fsBold;
    caption->SetFont(bold);
    caption->SetBounds(430, top, 40, 14);
    caption->SetCaption(text);
    return lamp;
}

void TBasisForm::WMTimer(uintptr_t id) {
    switch (id) {
    case kStartTimer:
        BuildPost();
        break;
    // The stop timer fires once and closes the bar. Any other timer id goes to the base form.
    case kStopTimer:
        KillTimer(kStopTimer);
        Close();
        break;
    default:
        ui::Form::WMTimer(id);
        break;
    }
}

void TBasisForm::BuildPost() {
    // Once the post is built, a later start tick does nothing.
    if (FFirstShow) {
        return;
    }
    KillTimer(kStartTimer);
    AddDebugMsg(ui::Format("CPU Clock %d МГц", {FCPUSpeed / 1000}));
    FPost = FSeams.BuildPost(*this);
    // The handlers are set before Init so that messages and commands raised during Init already
    // reach the bar.
    FPost->SetOnMsgDebug([this](const QString& line) { AddDebugMsg(line); });
    FPost->SetOnCommand2Parent(
        [this](int32_t command, intptr_t value) { Command2Parent(command, value); });
    FPost->Init();
    FPost->SetCPUSpeed(FCPUSpeed);
    // The second channel button is shown only when the post has more than one receiver.
    bsChannel1->SetVisible(FPost->nPellorM1() > 1);
    // Settings are restored after the post exists, so SetPostNumber and SetUseResetKC pass their
    // values on to it.
    RestoreSettings();
    if (FPostNumber < 1) {
        // Network order: the last octet of the dotted address is the highest byte.
        SetPostNumber(static_cast<int32_t>(FPost->MyIP() >> 24));
    }
    // This is set only after the restore, so a close from here on saves the settings just read.
    FFirstShow = true;
    miRpu1->SetVisible(FPost->nPellorM1() > 1);
}

void TBasisForm::Command2Parent(int32_t ACmd, intptr_t AValue) {
    switch (static_cast<BarCommand>(ACmd)) {
    case BarCommand::ConnectDSP:
        // The lamps take the argument as their bitmap index unchanged.
        biConnectDSP->SetBitmapIndex(static_cast<int>(AValue));
        break;
    case BarCommand::ConnectSMO:
        biConnectSMO->SetBitmapIndex(static_cast<int>(AValue));
        break;
    case BarCommand::ConnectPTA:
        biConnectPTA->SetBitmapIndex(static_cast<int>(AValue));
        break;
    case BarCommand::Flag:
        // Only the lowest bit is kept, so 3 shows entry 1 and 2 shows entry 0.
        SetFlagEntry(static_cast<int>(AValue & 1));
        break;
    case BarCommand::EmblemColor: {
        ui::Font font = laEmblem->Font();
        font.Color = AValue == 1 ? ui::clBlue : ui::clNavy;
        laEmblem->SetFont(font);
        break;
    }
    default:
        break;
    }
}

void TBasisForm::miExitClick() {
    if (FPost != nullptr) {
        // Every channel is stopped now, but the bar closes only when kStopTimer fires after
        // kStopDelayMs.
        FPost->DoStoping();
    }
    SetTimer(kStopTimer, kStopDelayMs);
}

intptr_t TBasisForm::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Tray icon events arrive as this message. A left press restores and shows the bar, and a
    // right press opens the menu at the cursor.
    if (message == WM_BASIS_TRAY) {
        if (lParam == kMouseLeftDown) {
            SetWindowState(ui::wsNormal);
            Show();
        } else if (lParam == kMouseRightDown) {
            // Channel 1 stands for the last channel of a one-channel post.
            miRpu0->SetChecked(FPost != nullptr && FPost->ChannelVisible(0));
            miRpu1->SetChecked(FPost != nullptr && FPost->ChannelVisible(1));
            const QPoint cursor = QCursor::pos();
            rxpuMenu->Popup(cursor.x(), cursor.y());
        }
        return 0;
    }
    return ui::Form::WndProc(message, wParam, lParam);
}

void TBasisForm::MessageHandler(platform::Message& Msg, bool& Handled) {
    // Alt+F4 and Alt+VK_OEM_3 arrive as system key messages. They are marked handled, so the post
    // does nothing with them.
    if (Msg.message == ui::WM_SYSKEYDOWN) {
        if (Msg.wParam == kVkF4) {
            Handled = true;
            Close();
        } else if (Msg.wParam == ui::VK_OEM_3) {
            Handled = true;
            ToggleDebugForm();
        }
    }
    // Alt+F4 has freed the post by now.
    if (FPost != nullptr) {
        FPost->MessageHandler(Msg, Handled);
    }
}

void TBasisForm::ToggleDebugForm() {
    // FDebugForm is not created in this code; with none, the key does nothing.
    if (FDebugForm == nullptr) {
        return;
    }
    // The key cycles the window: hidden, it is shown; shown but inactive or minimized, it is
    // brought to the front; shown and active, it is hidden.
    if (!FDebugForm->Visible()) {
        FDebugForm->Show();
    } else if (!FDebugForm->Active() || FDebugForm->WindowState() == ui::wsMinimized) {
        FDebugForm->BringToFront();
    } else {
        FDebugForm->Hide();
    }
}

void TBasisForm::SetPostNumber(int32_t AValue) {
    // The number is limited to 0 through 255, so 300 becomes 255. The emblem then reads the emblem
    // text followed by " № 255".
    FPostNumber = std::clamp(AValue, 0, 255);
    if (FPost != nullptr) {
        FPost->SetPostNumber(FPostNumber);
    }
    laEmblem->SetCaption(kEmblem + ui::Format(" № %d", {FPostNumber}));
}

void TBasisForm::SetUseResetKC(bool AValue) {
    FUseResetKC = AValue;
    if (FPost != nullptr) {
        FPost->SetUseResetKC(AValue);
    }
}

void TBasisForm::FormClose() {
    // Settings not yet read in this run would only overwrite the stored ones with the
    // defaults: a close in the first second (a logout) must not lose them.
    if (FFirstShow) {
        // SaveSettings runs before the post is freed.
        SaveSettings();
    }
    // The hook passes nothing on once the post is gone.
    FPost.reset();
}

// Every stored place and size is limited to the screen: a damaged value must not put a
// window out of reach or ask for a picture larger than the screen.
platform::SettingsTable TBasisForm::barPlaceTable() {
    // Only the bar's left and top are restored. Its width and height stay those set at
    // construction, with the current place used when the limit needs it.
    return platform::SettingsTable({
        platform::placeRow([this] { return storedBounds(*this); },
                           [this](const platform::StoredBounds& stored) {
                               setBoundsRect(*this,
                                             ui::limitToScreen(stored.left, stored.top, Width(),
                                                               Height(), QPoint(Left(), Top())));
                           }),
    });
}

platform::SettingsTable TBasisForm::debugFormTable() {
    ui::Form& debug = *FDebugForm;
    // The debug window's stored width and height are restored as well, limited to the screen,
    // together with whether it was visible.
    return platform::SettingsTable({
        platform::placeRow([&debug] { return storedBounds(debug); },
                           [&debug](const platform::StoredBounds& stored) {
                               setBoundsRect(debug,
                                             ui::limitToScreen(stored.left, stored.top,
                                                               stored.width, stored.height,
                                                               QPoint(debug.Left(), debug.Top())));
                           },
                           true),
        platform::valueRow(
            "Visible", [&debug] { return debug.Visible(); },
            [&debug](bool visible) { debug.SetVisible(visible); }),
    });
}

platform::SettingsTable TBasisForm::commonTable() {
    // Restoring each row goes through its setter, so the post number is clamped and both values
    // reach the post.
    return platform::SettingsTable({
        platform::fieldRow(kPostNumberKey, *this, &TBasisForm::FPostNumber,
                           &TBasisForm::SetPostNumber),
        platform::fieldRow(kUseResetKCKey, *this, &TBasisForm::FUseResetKC,
                           &TBasisForm::SetUseResetKC),
    });
}

void TBasisForm::RestoreSettings() {
    const platform::Registry registry;
    if (const auto shell = registry.openKey(kShellKey, true)) {
        if (const auto bar = shell->openSubkey("BasisForm", true)) {
            barPlaceTable().restore(platform::RegistrySettings(*bar));
        }
        // The debug window's place is read only when a debug window exists.
        if (const auto debug = shell->openSubkey("DebugForm", true); debug && FDebugForm) {
            debugFormTable().restore(platform::RegistrySettings(*debug));
        }
    }
    // The post number and the reset switch live in the settings file beside the program, not in
    // the registry.
    platform::IniFile settings(platform::besideProgram(kPostSettingsFile));
    commonTable().restore(platform::IniSettings(settings, kCommonSection));
    // Written back after every use, reads included: as it was read, so that a value the
    // post limited or a key it lacks stays the operator's until the settings are saved.
    (void)settings.save();
}

void TBasisForm::SaveSettings() {
    const TOnMsgDebug log = [](const QString& line) { AddDebugMsg(line); };
    std::error_code failure;
    // Each table is saved, but a place's failure is kept only when no earlier failure was
    // recorded. Only the first error is reported.
    const auto saveIn = [&failure](const std::optional<platform::RegistryKey>& key,
                                   const platform::SettingsTable& table) {
        const platform::RegistrySettings place(*key);
        table.save(place);
        if (!failure) {
            failure = place.firstFailure();
        }
    };
    const platform::Registry registry;
    if (const auto shell = registry.openKey(kShellKey, true, &failure)) {
        if (const auto bar = shell->openSubkey("BasisForm", true, &failure)) {
            saveIn(bar, barPlaceTable());
        }
        if (FDebugForm != nullptr) {
            if (const auto debug =
                    shell->openSubkey("DebugForm", true, failure ? nullptr : &failure)) {
                saveIn(debug, debugFormTable());
            }
        }
    }
    if (failure) {
        // All registry failures are reported in one line, naming the registry store.
        reportFailedSave(log, platform::registryStoreName(), failure);
    }
    platform::IniFile settings(platform::besideProgram(kPostSettingsFile));
    commonTable().save(platform::IniSettings(settings, kCommonSection));
    // A failure to write the settings file is reported on its own, apart from any registry
    // failure.
    if (const platform::IniSaveResult saved = settings.save(); !saved.ok()) {
        reportFailedSave(log, settings.path().string(), saved.error);
    }
}

} // namespace workstation
