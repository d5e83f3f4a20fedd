/*
 * Drives TValCod, a turning knob, through real input on a shown form (mouse buttons, focus changes
 * and keys), with fake timers as the clock. The left button turns it counter-clockwise and the
 * right button clockwise, with the mouse captured during the turn. Other buttons reach the
 * control's ordinary mouse events. Keys reach the knob through the keyboard hook, which the last
 * test checks on its own through THookComp: installed while any instance exists, and calling each
 * living instance.
 */
#include "display/val_cod.h"

#include "display/testing/synthetic_pictures.h"
#include "platform/ui/edit.h"
#include "platform/ui/keyboard_hook.h"
#include "platform/ui/virtual_keys.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Declared inside Qt's namespace macros so the name matches Qt's own symbol, whether or not Qt was
// built inside a namespace.
QT_BEGIN_NAMESPACE
// Qt's own entry for synthetic key events, which can mark them auto-repeated.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autoRepeat, ushort count);
QT_END_NAMESPACE

namespace display {
namespace {

using synthetic::SyntheticPictures;

// A knob that counts what the keyboard hook hands it of one key.
class WatchingKnob : public TValCod {
public:
    WatchingKnob() : TValCod(nullptr) {}
    // Counts calls for the watched key, then passes every key on, so the knob's own accelerator
    // handling still runs.
    void KeyHook(uint32_t key, uint32_t keyData) override {
        if (key == watched) {
            ++calls;
        }
        TValCod::KeyHook(key, keyData);
    }
    uint32_t watched = ui::VK_SHIFT;
    int calls = 0;
};

// The analyzer's knob on a shown form, driven by the mouse and the keys, on fake timers.
class TValCodInputTest : public ::testing::Test {
protected:
    // The knob gets the 64 by 65 size it keeps anyway. Each step is logged with the fake clock's
    // time and direction. The mouse handlers only count, so a test can show that turning presses
    // never reach them.
    TValCodInputTest() : form(ui::shownForm()) {
        knob.SetParent(form.get());
        knob.SetBounds(20, 20, 64, 65);
        knob.SetPeriod(50);
        knob.SetRAccel(ui::VK_SHIFT);
        knob.SetOnTimer([this](ui::Control*, bool dir, bool) {
            steps.push_back(std::to_string(clock.now()) + (dir ? " cw" : " ccw"));
        });
        knob.OnMouseDown = [this](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
            ++mouseEvents;
        };
        knob.OnMouseUp = [this](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
            ++mouseEvents;
        };
        knob.HandleNeeded();
    }
    // Capture is global; releasing it here stops a failed test's capture from carrying over into
    // the next test.
    ~TValCodInputTest() override { ui::ReleaseCapture(); }

    QWindow* window() { return form->windowHandle(); }
    // QTest works in window coordinates, so the point (30, 30) inside the knob is mapped to the
    // form.
    QPoint onKnob() const { return knob.mapTo(form.get(), QPoint(30, 30)); }

