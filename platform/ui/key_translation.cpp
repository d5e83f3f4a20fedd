/*
 * Turns Qt key events into Windows virtual-key codes and the data that goes with them. Under xcb,
 * virtualKeyOf first asks the X keycode table, so layout-dependent keys get the code of their
 * physical place. Otherwise, or when that table holds 0, virtualKeyFromQtKey works from Qt's key
 * through a chain of helpers, each answering 0 to pass the key on: keypad, letters and digits,
 * Cyrillic letters, shifted digits, punctuation, then function and editing keys. keyDataOf builds
 * the flag bits that go with each code.
 */
#include "platform/ui/key_translation.h"

#include "platform/ui/virtual_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace ui {

namespace {

// Under X the keycode names the key's place, so it decides for the keys that layouts
// move around; the table is indexed by the evdev code (keycode - 8), 0 where Qt's key
// is already layout-independent.
constexpr uint32_t kX11KeycodeOffset = 8;
// Built at compile time; every index not set below stays 0. The digit row starts at evdev 2, so
// keycode 10 (evdev 2) gives '1', and evdev 11 gives '0'.
constexpr std::array<uint8_t, 87> kEvdevToVirtualKey = [] {
    std::array<uint8_t, 87> table{};
    const char* digits = "1234567890";
    for (int i = 0; i < 10; ++i) {
        table[2 + i] = static_cast<uint8_t>(digits[i]);
    }
    table[12] = VK_OEM_MINUS;
    table[13] = VK_OEM_PLUS;
    const char* top = "QWERTYUIOP";
    for (int i = 0; i < 10; ++i) {
        table[16 + i] = static_cast<uint8_t>(top[i]);
    }
    table[26] = VK_OEM_4;
    table[27] = VK_OEM_6;
    const char* home = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i) {
        table[30 + i] = static_cast<uint8_t>(home[i]);
    }
    table[39] = VK_OEM_1;
    table[40] = VK_OEM_7;
    table[41] = VK_OEM_3;
    table[43] = VK_OEM_5;
    const char* bottom = "ZXCVBNM";
    for (int i = 0; i < 7; ++i) {
        table[44 + i] = static_cast<uint8_t>(bottom[i]);
    }
    table[51] = VK_OEM_COMMA;
    table[52] = VK_OEM_PERIOD;
    table[53] = VK_OEM_2;
    table[86] = VK_OEM_102;
    return table;
}();

// The Russian (ЙЦУКЕН) letters А to Я by the US key at their place.
constexpr std::array<uint8_t, 32> kCyrillicToVirtualKey = {
    'F', VK_OEM_COMMA, 'D', 'U', 'L',      'T', VK_OEM_1, 'P',      'B',           'Q', 'R',
    'K', 'V',          'Y', 'J', 'G',      'H', 'C',      'N',      'E',           'A', VK_OEM_4,
    'W', 'X',          'I', 'O', VK_OEM_6, 'S', 'M',      VK_OEM_7, VK_OEM_PERIOD, 'Z'};

// Qt's digit keys are contiguous, as are VK_NUMPAD0 to VK_NUMPAD9: Key_7 with the keypad flag
// gives VK_NUMPAD0 + 7. Period and comma both give VK_DECIMAL.
uint32_t keypadVirtualKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return VK_NUMPAD0 + static_cast<uint32_t>(key - Qt::Key_0);
    }
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0; // Enter and the keys of a keypad without Num Lock: as elsewhere
    }
}

// Shift+digit gives the digit's key. The Russian layout puts " № ; : ? on the digit
// row where the US layout has @ # $ ^ &; with Shift held they are read as digits,
// since the operator's Shift+digit commands matter and US Shift+punctuation does not.
uint32_t shiftedDigitVirtualKey(int key, bool shift) {
    switch (key) {
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case 0x2116: // №
        return '3';
    default:
        break;
    }
    // Without Shift, the Russian layout's punctuation keeps its own meaning and goes on to
    // punctuationVirtualKey: an unshifted semicolon gives VK_OEM_1.
    if (!shift) {
        return 0;
    }
    switch (key) {
    case Qt::Key_QuoteDbl:
        return '2';
    case Qt::Key_Semicolon:
        return '4';
    case Qt::Key_Colon:
        return '6';
    case Qt::Key_Question:
        return '7';
    default:
        return 0;
    }
}

