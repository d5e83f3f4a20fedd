#pragma once

#include <cstdint>

// Keys as the system numbers them: the keyboard's window messages and the virtual-key
// codes that the program's key handlers compare with. Letters and main-row digits are
// their upper-case characters ('A', '7').
namespace ui {

constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
// With Alt held the keys come as "system" keys, as on the original desktop.
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;

// Key data as the keyboard hook and the key messages carry it.
constexpr uint32_t kKeyDataRepeatCount = 1;
constexpr uint32_t kKeyDataAltDown = 1u << 29;
// The key was down before this event: an auto-repeated press, and every release.
constexpr uint32_t kKeyDataWasDown = 1u << 30;
constexpr uint32_t kKeyDataReleased = 1u << 31;

constexpr uint32_t VK_BACK = 8;
constexpr uint32_t VK_TAB = 9;
constexpr uint32_t VK_RETURN = 13;
constexpr uint32_t VK_SHIFT = 16;
constexpr uint32_t VK_CONTROL = 17;
constexpr uint32_t VK_MENU = 18; // Alt
constexpr uint32_t VK_PAUSE = 19;
constexpr uint32_t VK_CAPITAL = 20;
constexpr uint32_t VK_ESCAPE = 27;
constexpr uint32_t VK_SPACE = 32;
constexpr uint32_t VK_PRIOR = 33; // Page Up
constexpr uint32_t VK_NEXT = 34;  // Page Down
constexpr uint32_t VK_END = 35;
constexpr uint32_t VK_HOME = 36;
constexpr uint32_t VK_LEFT = 37;
constexpr uint32_t VK_UP = 38;
constexpr uint32_t VK_RIGHT = 39;
constexpr uint32_t VK_DOWN = 40;
constexpr uint32_t VK_SNAPSHOT = 44;
constexpr uint32_t VK_INSERT = 45;
constexpr uint32_t VK_DELETE = 46;
constexpr uint32_t VK_LWIN = 91;
constexpr uint32_t VK_APPS = 93;
constexpr uint32_t VK_NUMPAD0 = 96; // to VK_NUMPAD9 = 105
constexpr uint32_t VK_MULTIPLY = 106;
constexpr uint32_t VK_ADD = 107;
constexpr uint32_t VK_SUBTRACT = 109;
constexpr uint32_t VK_DECIMAL = 110;
constexpr uint32_t VK_DIVIDE = 111;
constexpr uint32_t VK_F1 = 112; // to VK_F24 = 135
constexpr uint32_t VK_NUMLOCK = 144;
constexpr uint32_t VK_SCROLL = 145;
constexpr uint32_t VK_OEM_1 = 186; // ; and :
constexpr uint32_t VK_OEM_PLUS = 187;
constexpr uint32_t VK_OEM_COMMA = 188;
constexpr uint32_t VK_OEM_MINUS = 189;
constexpr uint32_t VK_OEM_PERIOD = 190;
constexpr uint32_t VK_OEM_2 = 191; // / and ?
constexpr uint32_t VK_OEM_3 = 192; // ` and ~
constexpr uint32_t VK_OEM_4 = 219; // [
constexpr uint32_t VK_OEM_5 = 220; // backslash
constexpr uint32_t VK_OEM_6 = 221; // ]
constexpr uint32_t VK_OEM_7 = 222; // ' and "
constexpr uint32_t VK_OEM_102 = 226;

} // namespace ui
