#include "display/enter_freq.h"

#include <algorithm>
#include <charconv>

namespace display {

namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr int kFirstInteger = 1;
constexpr int kLastInteger = 5;
constexpr int kFirstDecimal = 7;
constexpr int kLastDecimal = 9;
constexpr int kDecimalsFull = 10;

// Only these ever reach the entry. Tested on the whole character, so that no other
// character passes on its low byte alone (U+0431 would pass as '1').
bool isEntryCharacter(char16_t ch) {
    return (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == kBackspace || ch == kEnter;
}

} // namespace

TEnterFreq::TEnterFreq(ui::WinControl* owner) : ui::WinControl(owner) {
    EF.Str = kEmptyText;
    SetParent(owner);
}

void TEnterFreq::AddChar(char16_t ch) {
    if (!isEntryCharacter(ch)) {
        return;
    }
    const char key = static_cast<char>(ch);
    if (!EF.blEdit) {
        BeginEdit();
    }
    EF.Count = 0;
    if (key == kBackspace) {
        Backspace();
    } else if (key == kEnter) {
        Commit();
    } else if (EF.Index < kDecimalsFull) {
        Type(key);
    }
}

void TEnterFreq::BeginEdit() {
    EF.blEdit = true;
    EF.blComma = false;
    SetTimer(kBlinkTimer, kBlinkMs);
    SetTimer(kIdleTimer, kIdleTickMs);
    EF.Index = kLastInteger;
    EF.StrOld = EF.Str;
    EF.Str = kEmptyText;
}

void TEnterFreq::EndEdit() {
    if (!EF.blEdit) {
        return;
    }
    EF.blEdit = false;
    KillTimer(kBlinkTimer);
    KillTimer(kIdleTimer);
    if (OnEditing) {
        OnEditing(false);
    }
}

void TEnterFreq::Backspace() {
    if (EF.Index > kFirstDecimal) {
        --EF.Index;
        Place(EF.Index) = ' ';
    } else if (EF.Index == kFirstDecimal) {
        // Back from the decimals into the integer part: the next digit must land after
        // the digits that are left, or "12." backspace "3" would read 13 instead of 123.
        ShiftIntegerRight();
        EF.Index = kLastInteger - IntegerDigits();
        EF.blComma = false;
    } else if (EF.Index >= kFirstInteger && EF.Index < kLastInteger) {
        EF.blComma = false;
        ++EF.Index;
        ShiftIntegerRight();
    }
    // At Index 5 no integer digit has been typed: there is nothing to remove, and the
    // entry stays where it is, so that the next five digits still make five places.
    ChangeText();
}

void TEnterFreq::Type(char ch) {
    if (ch == '.') {
        if (!EF.blComma) {
            EF.blComma = true;
            EF.Index = kFirstDecimal;
        }
    } else if (EF.Index >= kFirstDecimal) {
        Place(EF.Index) = ch;
        ++EF.Index;
    } else if (EF.Index == kLastInteger && ch == '0') {
        // A leading zero ends the integer part: "0." and the decimals.
        Place(kLastInteger) = '0';
        EF.blComma = true;
        EF.Index = kFirstDecimal;
    } else {
        std::copy(EF.Str.begin() + kFirstInteger, EF.Str.begin() + kLastInteger, EF.Str.begin());
        Place(kLastInteger) = ch;
        --EF.Index;
    }
    if (EF.Index == 0) {
        EF.Index = kFirstDecimal; // five integer digits end the integer part
    }
    ChangeText();
}

void TEnterFreq::Commit() {
    EndEdit();
    std::string digits = EF.Str.substr(kFirstInteger - 1, kLastInteger) +
                         EF.Str.substr(kFirstDecimal - 1, kLastDecimal - kFirstDecimal + 1);
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c == ' '; })) {
        if (OnNewFreq) {
            OnNewFreq(-1);
        }
        return;
    }
    std::replace(digits.begin(), digits.end(), ' ', '0');
    int32_t frequency = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), frequency);
    // A text that is no number must not retune anywhere: it reports as an empty entry.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        frequency = -1;
    }
    EF.Str = kEmptyText;
    if (OnCancel) {
        OnCancel(nullptr);
    }
    if (OnNewFreq) {
        OnNewFreq(frequency);
    }
}

void TEnterFreq::ShiftIntegerRight() {
    std::copy_backward(EF.Str.begin(), EF.Str.begin() + kLastInteger - 1,
                       EF.Str.begin() + kLastInteger);
    Place(kFirstInteger) = ' ';
}

int TEnterFreq::IntegerDigits() const {
    return static_cast<int>(std::count_if(EF.Str.begin(), EF.Str.begin() + kLastInteger,
                                          [](char c) { return c != ' '; }));
}

void TEnterFreq::ChangeText() {
    if (OnChangeText) {
        OnChangeText(QString::fromLatin1(EF.Str.data(), static_cast<qsizetype>(EF.Str.size())));
    }
}

void TEnterFreq::WMTimer(uintptr_t id) {
    if (id == kBlinkTimer) {
        FEditing = !FEditing;
        if (OnEditing) {
            OnEditing(FEditing);
        }
    } else if (id == kIdleTimer) {
        if (++EF.Count == kIdleTicksToAbandon) {
            EF.Str = kEmptyText;
            EndEdit();
            if (OnCancel) {
                OnCancel(nullptr);
            }
        }
    } else {
        KillTimer(id);
    }
}

} // namespace display
