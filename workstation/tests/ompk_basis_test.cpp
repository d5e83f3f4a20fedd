/*
 * Checks the bar window TBasisForm with two seams: one stands in for the clock measurement and the
 * other builds a FakePost that logs each call the bar makes into a shared vector. The BasisForm
 * fixture gives each test its own scratch program folder and registry root, installs display
 * resources before the application object exists, and uses fake timers. The start and stop delays
 * pass only when a test advances those timers. start() builds the bar and advances exactly
 * kStartDelayMs so the post exists, while makeBar() alone leaves the bar without one. Settings
 * live in an ini file in the scratch folder, and window geometry lives in the registry.
 */
#include "workstation/post/ompk_basis.h"

#include "display/system_resources.h"
#include "platform/core/ini_file.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/virtual_keys.h"

#include "platform/ui/screen.h"
#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace workstation {
namespace {

// The post as the bar sees it: every call written down in order.
class FakePost : public TBasisPost {
public:
    // The log is held by reference because the post is destroyed before the test reads it, so
    // "freed" and any calls before it stay readable.
    FakePost(std::vector<std::string>& calls, int32_t channels, uint32_t ip)
        : calls_(calls), channels_(channels), ip_(ip) {}
    // Logging in the destructor lets tests see the moment the bar destroys the post, such as after
    // Alt+F4 or when the stop delay ends.
    ~FakePost() override { calls_.push_back("freed"); }

    void SetOnMsgDebug(TOnMsgDebug) override { calls_.push_back("OnMsgDebug"); }
    void SetOnCommand2Parent(TOnCommand2Parent) override { calls_.push_back("OnCommand2Parent"); }
    void Init() override { calls_.push_back("Init"); }
    void SetCPUSpeed(int32_t kHz) override { calls_.push_back("CPUSpeed " + std::to_string(kHz)); }
    void SetPostNumber(int32_t number) override {
        calls_.push_back("PostNumber " + std::to_string(number));
    }
    void SetUseResetKC(bool use) override {
        calls_.push_back(use ? "UseResetKC 1" : "UseResetKC 0");
    }
    // The bar reads this count to decide whether the second channel's button and menu entry show:
    // 1 by default, 2 in the two-channel test.
    int32_t nPellorM1() const override { return channels_; }
    // The bar falls back on this address when the stored post number is below one, and tests
    // expect 7 from kIpEnding7.
    uint32_t MyIP() const override { return ip_; }
    void ToggleChannelVisible(int32_t index) override {
        calls_.push_back("Toggle " + std::to_string(index));
    }
    // Always false, so every channel looks hidden to the bar.
    bool ChannelVisible(int32_t) const override { return false; }
    void DoStoping() override { calls_.push_back("DoStoping"); }
    // Only key-down and system key-down messages are logged, with the virtual key code from wParam
    // and whether the bar had already marked the key handled, so tests can tell which keys reached
    // the post.
    void MessageHandler(platform::Message& message, bool& handled) override {
        if (message.message == ui::WM_KEYDOWN || message.message == ui::WM_SYSKEYDOWN) {
            calls_.push_back(std::string(handled ? "handled key " : "key ") +
                             std::to_string(message.wParam));
        }
    }

private:
    std::vector<std::string>& calls_;
    int32_t channels_;
    uint32_t ip_;
};

constexpr uint32_t kIpEnding7 = 0x07'01'A8'C0; // 192.168.1.7 in network order

// The lamps' and flags' pictures, before the application object installs anything.
struct SystemPictures {
    // As a member declared ahead of application, this runs before ui::ApplicationScope is
    // constructed, because members are built in declaration order.
    SystemPictures() { display::installResources(); }
};

// A bar in a program folder and registry of its own, with fake timers, a clock of
// 2400.123 MHz, and a fake post.
class BasisForm : public ::testing::Test {
protected:
    // The folder and registry root are redirected before any bar exists, so every read and save of
    // settings and geometry touches only this test's scratch files.
    BasisForm() {
        platform::setProgramFolder(folder_.path());
        platform::setRegistryRoot(folder_.path() / "registry");
        // Known starting bounds for the debug window let the geometry tests tell restored values
        // from initial ones.
        debugForm.SetBounds(10, 10, 296, 230);
    }
    // The destructor body runs before members are destroyed, so the bar is freed while the scratch
    // folder and registry still exist; both are then cleared for the next test.
    ~BasisForm() override {
        bar.reset();
        platform::setProgramFolder({});
        platform::setRegistryRoot({});
    }