    SyntheticPictures pictures;
    ui::FakeTimersScope timers;
    ui::FakeTimerService& clock = timers.timers;
    std::unique_ptr<ui::Form> form;
    WatchingKnob knob;
    std::vector<std::string> steps;
    int mouseEvents = 0;
};

TEST_F(TValCodInputTest, HoldingTheLeftButtonTurnsCounterClockwiseWithTheMouseCaptured) {
    QTest::mousePress(window(), Qt::LeftButton, {}, onKnob());
    EXPECT_EQ(ui::GetCaptureControl(), &knob);
    // By the release at 990 ms there are steps at 0, at 250, and then every 50 ms up to 950.
    clock.advance(990);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, onKnob());
    std::vector<std::string> expected = {"0 ccw"};
    for (int at = 250; at <= 950; at += 50) {
        expected.push_back(std::to_string(at) + " ccw");
    }
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(knob.Running());
    EXPECT_FALSE(clock.isSet(knob, 1));
    EXPECT_EQ(ui::GetCaptureControl(), nullptr);
    EXPECT_EQ(mouseEvents, 0);
}

TEST_F(TValCodInputTest, EachPressOfADoubleClickWithTheRightButtonStartsAClockwiseTurn) {
    // A double click gives two presses. Each starts a turn with an immediate clockwise step at
    // time 0, and each release stops it before any repeat.
    QTest::mouseDClick(window(), Qt::RightButton, {}, onKnob());
    EXPECT_EQ(steps, (std::vector<std::string>{"0 cw", "0 cw"}));
    EXPECT_FALSE(knob.Running());
    EXPECT_EQ(ui::GetCaptureControl(), nullptr);
    EXPECT_EQ(mouseEvents, 0);
    // The middle button is no turning button: the control's own mouse events take it.
    QTest::mouseClick(window(), Qt::MiddleButton, {}, onKnob());
    EXPECT_EQ(mouseEvents, 2);
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(TValCodInputTest, StopHandsTheMouseBackToItsHolderWhileThatStillShows) {
    enum class Holder { Kept, Hidden, Freed };
    for (const Holder fate : {Holder::Kept, Holder::Hidden, Holder::Freed}) {
        auto holder = std::make_unique<ui::Edit>(nullptr);
        holder->SetParent(form.get());
        holder->SetBounds(150, 20, 60, 20);
        ui::SetCaptureControl(holder.get());
        // Start with its second argument true takes the mouse from the Edit. Stop(true) gives it
        // back only while the Edit still exists and is shown; otherwise no control holds the
        // capture.
        knob.Start(false, true);
        EXPECT_EQ(ui::GetCaptureControl(), &knob);
        if (fate == Holder::Hidden) {
            holder->Hide();
        } else if (fate == Holder::Freed) {
            holder.reset();
        }
        knob.Stop(true);
        EXPECT_EQ(ui::GetCaptureControl(), fate == Holder::Kept ? holder.get() : nullptr)
            << static_cast<int>(fate);
        ui::ReleaseCapture();
    }
}

TEST_F(TValCodInputTest, TheFocusLeavingTheKnobStopsIt) {
    ui::Edit other(nullptr);
    other.SetParent(form.get());
    other.SetBounds(150, 20, 60, 20);
    knob.SetTabStop(true);
    knob.SetFocus();
    ASSERT_TRUE(knob.Focused());
    // The turn was started without capture. The knob must stop, and drop its repeat timer, as soon
    // as the other Edit takes the focus.
    knob.Start(true, false);
    other.SetFocus();
    EXPECT_FALSE(knob.Running());
    EXPECT_FALSE(clock.isSet(knob, 1));
}

TEST_F(TValCodInputTest, APhysicalShiftReachesTheHookOnce) {
    // A Shift press through the window reaches the hook exactly once. AccStep then follows the
    // key: true while it is down, false after the release.
    QTest::keyPress(window(), Qt::Key_Shift);
    EXPECT_EQ(knob.calls, 1);
    EXPECT_TRUE(knob.AccStep());
    QTest::keyRelease(window(), Qt::Key_Shift);
    EXPECT_EQ(knob.calls, 2);
    EXPECT_FALSE(knob.AccStep());
}

// The owner's keys turn the knob while held: the X server's auto-repeat sends releases
// between the repeated presses, which must not stop it, and the knob's own timer keeps
// the pace.
TEST_F(TValCodInputTest, AHeldKeyKeepsTheKnobTurningOnItsOwnTimer) {
    ui::ApplicationScope application;
    // Turns key-down messages for VK_LEFT into Start and key-up messages into Stop, marking them
    // handled; other keys are left alone.
    application->OnMessage = [&](platform::Message& message, bool& handled) {
        if (message.wParam != ui::VK_LEFT) {
            return;
        }
        if (message.message == ui::WM_KEYDOWN) {
            knob.Start(false, false);
        } else if (message.message == ui::WM_KEYUP) {
            knob.Stop(false);
        }
        handled = true;
    };
    qt_handleKeyEvent(window(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, {}, false, 1);
    clock.advance(250);
    // Each repeat is an auto-repeated release followed by an auto-repeated press. After each pair
    // the knob must still be turning, and the steps at 300 to 450 keep the 50 ms period.
    for (int repeat = 0; repeat < 4; ++repeat) {
        qt_handleKeyEvent(window(), QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, {}, true, 1);
        qt_handleKeyEvent(window(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, {}, true, 1);
        EXPECT_TRUE(knob.Running());
        clock.advance(50);
    }
    // The final, plain release at 450 stops the turn. That gives the immediate step at 0, the
    // first repeat at 250, and four more.
    qt_handleKeyEvent(window(), QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, {}, false, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"0 ccw", "250 ccw", "300 ccw", "350 ccw", "400 ccw",
                                               "450 ccw"}));
    EXPECT_FALSE(knob.Running());
    EXPECT_FALSE(clock.isSet(knob, 1));
}

// A bare watcher of the keyboard that writes itself down and may act on each key.
class LoggingHook : public THookComp {
public:
    // Keeps a reference to the caller's log, which must outlive the hook.
    LoggingHook(std::vector<std::string>& log, std::string name)
        : THookComp(nullptr), log_(log), name_(std::move(name)) {}
    // Logs its name before running the action, so an action that frees another hook still leaves
    // this call recorded.
    void KeyHook(uint32_t, uint32_t) override {
        log_.push_back(name_);
        if (action) {
            action();
        }
    }
    std::function<void()> action;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(THookCompTest, EveryInstanceWatchesTheKeyboardFromItsCreationToItsEnd) {
    // Key data with only the repeat-count flag, as for a first press.
    constexpr uint32_t kPress = ui::kKeyDataRepeatCount;
    std::vector<std::string> log;
    ASSERT_FALSE(ui::keyboardHookInstalled());
    auto first = std::make_unique<LoggingHook>(log, "first");
    auto second = std::make_unique<LoggingHook>(log, "second");
    EXPECT_TRUE(ui::keyboardHookInstalled());
    // Both instances are called, in the order they were created.
    ui::callKeyboardHook('K', kPress);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    // One freed by another during a call is not called.
    log.clear();
    // first frees second while being called, and the same dispatch must then skip second.
    first->action = [&] { second.reset(); };
    ui::callKeyboardHook('K', kPress);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));

    // With second already freed, freeing first leaves no instance, so the hook comes off; a new
    // instance puts it back.
    first.reset();
    EXPECT_FALSE(ui::keyboardHookInstalled());
    LoggingHook again(log, "again");
    EXPECT_TRUE(ui::keyboardHookInstalled());
    log.clear();
    ui::callKeyboardHook('K', kPress);
    EXPECT_EQ(log, (std::vector<std::string>{"again"}));
}

} // namespace
} // namespace display