// Both characters a US key types give that key's code, so Key_Less and Key_Comma are each
// VK_OEM_COMMA, whatever Shift does.
uint32_t punctuationVirtualKey(int key) {
    switch (key) {
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    default:
        return 0;
    }
}

// F1 to F24 are contiguous in both code sets: Key_F5 gives VK_F1 + 4. Backtab, Qt's key for
// Shift+Tab, still gives VK_TAB.
uint32_t functionVirtualKey(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VK_F1 + static_cast<uint32_t>(key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

// Worked out once per process, on the first call; that answer then holds for the rest of the run.
bool keycodesNameKeys() {
    static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
    return xcb;
}

} // namespace

uint32_t virtualKeyFromX11Keycode(uint32_t keycode) {
    // The first test comes before the subtraction, which would wrap round for an unsigned keycode
    // below 8. Keycode 38 is evdev 30 and gives 'A'; keycode 95 is evdev 87, past the table, and
    // gives 0.
    if (keycode < kX11KeycodeOffset || keycode - kX11KeycodeOffset >= kEvdevToVirtualKey.size()) {
        return 0;
    }
    return kEvdevToVirtualKey[keycode - kX11KeycodeOffset];
}

uint32_t virtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad goes first so that its digits become VK_NUMPAD codes and not '0' to '9'. Keypad
    // Enter gets 0 here and comes out as VK_RETURN at the end of the chain.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const uint32_t keypad = keypadVirtualKey(key)) {
            return keypad;
        }
    }
    // Qt's codes for these keys equal the ASCII upper-case letters and digits, which are also
    // their virtual-key codes.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<uint32_t>(key);
    }
    if (key >= 0x0410 && key <= 0x042F) {
        return kCyrillicToVirtualKey[static_cast<size_t>(key - 0x0410)];
    }
    // Lower case sits 0x20 above upper case, so both ranges index one table: 0x0410 and 0x0430
    // both give 'F'.
    if (key >= 0x0430 && key <= 0x044F) {
        return kCyrillicToVirtualKey[static_cast<size_t>(key - 0x0430)];
    }
    // Ё lies outside both ranges, so it needs a test of its own.
    if (key == 0x0401 || key == 0x0451) { // Ё
        return VK_OEM_3;
    }
    // Shifted digits are tried before punctuation: with Shift held, Key_QuoteDbl gives '2', while
    // without Shift it reaches punctuationVirtualKey and gives VK_OEM_7.
    if (const uint32_t digit = shiftedDigitVirtualKey(key, modifiers.testFlag(Qt::ShiftModifier))) {
        return digit;
    }
    if (const uint32_t punctuation = punctuationVirtualKey(key)) {
        return punctuation;
    }
    return functionVirtualKey(key);
}

uint32_t virtualKeyOf(const QKeyEvent& event) {
    // Keypad keys skip the keycode table and take their VK_NUMPAD codes from Qt's key.
    if (keycodesNameKeys() && !event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (const uint32_t placed = virtualKeyFromX11Keycode(event.nativeScanCode())) {
            return placed;
        }
    }
    return virtualKeyFromQtKey(event.key(), event.modifiers());
}

uint32_t keyDataOf(const QKeyEvent& event) {
    // The data starts from the repeat count. A release sets both the was-down and released bits,
    // an auto-repeated press sets only was-down, and a first press sets neither.
    uint32_t data = kKeyDataRepeatCount;
    if (event.modifiers().testFlag(Qt::AltModifier)) {
        data |= kKeyDataAltDown;
    }
    if (event.type() == QEvent::KeyRelease) {
        data |= kKeyDataWasDown | kKeyDataReleased;
    } else if (event.isAutoRepeat()) {
        data |= kKeyDataWasDown;
    }
    return data;
}

} // namespace ui