    // The first seam returns 2400.1234, which the bar reports as 2400123 (2400123.4 without the
    // fraction). The second seam reads channels and ip when it is called, not when the bar is
    // made.
    void makeBar() {
        bar = std::make_unique<TBasisForm>(
            &*application,
            TBasisForm::TSeams{
                [] { return 2400.1234; },
                [this](TBasisForm&) { return std::make_unique<FakePost>(calls, channels, ip); }});
        bar->SetDebugForm(&debugForm);
        application->SetMainForm(bar.get());
    }
    // Advancing exactly the start delay fires the bar's start timer, which builds the post.
    void start() {
        makeBar();
        fake.timers.advance(TBasisForm::kStartDelayMs);
    }
    // Binary mode keeps the CR LF line ends in the test text byte for byte.
    void writeSettings(const std::string& text) {
        std::FILE* file = std::fopen((folder_.path() / "Настройки.ini").c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    platform::IniFile settings() const {
        return platform::IniFile(folder_.path() / "Настройки.ini");
    }

    platform::testing::ScratchFolder folder_;
    SystemPictures pictures_;
    ui::ApplicationScope application;
    ui::FakeTimersScope fake;
    ui::Form debugForm{nullptr};
    std::vector<std::string> calls;
    // Because the post seam reads channels and ip lazily, changing them between bar.reset() and
    // start() gives the next post different values.
    int32_t channels = 1;
    uint32_t ip = kIpEnding7;
    std::unique_ptr<TBasisForm> bar;
};

TEST_F(BasisForm, MeasuresTheClockAtOnceAndBuildsThePostOneSecondLater) {
    makeBar();
    // 2400.1234 times 1000 is 2400123.4, and the bar keeps the whole part.
    EXPECT_EQ(bar->CPUSpeed(), 2400123);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->BorderStyle(), ui::bsNone);
    EXPECT_EQ(bar->FormStyle(), ui::fsStayOnTop);
    EXPECT_EQ(bar->size(), QSize(577, 49));
    EXPECT_EQ(bar->FlagEntry(), 5);
    EXPECT_EQ(bar->vrFlags.Bitmap(bar->imgFlag->BitmapIndex()).size(), QSize(60, 40));
    // One millisecond short of the delay there is still no post; the last millisecond creates it.
    fake.timers.advance(TBasisForm::kStartDelayMs - 1);
    EXPECT_EQ(bar->Post(), nullptr);
    fake.timers.advance(1);
    ASSERT_NE(bar->Post(), nullptr);
    // The handlers are set before Init, and the clock is passed after it. Post number 0 is set
    // before the settings are read; with no stored value, the final number 7 comes from the host
    // address.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnMsgDebug", "OnCommand2Parent", "Init",
                                               "CPUSpeed 2400123", "PostNumber 0", "UseResetKC 0",
                                               "PostNumber 7"}));
    // Once only.
    fake.timers.advance(10 * TBasisForm::kStartDelayMs);
    // Ten more delays add nothing, so the start timer fires only once.
    EXPECT_EQ(calls.size(), 7u);
}

struct PostNumberCase {
    const char* stored; // nullptr: no value
    int32_t expected;
};

class PostNumber : public BasisForm, public ::testing::WithParamInterface<PostNumberCase> {};

