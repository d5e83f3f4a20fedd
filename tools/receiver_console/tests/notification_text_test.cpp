/*
 * Checks describeNotification, which turns a receiver notification, given as an event code and its
 * lParam, into one line of text. Plain-value events print the number with a unit or a meaning.
 * Errors name the reply and, where there is one, the field. Record events take lParam as a pointer
 * to a record, a decoder block or a NUL-terminated self-test text, whose bytes are converted from
 * code page 1251 to UTF-8.
 */
#include "tools/receiver_console/notification_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/receiver_codes.h"
#include "common/receiver_message.h"

namespace {

using console::describeNotification;

TEST(NotificationText, ValuesOfTheValueEvents) {
    struct Case {
        int32_t event;
        intptr_t lParam;
        const char* text;
    };
    // An event code the function does not know, such as 77, prints the bare lParam, as
    // EV_DISTORTION does.
    const Case cases[] = {
        {EV_CONNECT, 1, "1 connected"},
        {EV_CONNECT, 0, "0 disconnected"},
        {EV_RPU_TYPE, 1, "1 (identity 804)"},
        {EV_RPU_TYPE, 0, "0 (older receiver)"},
        {EV_FREQUENCY, 14250000, "14250000 Hz"},
        {EV_AGC_LEVEL, -29, "-29 dB"},
        {EV_DISTORTION, 999, "999"},
        {77, 5, "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describeNotification(c.event, c.lParam), c.text) << c.event;
    }
}

TEST(NotificationText, ErrorsNameTheReplyAndTheField) {
    struct Case {
        intptr_t lParam;
        const char* text;
    };
    // The cases show the field index counted in steps of 256 above the value packErrorLParam gives
    // for field 0. BandIF, index 5 of TPlrM1State, sits 1280 above Frequency's 786452, and
    // SquelchTime, index 18, sits 4608 above it. Thr, index 8 of TPlrM1StopScan, is 256 * 8 above
    // the A reply. Replies with no named field print only their letter.
    const Case cases[] = {
        {791060, "S reply, SquelchTime out of range (791060)"},
        {plrm1::packErrorLParam(EV_STATE, 0), "S reply, Frequency out of range (786452)"},
        {787732, "S reply, BandIF out of range (787732)"},
        {851988, "C reply out of range (851988)"},
        {983060, "D reply out of range (983060)"},
        {655380, "F reply out of range (655380)"},
        {720916, "L reply out of range (720916)"},
        {917524, "T reply out of range (917524)"},
        {1310740 + 256 * 8, "A reply, Thr out of range (1312788)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describeNotification(EV_ERROR, c.lParam), c.text) << c.lParam;
    }
}

TEST(NotificationText, RecordsFieldByFieldInTheirOrder) {
    // Values are given in declaration order, so the expected text also pins down the names and the
    // order in which fields are printed.
    const TPlrM1State state{14250000, 93,  -150, 1234, 5678, 3100, 2, 0,  -5, 4,
                            45,       120, 39,   3,    6,    2750, 1, -9, 50};
    EXPECT_EQ(describeNotification(EV_STATE, reinterpret_cast<intptr_t>(&state)),
              "Frequency=14250000 RegimDemod=93 BeatTone=-150 Stlg=1234 Vtlg=5678 BandIF=3100 "
              "BandLF=2 Cmd9=0 ThrAGC=-5 AGC=4 AttHF=45 AttIF=120 AmplLF=39 RefGen=3 Input=6 "
              "ShiftSB=2750 Squelch=1 SquelchThr=-9 SquelchTime=50");

    const TPlrM1StopScan stop{1, 57, 3, 14250000, 3100, 12, 119, 20, 30};
    EXPECT_EQ(describeNotification(EV_STOP_SCAN, reinterpret_cast<intptr_t>(&stop)),
              "Reason=1 Level=57 nNum=3 Freq=14250000 Band=3100 AttHF=12 AttIF=119 AttLF=20 "
              "Thr=30");
}

TEST(NotificationText, DecoderTextFromCodePage1251UpToCountOrItsFirstZero) {
    struct Case {
        int32_t count;
        const char* bytes; // up to 16
        const char* text;
    };
    // Text ends at Count or at the first zero byte, whichever comes first, so count 5 with "AB"
    // prints two characters. Control bytes print as \x escapes. 16 is the largest count taken;
    // counts above it or below zero print no text.
    const Case cases[] = {
        {3, "\xCF\xD0\xC8", "3 \"\xD0\x9F\xD0\xA0\xD0\x98\""}, // ПРИ
        {8, "CQ DE RA", "8 \"CQ DE RA\""},
        {5, "AB", "5 \"AB\""}, // the library zero-fills after a zero byte
        {0, "", "0 \"\""},
        {2, "A\x03", "2 \"A\\x03\""},
        {16, "0123456789ABCDEF", "16 \"0123456789ABCDEF\""},
        {17, "0123456789ABCDEF", "17 (count out of range)"},
        {-1, "", "-1 (count out of range)"},
    };
    for (const Case& c : cases) {
        // Zero-initialised, so the bytes past those copied read as zero and the text stops there;
        // memcpy copies no terminator.
        TDecodData decod{};
        decod.Count = c.count;
        std::memcpy(decod.Data, c.bytes, std::strlen(c.bytes));
        EXPECT_EQ(describeNotification(EV_DECOD, reinterpret_cast<intptr_t>(&decod)), c.text)
            << c.count;
    }
}

TEST(NotificationText, SelfTestTextUpToItsZeroWithTheEndMarkShown) {
    // The library keeps 62 bytes and a NUL; without a NUL from the receiver the text
    // carries the frame's unread character and end mark.
    char text[plrm1::kSelfTestTextMax + 1] = {};
    // The buffer is zeroed and one byte longer than kSelfTestTextMax, so the text here ends after
    // two bytes.
    std::memcpy(text, "\xCE\xCA", 2); // ОК
    EXPECT_EQ(describeNotification(EV_SELF_TEST, reinterpret_cast<intptr_t>(text)),
              "\"\xD0\x9E\xD0\x9A\"");

    // Filling all kSelfTestTextMax bytes leaves only the final NUL, so every byte prints, with the
    // last one shown as an escape.
    std::memset(text, 'x', plrm1::kSelfTestTextMax);
    text[60] = '0';
    text[61] = '\x03';
    EXPECT_EQ(describeNotification(EV_SELF_TEST, reinterpret_cast<intptr_t>(text)),
              "\"" + std::string(60, 'x') + "0\\x03\"");
}

} // namespace
