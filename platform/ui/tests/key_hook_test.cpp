/*
 * Drives a shown form with real and synthetic Qt key events and checks what the keyboard hook
 * passes to its clients: one Windows-style virtual key and key-data word per press, repeat or
 * release, independent of layout, shift and focus. Clients register in their constructor and
 * unregister in their destructor, so a client's scope is the span in which it is called, and the
 * hook is installed only while a client exists. Further tests call callKeyboardHook directly to
 * check calling order and clients added or removed mid-call, and two tables pin the translation
 * from Qt keys and X11 keycodes.
 */
#include "platform/ui/key_translation.h"
#include "platform/ui/keyboard_hook.h"
#include "platform/ui/virtual_keys.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Declared inside Qt's namespace macros so the name matches the exported symbol even when Qt is
// built in a namespace.
QT_BEGIN_NAMESPACE
// Qt's own entry for synthetic key events, which can mark them auto-repeated.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autoRepeat, ushort count);
QT_END_NAMESPACE

namespace ui {
namespace {

// The defaulted == lets whole vectors of recorded calls be compared in one EXPECT_EQ.
struct HookedKey {
    uint32_t key;
    uint32_t keyData;
    bool operator==(const HookedKey&) const = default;
};

// GoogleTest finds this printer by name, so a failing comparison shows the key and its flag word
// in hex.
void PrintTo(const HookedKey& hooked, std::ostream* out) {
    *out << "{key " << hooked.key << ", data 0x" << std::hex << hooked.keyData << std::dec << "}";
}

// A client of the keyboard hook that writes down every key, optionally into a log
// shared with the application's message hook to see who comes first.
class RecordingClient : public KeyboardHookClient {
public:
    // The client hears every key from construction on; with no log only keys is filled.
    explicit RecordingClient(std::vector<std::string>* log = nullptr) : log_(log) {
        registerKeyboardHook(this);
    }
    // Unregistering here keeps the hook from calling a destroyed client; the install tests rely on
    // it.
    ~RecordingClient() { unregisterKeyboardHook(this); }

    void KeyHook(uint32_t key, uint32_t keyData) override {
        keys.push_back({key, keyData});
        if (log_ != nullptr) {
            // Keys are logged as numbers, so 'A' appears as hook 65 beside the application's
            // entries.
            log_->push_back("hook " + std::to_string(key));
        }
    }

    std::vector<HookedKey> keys;

private:
    // Not owned; the log must outlive the client.
    std::vector<std::string>* log_;
};

// A first press carries only the repeat-count bits, a repeat adds the was-down flag, and a release
// adds was-down and released.
constexpr uint32_t kPress = kKeyDataRepeatCount;
constexpr uint32_t kRepeat = kKeyDataRepeatCount | kKeyDataWasDown;
constexpr uint32_t kRelease = kKeyDataRepeatCount | kKeyDataWasDown | kKeyDataReleased;

class KeyHookTest : public ::testing::Test {
protected:
    // The edit takes the focus so typed keys reach it first and the tests can see whether it
    // handled them.
    KeyHookTest() : form_(shownForm()), edit_(new QLineEdit(form_.get())) {
        edit_->setGeometry(10, 10, 100, 20);
        edit_->show();
        edit_->setFocus();
    }

    // QTest and qt_handleKeyEvent send events to this native window rather than to the widget.
    QWindow* window() { return form_->windowHandle(); }