// With no value or -5 (below one) the number comes from the address, giving 7; 300 is limited to
// 255, and 12 is kept.
TEST_P(PostNumber, IsLimitedAndTakenFromTheHostsAddressWhenBelowOne) {
    if (GetParam().stored != nullptr) {
        writeSettings(std::string("[Общие]\r\nНомер поста=") + GetParam().stored + "\r\n");
    }
    start();
    EXPECT_EQ(bar->PostNumber(), GetParam().expected);
    EXPECT_EQ(bar->laEmblem->Text(), QString("Сорвента \"Велента\" № %1").arg(GetParam().expected));
    bar->Close();
    // Closing writes the number as resolved, so the file holds the limited value, not the stored
    // text.
    EXPECT_EQ(settings().readInteger("Общие", "Номер поста", -1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PostNumber,
                         ::testing::Values(PostNumberCase{nullptr, 7}, PostNumberCase{"300", 255},
                                           PostNumberCase{"-5", 7}, PostNumberCase{"12", 12}));

TEST_F(BasisForm, AltF4FromAnyWindowClosesTheBarWhichSavesAndFreesThePost) {
    start();
    // Passing every application message through the bar lets keys typed in any window reach it.
    application->OnMessage = [this](platform::Message& message, bool& handled) {
        bar->MessageHandler(message, handled);
    };
    // The keys go to another shown form, not to the bar.
    auto analyzer = ui::shownForm();
    const size_t started = calls.size();
    QTest::keyClick(analyzer->windowHandle(), Qt::Key_F5);
    QTest::keyClick(analyzer->windowHandle(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(bar->Post(), nullptr);
    // F5 and Alt went on to the post; Alt+F4 freed it.
    const std::vector<std::string> after(calls.begin() + static_cast<long>(started), calls.end());
    // 116 and 18 are the virtual key codes of F5 and Alt. Both reach the post unhandled, and
    // Alt+F4 then frees it without being passed on.
    EXPECT_EQ(after, (std::vector<std::string>{"key 116", "key 18", "freed"}));
    // The close saves the reset flag even though it was never in the file.
    EXPECT_TRUE(settings().valueExists("Общие", "Использовать сброс КС"));
}

// A save that fails is said with the file and why; with no debug window to take the line,
// on standard error.
TEST_F(BasisForm, SettingsThatCannotBeSavedAreSaidWithTheFileAndTheReason) {
    start();
    // A plain file named blocker sits where the registry root's parent folder should be, and a
    // folder takes the ini file's place, so both saves fail.
    platform::testing::writeBytes(folder_ / "blocker", "a file, not a folder");
    platform::setRegistryRoot(folder_ / "blocker" / "registry");
    std::filesystem::remove(folder_ / "Настройки.ini");
    std::filesystem::create_directory(folder_ / "Настройки.ini");
    ::testing::internal::CaptureStderr();
    bar->Close();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Both failures are printed, registry first and then the ini file, each with its path and the
    // reason in quotes; the first failure does not stop the second save.
    EXPECT_EQ(said, "can't save " + (folder_ / "blocker" / "registry").string() +
                        "/current_user.reg : \"Not a directory\"\n" + "can't save " +
                        (folder_ / "Настройки.ini").string() + " : \"Is a directory\"\n");
}

TEST_F(BasisForm, AltBackquoteShowsRaisesAndHidesTheDebugWindow) {
    start();
    auto other = ui::shownForm();
    // Alt plus the backquote key arrives as a system key-down, and the bar must mark it handled so
    // the post never gets it.
    auto altBackquote = [this] {
        platform::Message message{0, ui::WM_SYSKEYDOWN, ui::VK_OEM_3, 0};
        bool handled = false;
        bar->MessageHandler(message, handled);
        EXPECT_TRUE(handled);
    };
    debugForm.Hide();
    altBackquote(); // hidden: shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&debugForm));

    other->BringToFront();
    // Waiting until the other form is active makes the next press take the shown-but-not-active
    // branch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::activeForm() == other.get(); }));
    altBackquote(); // shown, not active: to the front
    EXPECT_TRUE(QTest::qWaitFor([&] { return debugForm.Active(); }));
    EXPECT_TRUE(debugForm.isVisible());

    altBackquote(); // shown and active: hidden
    EXPECT_FALSE(debugForm.isVisible());

    debugForm.Show();
    debugForm.SetWindowState(ui::wsMinimized);
    altBackquote(); // minimised: restored
    EXPECT_EQ(debugForm.WindowState(), ui::wsNormal);
    EXPECT_TRUE(debugForm.isVisible());
}

TEST_F(BasisForm, AnyOtherAltKeyIsLeftToThePost) {
    start();
    // VK_F1 + 4 is the F5 key, here with Alt held.
    platform::Message message{0, ui::WM_SYSKEYDOWN, ui::VK_F1 + 4, 0}; // Alt+F5
    bool handled = false;
    bar->MessageHandler(message, handled);
    EXPECT_FALSE(handled);
    // The unhandled key reaches the post as code 116.
    EXPECT_EQ(calls.back(), "key 116");
}

TEST_F(BasisForm, GeometryAndTheDebugWindowsStateComeBackAtTheNextStart) {
    start();
    bar->SetBounds(33, 44, bar->Width(), bar->Height());
    debugForm.SetBounds(500, 300, 296, 230);
    debugForm.Show();
    bar->Close();
    // Geometry is stored as strings under one Shell key, with a subkey per window.
    const auto shell = platform::Registry().openKey("\\Software\\Korvana\\PellorME\\Shell", false);
    ASSERT_TRUE(shell.has_value());
    EXPECT_EQ(shell->openSubkey("BasisForm", false)->readString("Left", ""), "33");
    EXPECT_EQ(shell->openSubkey("DebugForm", false)->readString("Visible", ""), "1");

    // Freeing the bar and scrambling the debug window before the second start proves the restored
    // values come from the registry.
    bar.reset();
    debugForm.SetBounds(0, 0, 100, 100);
    debugForm.Hide();
    start();
    EXPECT_EQ(bar->Left(), 33);
    EXPECT_EQ(bar->Top(), 44);
    EXPECT_EQ(QRect(debugForm.Left(), debugForm.Top(), debugForm.Width(), debugForm.Height()),
              QRect(500, 300, 296, 230));
    EXPECT_TRUE(debugForm.Visible());
}

TEST_F(BasisForm, ReadingTheSettingsWritesTheFileBackAsItWasRead) {
    const std::string stored = "[Общие]\r\nНомер поста=300\r\n; правка оператора\r\n";
    writeSettings(stored);
    start();
    // The post number is limited to 255 in memory, yet the file, including the operator's comment
    // line, stays byte for byte as written.
    EXPECT_EQ(bar->PostNumber(), 255);
    EXPECT_EQ(platform::testing::readBytes(folder_.path() / "Настройки.ini"), stored);
}

// Damaged values in the registry cannot ask for a window larger than the screen or put
// one out of reach.
TEST_F(BasisForm, StoredGeometryIsLimitedToTheScreen) {
    // The 1280 by 1024 screen applies only while the bar starts and is cleared right after.
    ui::setScreenMetrics(ui::ScreenMetrics{1280, 1024, 24});
    const auto shell = platform::Registry().openKey("\\Software\\Korvana\\PellorME\\Shell", true);
    ASSERT_TRUE(shell.has_value());
    const auto barKey = shell->openSubkey("BasisForm", true);
    const auto debugKey = shell->openSubkey("DebugForm", true);
    // Extreme integers push the bar's position as far as a 32-bit value allows.
    barKey->writeString("Left", "-2147483648");
    barKey->writeString("Top", "2147483647");
    for (const char* name : {"Left", "Top", "Width", "Height"}) {
        debugKey->writeString(name, "2147483647");
    }
    start();
    ui::setScreenMetrics(std::nullopt);
    // The out-of-range position becomes (100, 20), and the debug window is cut to the whole screen
    // at the origin.
    EXPECT_EQ(QPoint(bar->Left(), bar->Top()), QPoint(100, 20));
    EXPECT_EQ(QRect(debugForm.Left(), debugForm.Top(), debugForm.Width(), debugForm.Height()),
              QRect(0, 0, 1280, 1024));
}

TEST_F(BasisForm, AClosingBeforeThePostIsBuiltKeepsTheStoredSettings) {
    writeSettings("[Общие]\r\nНомер поста=12\r\n");
    // Without advancing the timers, so the post is never built.
    makeBar();
    bar->Close(); // a SIGTERM in the first second
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(settings().readInteger("Общие", "Номер поста", -1), 12);
    // No Shell key means the window geometry was not written either.
    EXPECT_FALSE(platform::Registry().keyExists("\\Software\\Korvana\\PellorME\\Shell"));
}

TEST_F(BasisForm, TheSecondChannelsButtonAndMenuEntryShowOnlyInATwoChannelPost) {
    start();
    EXPECT_FALSE(bar->bsChannel1->Visible());
    EXPECT_FALSE(bar->miRpu1->Visible());
    bar.reset();
    // The count is read when the post is built, so the second start sees two channels.
    channels = 2;
    start();
    EXPECT_TRUE(bar->bsChannel1->Visible());
    EXPECT_TRUE(bar->miRpu1->Visible());
}

TEST_F(BasisForm, ItsTrayMessagesShowTheBarAndPopUpTheMenuWhoseCloseEndsTheProgram) {
    start();
    std::vector<QString> shown;
    // The runner records the captions of visible items only and returns the Exit item as if the
    // operator had chosen it.
    ui::setPopupRunner([&](ui::PopupMenu& menu, QPoint) {
        for (int i = 0; i < menu.Count(); ++i) {
            if (menu.Items(i).Visible()) {
                shown.push_back(menu.Items(i).Caption());
            }
        }
        return bar->miExit;
    });
    platform::postMessage(bar->Handle(), TBasisForm::WM_BASIS_TRAY, 0, 513);
    platform::postMessage(bar->Handle(), TBasisForm::WM_BASIS_TRAY, 0, 516);
    // Both posted tray messages are handled here: one shows the bar and the other pops up the
    // menu.
    application->ProcessMessages();
    ui::setPopupRunner({});
    EXPECT_TRUE(bar->isVisible());
    // Hidden items such as the second channel's entry are missing from the list.
    EXPECT_EQ(shown, (std::vector<QString>{"Показать", "Свернуть", "-", "РПУ  № 1", "Закрыть"}));
    // Choosing Exit stops the channels at once, but the program ends only after the stop delay.
    EXPECT_EQ(calls.back(), "DoStoping");
    fake.timers.advance(TBasisForm::kStopDelayMs);
    EXPECT_TRUE(application->Terminated());
}

// By number, as the coordinator raises them.
TEST_F(BasisForm, CommandsSetTheLampsTheFlagAndTheEmblemsColour) {
    start();
    // The arguments are codes and values as the coordinator sends them; the checks below give the
    // resulting lamp, flag and colour states.
    bar->Command2Parent(1, 1);
    bar->Command2Parent(3, 1);
    bar->Command2Parent(4, 3);
    bar->Command2Parent(6, 1);
    EXPECT_TRUE(bar->biConnectDSP->On());
    EXPECT_FALSE(bar->biConnectSMO->On());
    EXPECT_TRUE(bar->biConnectPTA->On());
    EXPECT_EQ(bar->FlagEntry(), 1);
    EXPECT_EQ(bar->imgFlag->BitmapIndex(), 1);
    EXPECT_EQ(bar->laEmblem->Font().Color, ui::clBlue);
    // Code 6 with 0 sets the emblem back to navy.
    bar->Command2Parent(6, 0);
    bar->Command2Parent(5, 1); // ignored
    EXPECT_EQ(bar->laEmblem->Font().Color, ui::clNavy);
}

TEST_F(BasisForm, ExitStopsEveryChannelAndClosesHalfASecondLater) {
    start();
    // The stop request reaches the post at once.
    bar->miExitClick();
    EXPECT_EQ(calls.back(), "DoStoping");
    // One millisecond short of the stop delay the program is still running; the last millisecond
    // ends it and frees the post.
    fake.timers.advance(TBasisForm::kStopDelayMs - 1);
    EXPECT_FALSE(application->Terminated());
    fake.timers.advance(1);
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(calls.back(), "freed");
}

TEST_F(BasisForm, AChannelButtonTogglesItsChannel) {
    start();
    // Clicking the first channel's button toggles channel index 0 on the post.
    QTest::mouseClick(bar->bsChannel0, Qt::LeftButton);
    EXPECT_EQ(calls.back(), "Toggle 0");
}

} // namespace
} // namespace workstation
