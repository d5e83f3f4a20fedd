#pragma once

#include "platform/ui/win_control.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// The frequency entry: key characters in, a frequency in hertz out. It has no picture;
// it keeps the entry as text in a kilohertz template of nine places ("     .   "): five
// integer places filled from the right like a calculator, the point, three decimals
// filled from the left. Its owner shows the text it reports. An open entry blinks on
// timer 1 (250 ms) and is abandoned after ten idle ticks of timer 2 (500 ms).
namespace display {

// The state of one entry. Index is the next place to fill: 5 down to 1 while integer
// digits come (5 minus the digits so far), 7 to 9 the next decimal, 10 when the
// decimals are full.
struct TEditFrequency {
    int32_t Count = 0; // idle ticks since the last character
    int32_t Index = 5;
    std::string Str;    // the nine places
    std::string StrOld; // the text as it stood when the entry began
    bool blEdit = false;
    bool blComma = false;
};

using TOnChangeText = std::function<void(const QString& text)>;
using TOnEditing = std::function<void(bool blink)>;
using TOnNewFreq = std::function<void(int32_t frequency)>;

class TEnterFreq : public ui::WinControl {
public:
    static constexpr uintptr_t kBlinkTimer = 1;
    static constexpr uintptr_t kIdleTimer = 2;
    static constexpr uint32_t kBlinkMs = 250;
    static constexpr uint32_t kIdleTickMs = 500;
    static constexpr int32_t kIdleTicksToAbandon = 10;
    static inline const std::string kEmptyText = "     .   ";

    // The owner also becomes the parent: the entry lives on its window.
    explicit TEnterFreq(ui::WinControl* owner);

    // One character: digits, '.', 8 (backspace) and 13 (Enter) edit the entry; every
    // other character is ignored before it could open one.
    void AddChar(char16_t ch);

    void WMTimer(uintptr_t id) override;

    // An entry is open: false again by the time OnEditing reports its end.
    bool Editing() const { return EF.blEdit; }

    // The text after every character handled (a backspace that changes nothing too).
    TOnChangeText OnChangeText;
    // The blink phase while an entry is open; false when it ends.
    TOnEditing OnEditing;
    // Enter: the frequency in hertz, or -1 for an empty entry.
    TOnNewFreq OnNewFreq;
    // An entry abandoned, or committed with a value; the sender is null.
    ui::NotifyEvent OnCancel;

private:
    void BeginEdit();
    void EndEdit();
    void Commit();
    void Backspace();
    void Type(char ch);
    // Places are numbered 1 to 9 as on the operator's display.
    char& Place(int place) { return EF.Str[static_cast<size_t>(place - 1)]; }
    void ShiftIntegerRight();
    int IntegerDigits() const;
    void ChangeText();

    TEditFrequency EF;
    bool FEditing = false; // the blink phase; it carries on from one entry to the next
};

} // namespace display