    std::unique_ptr<Form> form_;
    QLineEdit* edit_;
};

TEST_F(KeyHookTest, EachPhysicalKeyReachesTheHookOnceWhetherTheFocusTakesItOrPassesItOn) {
    RecordingClient client;
    QTest::keyClick(window(), Qt::Key_A);  // the edit takes it
    QTest::keyClick(window(), Qt::Key_F5); // the edit passes it on to the form
    // F5 is the fifth function key, so it is reported as VK_F1 + 4; each click gives a press and a
    // release.
    EXPECT_EQ(client.keys,
              (std::vector<HookedKey>{
                  {'A', kPress}, {'A', kRelease}, {VK_F1 + 4, kPress}, {VK_F1 + 4, kRelease}}));
    // The letter still reached the edit, so recording it did not swallow it.
    EXPECT_EQ(edit_->text(), "a");
}

TEST_F(KeyHookTest, AutoRepeatComesAsRepeatedPressesWithoutTheReleasesBetween) {
    RecordingClient client;
    // Qt signals auto-repeat as release and press pairs flagged autoRepeat; the hook must report
    // each flagged press as a repeat and drop the flagged releases, leaving one press, two repeats
    // and the final unflagged release.
    qt_handleKeyEvent(window(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, {}, false, 1);
    for (int repeat = 0; repeat < 2; ++repeat) {
        qt_handleKeyEvent(window(), QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, {}, true, 1);
        qt_handleKeyEvent(window(), QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, {}, true, 1);
    }
    qt_handleKeyEvent(window(), QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, {}, false, 1);
    EXPECT_EQ(client.keys,
              (std::vector<HookedKey>{
                  {VK_LEFT, kPress}, {VK_LEFT, kRepeat}, {VK_LEFT, kRepeat}, {VK_LEFT, kRelease}}));
}

TEST_F(KeyHookTest, ShiftWithADigitGivesShiftThenTheDigitsKeyNotItsSymbol) {
    RecordingClient client;
    // Key_Exclam with Shift is what Shift+1 produces; the hook reports VK_SHIFT and then the digit
    // key under it.
    QTest::keyClick(window(), Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_EQ(client.keys,
              (std::vector<HookedKey>{
                  {VK_SHIFT, kPress}, {'1', kPress}, {'1', kRelease}, {VK_SHIFT, kRelease}}));
}

TEST_F(KeyHookTest, RussianLettersKeypadAndAltReachTheHookAsOnAUsKeyboard) {
    RecordingClient client;
    // 0x0424 is the Cyrillic capital Ef, on the key that carries A on a US keyboard; only presses
    // are sent here, so no releases are expected.
    qt_handleKeyEvent(window(), QEvent::KeyPress, 0x0424, Qt::NoModifier, "ф", false, 1);
    QTest::keyPress(window(), Qt::Key_5, Qt::KeypadModifier);
    QTest::keyPress(window(), Qt::Key_Period, Qt::KeypadModifier);
    qt_handleKeyEvent(window(), QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, {}, false, 1);
    EXPECT_EQ(client.keys, (std::vector<HookedKey>{{'A', kPress},
                                                   {VK_NUMPAD0 + 5, kPress},
                                                   {VK_DECIMAL, kPress},
                                                   {'S', kPress | kKeyDataAltDown}}));
}

TEST_F(KeyHookTest, HookComesFirstThenTheApplicationHookWhichMayConsumeTheKey) {
    ApplicationScope application;
    std::vector<std::string> log;
    RecordingClient client(&log);
    // The application hook sees each key as a Windows message after the hook client, writing into
    // the same log.
    application->OnMessage = [&](platform::Message& message, bool& handled) {
        log.push_back("app " + std::to_string(message.message) + " " +
                      std::to_string(message.wParam));
        // Consumes only the key-down of B; its key-up still passes.
        handled = message.message == WM_KEYDOWN && message.wParam == 'B';
    };
    QTest::keyClick(window(), Qt::Key_A);
    QTest::keyClick(window(), Qt::Key_B);
    // 256, 257 and 258 are WM_KEYDOWN, WM_KEYUP and WM_CHAR: A gets down, char 97 and up, while B,
    // consumed at its key-down, gets no char message.
    EXPECT_EQ(log, (std::vector<std::string>{"hook 65", "app 256 65", "app 258 97", "hook 65",
                                             "app 257 65", "hook 66", "app 256 66", "hook 66",
                                             "app 257 66"}));
    // The consumed key down neither typed a character nor reached the edit.
    EXPECT_EQ(edit_->text(), "a");
}

TEST_F(KeyHookTest, TheHookIsInstalledWithTheFirstClientAndRemovedWithTheLast) {
    EXPECT_FALSE(keyboardHookInstalled());
    {
        auto first = std::make_unique<RecordingClient>();
        RecordingClient second;
        EXPECT_TRUE(keyboardHookInstalled());
        // Removing the first of two clients must leave the hook in place for the second, which
        // still gets press and release.
        first.reset();
        EXPECT_TRUE(keyboardHookInstalled());
        QTest::keyClick(window(), Qt::Key_C);
        EXPECT_EQ(second.keys.size(), 2u);
    }
    // Both clients left with the scope; a new client installs the hook again and is called as
    // before.
    EXPECT_FALSE(keyboardHookInstalled());
    RecordingClient again;
    QTest::keyClick(window(), Qt::Key_C);
    EXPECT_EQ(again.keys.size(), 2u);
}

// X reaches only first, since late is created during that call; Y reaches first and then late,
// hence one hook 88 and two hook 89; registering logs nothing itself.
TEST(KeyboardHook, CallsClientsFirstRegisteredFirstAndNotOnesRegisteredDuringTheCall) {
    std::vector<std::string> log;
    RecordingClient first(&log);
    std::unique_ptr<RecordingClient> late;
    class Registering : public KeyboardHookClient {
    public:
        explicit Registering(std::function<void()> action) : action_(std::move(action)) {
            registerKeyboardHook(this);
        }
        ~Registering() { unregisterKeyboardHook(this); }
        void KeyHook(uint32_t, uint32_t) override { action_(); }

    private:
        std::function<void()> action_;
    } registering([&] {
        // Only the first call creates late, so later calls add no more clients.
        if (!late) {
            late = std::make_unique<RecordingClient>(&log);
        }
    });
    callKeyboardHook('X', kPress);
    callKeyboardHook('Y', kPress);
    EXPECT_EQ(log, (std::vector<std::string>{"hook 88", "hook 89", "hook 89"}));
}

// A client that runs an action of the test from its KeyHook, after writing itself down.
class ActingClient : public KeyboardHookClient {
public:
    // The log is held by reference and must outlive the client.
    ActingClient(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {
        registerKeyboardHook(this);
    }
    ~ActingClient() { unregisterKeyboardHook(this); }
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

TEST(KeyboardHook, AClientUnregisteredDuringTheCallIsPassedOverAndNoOtherIsSkipped) {
    std::vector<std::string> log;
    auto first = std::make_unique<ActingClient>(log, "first");
    ActingClient second(log, "second");
    auto third = std::make_unique<ActingClient>(log, "third");
    ActingClient fourth(log, "fourth");
    // Second frees the one before it and the one after it.
    second.action = [&] {
        first.reset();
        third.reset();
    };
    // first has already run when second deletes it; third is deleted before its turn and must be
    // skipped, while fourth is still called.
    callKeyboardHook('X', kPress);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "fourth"}));

    // A client that leaves from its own KeyHook does not take its neighbour's turn.
    log.clear();
    // second unregisters itself mid-call: on Y it has already logged, on Z it is gone, and fourth
    // keeps the hook installed.
    second.action = [&] { unregisterKeyboardHook(&second); };
    callKeyboardHook('Y', kPress);
    callKeyboardHook('Z', kPress);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "fourth", "fourth"}));
    EXPECT_TRUE(keyboardHookInstalled());
}

