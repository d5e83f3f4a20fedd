#pragma once

#include "display/bi_state.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/bitmap_list.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_menu.h"
#include "workstation/post/basis_post.h"

#include <functional>
#include <memory>

// The main bar: the program's main form, a small borderless bar that stays hidden. It
// measures the processor clock at creation, builds the post one second later (timer 3),
// hooks every key of the program (Alt+F4 ends it, Alt+` shows, raises and hides the
// debug window, the rest goes to the coordinator), keeps the post number and the reset
// setting, and frees the post when it closes, which ends the program.
namespace platform {
class SettingsTable;
} // namespace platform

namespace workstation {

class TBasisForm : public ui::Form {
public:
    static constexpr int kStartTimer = 3;
    static constexpr int kStopTimer = 1;
    static constexpr uint32_t kStartDelayMs = 1000;
    static constexpr uint32_t kStopDelayMs = 500;
    static constexpr uint32_t WM_BASIS_TRAY = 1135; // WM_USER + 111; nothing sends it

    // How the bar measures the clock and builds the post; tests put their own.
    struct TSeams {
        std::function<double()> CpuClockMHz;
        std::function<std::unique_ptr<TBasisPost>(TBasisForm& owner)> BuildPost;
    };

    TBasisForm(ui::Component* AOwner, TSeams ASeams);
    ~TBasisForm() override;

    // The debug window that Alt+` and the settings act on (null for none).
    void SetDebugForm(ui::Form* ADebugForm) { FDebugForm = ADebugForm; }

    // The application's message hook.
    void MessageHandler(platform::Message& Msg, bool& Handled);

    int32_t PostNumber() const { return FPostNumber; }
    void SetPostNumber(int32_t AValue);
    bool UseResetKC() const { return FUseResetKC; }
    void SetUseResetKC(bool AValue);
    int32_t CPUSpeed() const { return FCPUSpeed; }
    // The entry of the flag list the flag shows: 5 at start, then 0 or 1 (BarCommand::Flag).
    int FlagEntry() const { return FFlag; }
    void SetFlagEntry(int entry);
    // The post, from timer 3 until the bar closes; null outside.
    TBasisPost* Post() const { return FPost.get(); }

    // The coordinator's commands (BarCommand): lamps, flag, emblem colour.
    void Command2Parent(int32_t ACmd, intptr_t AValue);
    // "Закрыть" of the pop-up menu: every channel stops, the bar closes 500 ms later.
    void miExitClick();

    ui::BitmapList vrFlags;
    ui::BitmapImage* imgFlag;
    ui::Label* laEmblem;
    display::TBiState* bsChannel0;
    display::TBiState* bsChannel1;
    display::TBiState* bsQueue;
    display::TBiState* biSMO;
    ui::BitmapLamp* biConnectDSP;
    ui::BitmapLamp* biConnectSMO;
    ui::BitmapLamp* biConnectPTA;
    ui::BitmapImage* imgMinimize;
    ui::BitmapImage* imgHide;
    ui::PopupMenu* rxpuMenu;
    ui::MenuItem* miRestore;
    ui::MenuItem* miMinimize;
    ui::MenuItem* miRpu0;
    ui::MenuItem* miRpu1;
    ui::MenuItem* miQueue;
    ui::MenuItem* miSMO;
    ui::MenuItem* N1;
    ui::MenuItem* miExit;

protected:
    intptr_t WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void WMTimer(uintptr_t id) override;

private:
    void buildControls();
    display::TBiState* makeButton(const QString& text, int left, int top);
    ui::BitmapLamp* makeLamp(const QString& text, int top);
    ui::BitmapImage* makeImage(const QString& hint, int left);
    void buildMenu();
    void ToggleChannel(int32_t index);
    void BuildPost();
    void FormClose();
    void ToggleDebugForm();
    void RestoreSettings();
    void SaveSettings();
    // The bar's and the debug window's places, and the post's common settings, each set
    // declared once in the order it is restored.
    platform::SettingsTable barPlaceTable();
    platform::SettingsTable debugFormTable();
    platform::SettingsTable commonTable();

    ui::Form* FDebugForm = nullptr;
    TSeams FSeams;
    std::unique_ptr<TBasisPost> FPost;
    int32_t FPostNumber = 0;
    bool FUseResetKC = false;
    bool FFirstShow = false;
    int32_t FCPUSpeed = 0;
    int FFlag = 5;
};

} // namespace workstation
