#include "display/enter_freq.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace display {
namespace {

using Log = std::vector<std::string>;

class Host : public ui::WinControl {
public:
    Host() : ui::WinControl(nullptr) {}
};

// The entry on fake timers, on a host window, with every event it raises written down
// in order; with stamping on, each with the clock's time.
class TEnterFreqTest : public ::testing::Test {
protected:
    TEnterFreqTest() {
        entry.OnChangeText = [this](const QString& text) {
            write("text '" + text.toStdString() + "'");
        };
        entry.OnEditing = [this](bool blink) { write(blink ? "editing true" : "editing false"); };
        entry.OnNewFreq = [this](int32_t frequency) { write("freq " + std::to_string(frequency)); };
        entry.OnCancel = [this](ui::Control* sender) {
            EXPECT_EQ(sender, nullptr);
            write("cancel");
        };
    }

    void type(const std::u16string& keys) {
        for (const char16_t key : keys) {
            entry.AddChar(key);
        }
    }
    void write(const std::string& event) {
        log.push_back(stamped ? event + " @" + std::to_string(timers.now()) : event);
    }
    bool timersOff() const {
        return !timers.isSet(entry, TEnterFreq::kBlinkTimer) &&
               !timers.isSet(entry, TEnterFreq::kIdleTimer);
    }
    // The blink events from `from` to `to` ms, every 250 ms, the first with `phase`.
    static Log blinks(int from, int to, bool phase) {
        Log expected;
        for (int at = from; at <= to; at += 250, phase = !phase) {
            expected.push_back(std::string("editing ") + (phase ? "true" : "false") + " @" +
                               std::to_string(at));
        }
        return expected;
    }