struct QtKeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    // An unknown key gives 0.
    uint32_t expected;
};

class VirtualKeyFromQtKey : public ::testing::TestWithParam<QtKeyCase> {};

TEST_P(VirtualKeyFromQtKey, DoesNotDependOnLayoutOrShift) {
    EXPECT_EQ(virtualKeyFromQtKey(GetParam().key, GetParam().modifiers), GetParam().expected);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// 0x2116 is the numero sign on Shift+3 of the Russian layout; the 0x04xx codes are Cyrillic
// letters, upper case up to 0x042F and lower case from 0x0430, so lower-case 0x0444 gives the same
// 'A' as 0x0424.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyFromQtKey,
    ::testing::Values(
        // Letters and digits name themselves.
        QtKeyCase{Qt::Key_L, kShift, 'L'}, QtKeyCase{Qt::Key_7, kNone, '7'},
        // Shifted US digit row.
        QtKeyCase{Qt::Key_Exclam, kShift, '1'}, QtKeyCase{Qt::Key_Percent, kShift, '5'},
        QtKeyCase{Qt::Key_AsciiCircum, kShift, '6'}, QtKeyCase{Qt::Key_Asterisk, kShift, '8'},
        QtKeyCase{Qt::Key_ParenRight, kShift, '0'},
        // Shifted Russian digit row, and the same symbols unshifted on a US keyboard.
        QtKeyCase{Qt::Key_QuoteDbl, kShift, '2'}, QtKeyCase{0x2116, kShift, '3'},
        QtKeyCase{Qt::Key_Semicolon, kShift, '4'}, QtKeyCase{Qt::Key_Colon, kShift, '6'},
        QtKeyCase{Qt::Key_Question, kShift, '7'}, QtKeyCase{Qt::Key_Semicolon, kNone, VK_OEM_1},
        QtKeyCase{Qt::Key_Slash, kNone, VK_OEM_2}, QtKeyCase{Qt::Key_Comma, kNone, VK_OEM_COMMA},
        QtKeyCase{Qt::Key_Period, kNone, VK_OEM_PERIOD},
        // Russian letters by their place (ЙЦУКЕН), upper and lower case.
        QtKeyCase{0x0417, kNone, 'P'}, QtKeyCase{0x042B, kNone, 'S'}, QtKeyCase{0x0424, kNone, 'A'},
        QtKeyCase{0x0421, kShift, 'C'}, QtKeyCase{0x0423, kNone, 'E'},
        QtKeyCase{0x0410, kNone, 'F'}, QtKeyCase{0x0414, kNone, 'L'}, QtKeyCase{0x042C, kNone, 'M'},
        QtKeyCase{0x0419, kNone, 'Q'}, QtKeyCase{0x042F, kNone, 'Z'}, QtKeyCase{0x0444, kNone, 'A'},
        QtKeyCase{0x0411, kNone, VK_OEM_COMMA}, QtKeyCase{0x042E, kNone, VK_OEM_PERIOD},
        QtKeyCase{0x0401, kNone, VK_OEM_3},
        // The keypad.
        QtKeyCase{Qt::Key_0, kKeypad, VK_NUMPAD0}, QtKeyCase{Qt::Key_9, kKeypad, VK_NUMPAD0 + 9},
        QtKeyCase{Qt::Key_Period, kKeypad, VK_DECIMAL},
        QtKeyCase{Qt::Key_Comma, kKeypad, VK_DECIMAL}, QtKeyCase{Qt::Key_Enter, kKeypad, VK_RETURN},
        QtKeyCase{Qt::Key_Home, kKeypad, VK_HOME}, QtKeyCase{Qt::Key_Plus, kKeypad, VK_ADD},
        // Keys of their own.
        QtKeyCase{Qt::Key_Return, kNone, VK_RETURN}, QtKeyCase{Qt::Key_Backspace, kNone, VK_BACK},
        QtKeyCase{Qt::Key_Shift, kShift, VK_SHIFT}, QtKeyCase{Qt::Key_Control, kNone, VK_CONTROL},
        QtKeyCase{Qt::Key_Alt, kNone, VK_MENU}, QtKeyCase{Qt::Key_Right, kNone, VK_RIGHT},
        QtKeyCase{Qt::Key_F12, kNone, VK_F1 + 11}, QtKeyCase{Qt::Key_unknown, kNone, 0u}));

// Keys that layouts relabel map by position, from keycode 10 for the 1 key to 61 for the slash;
// the other keycodes here, 0 and 255 included, give 0.
TEST(VirtualKeyFromX11Keycode, NamesTheKeysThatLayoutsMoveByTheirPlace) {
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {{10, '1'},
                                                              {19, '0'},
                                                              {24, 'Q'},
                                                              {33, 'P'},
                                                              {38, 'A'},
                                                              {46, 'L'},
                                                              {47, VK_OEM_1},
                                                              {52, 'Z'},
                                                              {58, 'M'},
                                                              {59, VK_OEM_COMMA},
                                                              {60, VK_OEM_PERIOD},
                                                              {61, VK_OEM_2},
                                                              {49, VK_OEM_3},
                                                              {9, 0},
                                                              {36, 0},
                                                              {87, 0},
                                                              {0, 0},
                                                              {255, 0}};
    // The keycode goes into the failure message since every row runs in one test.
    for (const auto& [keycode, expected] : cases) {
        EXPECT_EQ(virtualKeyFromX11Keycode(keycode), expected) << "keycode " << keycode;
    }
}

} // namespace
} // namespace ui