    ui::FakeTimersScope scope;
    ui::FakeTimerService& timers = scope.timers;
    Host host;
    TEnterFreq entry{&host};
    Log log;
    bool stamped = false;
};

Log operator+(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct KeySequence {
    const char* name;
    std::u16string keys;
    Log events;
};

// The text after every character and each event in order. The backspace rows after a
// point and on an empty integer part show what the operator meant: "12." backspace
// "34" is 134 kHz, and a backspace with nothing typed does not cost an integer place.
TEST_F(TEnterFreqTest, KeySequencesGiveTheirTextsAndEvents) {
    const KeySequence sequences[] = {
        {"eight digits, a ninth ignored",
         u"123456789\r",
         {"text '    1.   '", "text '   12.   '", "text '  123.   '", "text ' 1234.   '",
          "text '12345.   '", "text '12345.6  '", "text '12345.67 '", "text '12345.678'",
          "editing false", "cancel", "freq 12345678"}},
        {"a point after one digit",
         u"7.5\r",
         {"text '    7.   '", "text '    7.   '", "text '    7.5  '", "editing false", "cancel",
          "freq 7500"}},
        {"a leading zero ends the integer part",
         u"0125\r",
         {"text '    0.   '", "text '    0.1  '", "text '    0.12 '", "text '    0.125'",
          "editing false", "cancel", "freq 125"}},
        {"Enter on an empty entry", u"\r", {"editing false", "freq -1"}},
        {"a point alone is an empty entry",
         u".\r",
         {"text '     .   '", "editing false", "freq -1"}},
        {"backspace after the point returns behind the digits left",
         u"12.\b34\r",
         {"text '    1.   '", "text '   12.   '", "text '   12.   '", "text '    1.   '",
          "text '   13.   '", "text '  134.   '", "editing false", "cancel", "freq 134000"}},
        {"backspace after a leading zero empties the integer part",
         u"0\b12\r",
         {"text '    0.   '", "text '     .   '", "text '    1.   '", "text '   12.   '",
          "editing false", "cancel", "freq 12000"}},
        {"backspace after five digits leaves room for one",
         u"12345\b6\r",
         {"text '    1.   '", "text '   12.   '", "text '  123.   '", "text ' 1234.   '",
          "text '12345.   '", "text ' 1234.   '", "text '12346.   '", "editing false", "cancel",
          "freq 12346000"}},
        {"backspace on an empty integer part changes nothing",
         u"\b\b123456\r",
         {"text '     .   '", "text '     .   '", "text '    1.   '", "text '   12.   '",
          "text '  123.   '", "text ' 1234.   '", "text '12345.   '", "text '12345.6  '",
          "editing false", "cancel", "freq 12345600"}},
        {"backspace in the integer digits",
         u"123\b\b4\r",
         {"text '    1.   '", "text '   12.   '", "text '  123.   '", "text '   12.   '",
          "text '    1.   '", "text '   14.   '", "editing false", "cancel", "freq 14000"}},
        {"backspace in the decimals, a second point ignored",
         u"1.23\b\b.4\r",
         {"text '    1.   '", "text '    1.   '", "text '    1.2  '", "text '    1.23 '",
          "text '    1.2  '", "text '    1.   '", "text '    1.   '", "text '    1.4  '",
          "editing false", "cancel", "freq 1400"}},
        {"backspace with the decimals full",
         u"1.234\b5\r",
         {"text '    1.   '", "text '    1.   '", "text '    1.2  '", "text '    1.23 '",
          "text '    1.234'", "text '    1.23 '", "text '    1.235'", "editing false", "cancel",
          "freq 1235"}},
    };
    for (const KeySequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        log.clear();
        type(sequence.keys);
        EXPECT_EQ(log, sequence.events);
        EXPECT_TRUE(timersOff());
    }
}

TEST_F(TEnterFreqTest, TheOwnerIsTheParentAndTheEntryHasNoSize) {
    EXPECT_EQ(entry.Parent(), &host);
    EXPECT_EQ(entry.Owner(), &host);
    EXPECT_EQ(entry.Width(), 0);
    EXPECT_EQ(entry.Height(), 0);
}

// Characters are tested whole: each of these has the low byte of a digit, of the point,
// of backspace or of Enter, and must neither open an entry nor touch an open one.
TEST_F(TEnterFreqTest, OtherCharactersAreIgnoredBeforeAnythingElse) {
    const std::u16string others = {u'a',      u'-',      u' ',      u'\t',     u'\u0431',
                                   u'\u0138', u'\u012E', u'\u0108', u'\u010D', u'\uFF11'};
    stamped = true;
    type(others);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(timersOff());

    type(u"1");
    timers.advance(4000);
    log.clear();
    type(others); // the idle count goes on: the entry still ends 5 s after the "1"
    EXPECT_TRUE(log.empty());
    timers.advance(1000);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "editing false @5000");
    EXPECT_EQ(log.back(), "cancel @5000");
}

struct IdleCase {
    const char* name;
    uint64_t firstAt; // ms before the first character
    int secondAfter;  // ms after the first before a second one, or -1
    uint64_t abandonedAt;
};

// Timer 2 keeps the beat it took when the entry opened: a character resets the count,
// not the timer, so the entry ends on a tick 4.5 to 5 s after the last character.
TEST_F(TEnterFreqTest, AnIdleEntryIsAbandonedOnTheTenthTickAfterTheLastCharacter) {
    const IdleCase cases[] = {{"one character at 0", 0, -1, 5000},
                              {"a second character at 2300", 0, 2300, 7000},
                              {"the first character at 2300", 2300, -1, 7300}};
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t start = timers.now(); // each case on a clock of its own
        timers.advance(c.firstAt);
        type(u"1");
        if (c.secondAfter >= 0) {
            timers.advance(uint64_t(c.secondAfter));
            type(u"2");
        }
        log.clear();
        timers.advance(start + c.abandonedAt - timers.now() - 1);
        // Only blinks until then: no text, no frequency, no end.
        EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](const std::string& event) {
            return event == "editing true" || event == "editing false";
        }));
        EXPECT_TRUE(timers.isSet(entry, TEnterFreq::kIdleTimer));
        log.clear();
        timers.advance(1);
        // A blink due at the same moment may come first.
        ASSERT_GE(log.size(), 2u);
        EXPECT_LE(log.size(), 3u);
        EXPECT_EQ(log[log.size() - 2], "editing false");
        EXPECT_EQ(log.back(), "cancel");
        EXPECT_TRUE(timersOff());
    }
}

TEST_F(TEnterFreqTest, AnAbandonedEntryStartsAgainFromAnEmptyText) {
    type(u"12.5");
    timers.advance(5000);
    log.clear();
    type(u"7\r");
    EXPECT_EQ(log, (Log{"text '    7.   '", "editing false", "cancel", "freq 7000"}));
}

// The blink phase turns every 250 ms while an entry is open and carries on into the
// next entry where the last one left it.
TEST_F(TEnterFreqTest, TheBlinkPhaseTurnsEvery250MsAndCarriesOverToTheNextEntry) {
    stamped = true;
    type(u"1");
    timers.advance(800);
    type(u"\r");
    timers.advance(200);
    type(u"2");
    timers.advance(600);
    const Log expected =
        Log{"text '    1.   ' @0"} + blinks(250, 750, true) +
        Log{"editing false @800", "cancel @800", "freq 1000 @800", "text '    2.   ' @1000"} +
        blinks(1250, 1500, false);
    EXPECT_EQ(log, expected);
}

TEST_F(TEnterFreqTest, ATimerOfAnotherNumberIsKilled) {
    entry.SetTimer(7, 100);
    timers.advance(100);
    EXPECT_FALSE(timers.isSet(entry, 7));
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace display
