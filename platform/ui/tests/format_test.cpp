/*
 * Checks the printf-like Format and the picture-driven FormatDateTime against fixed expected
 * strings, one table row at a time. Format rows go through formatted(), which spreads the argument
 * vector into Format's list, and date rows pass default FormatSettings explicitly. Default
 * settings give a decimal comma, a no-break-space thousands separator and '.' between date parts,
 * as the expected texts show. Two plain tests swap the global settings, check the overloads that
 * read them, and then put the saved settings back so later tests see the defaults.
 */
#include "platform/ui/date_time_format.h"
#include "platform/ui/format.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace ui {
namespace {

// No-break space, the thousands separator that default settings put into %n output, built from its
// code point so the expected strings show where it goes.
const QString nbsp(QChar(0x00A0));

// The error suite leaves expected empty because only the throw is checked there.
struct FormatCase {
    const char* pattern;
    std::vector<FormatArg> args;
    QString expected;
};

// Rows carry at most three arguments; the default branch passes exactly three, so a longer row
// would lose its extra ones.
QString formatted(const FormatSettings& settings, const FormatCase& c) {
    // Format takes its arguments as a list, as a call in the program does.
    switch (c.args.size()) {
    case 0:
        return Format(settings, c.pattern, {});
    case 1:
        return Format(settings, c.pattern, {c.args[0]});
    case 2:
        return Format(settings, c.pattern, {c.args[0], c.args[1]});
    default:
        return Format(settings, c.pattern, {c.args[0], c.args[1], c.args[2]});
    }
}

class FormatOnARussianSystem : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatOnARussianSystem, GivesTheClassLibrarysText) {
    EXPECT_EQ(formatted(FormatSettings{}, GetParam()), GetParam().expected) << GetParam().pattern;
}

// %.2f of 0.125 is exact in binary, so half away from zero gives 0,13, while %.1f of 99.96 carries
// into a new digit and gives 100,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatOnARussianSystem,
    ::testing::Values(
        // Integers: the precision is the least number of digits, the sign apart.
        FormatCase{"%d", {42}, "42"}, FormatCase{"%.2d", {-5}, "-05"},
        FormatCase{" %.2d", {7}, " 07"}, FormatCase{"%.2d", {100}, "100"},
        FormatCase{"%6d Гц", {-123}, "  -123 Гц"}, FormatCase{"%-6d|", {123}, "123   |"},
        FormatCase{"%03d", {5}, "  5"}, // the 0 is part of the width, not a fill
        FormatCase{"%.5dкГц.dcd", {7000}, "07000кГц.dcd"},
        FormatCase{"%d", {std::numeric_limits<int32_t>::min()}, "-2147483648"},
        FormatCase{"%d", {int64_t(1) << 40}, "1099511627776"}, FormatCase{"%u", {-1}, "4294967295"},
        FormatCase{"Error = %x", {-1}, "Error = FFFFFFFF"}, FormatCase{"%x", {255}, "FF"},
        FormatCase{"%.4x", {255}, "00FF"}, FormatCase{"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
        FormatCase{"%*d", {5, 42}, "   42"}, FormatCase{"%D", {3}, "3"},
        // Text.
        FormatCase{"%s", {"Уср."}, "Уср."}, FormatCase{"%.3s", {"abcdef"}, "abc"},
        FormatCase{"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"}, FormatCase{"100%%", {}, "100%"},
        // Floats: rounded half away from zero, in the locale's separators.
        FormatCase{"%f", {1.5}, "1,50"}, FormatCase{"%.1f %%", {12.3}, "12,3 %"},
        FormatCase{"%.1f", {12.25}, "12,3"}, FormatCase{"%.2f", {0.125}, "0,13"},
        FormatCase{"%.2f", {2.675}, "2,67"}, // 2.675 is 2.67499999... in binary
        FormatCase{"%.0f", {0.5}, "1"}, FormatCase{"%.0f", {-2.5}, "-3"},
        FormatCase{"%.2f", {-0.001}, "0,00"}, FormatCase{"%5.1f дБ", {-3.14159}, " -3,1 дБ"},
        FormatCase{"%.1f", {99.96}, "100,0"}, FormatCase{"%.*f", {3, 1.0}, "1,000"},
        // With thousands separators (a no-break space here).
        FormatCase{"%n", {1234567.891}, "1" + nbsp + "234" + nbsp + "567,89"},
        FormatCase{"%.3n", {5000.5}, "5" + nbsp + "000,500"},
        FormatCase{"%.0n", {1234567.0}, "1" + nbsp + "234" + nbsp + "567"},
        FormatCase{"%.1n", {999.96}, "1" + nbsp + "000,0"},
        FormatCase{"%n", {-1234.5}, "-1" + nbsp + "234,50"}, FormatCase{"%.3n", {0.5}, "0,500"},
        FormatCase{"%.3n", {123.0}, "123,000"}, FormatCase{"%e", {1234.5}, "1,23450000000000E+003"},
        FormatCase{"%.3e", {-0.000123456}, "-1,23E-004"}, FormatCase{"%.2e", {0.0}, "0,0E+000"},
        // The name a picture capture proposes.
        FormatCase{"%s%s_%.1fкГц.bmp",
                   {"d:\\", "2026-12-13_08ч09м07с", 5000000 / 1000.0},
                   "d:\\2026-12-13_08ч09м07с_5000,0кГц.bmp"}));

class FormatErrors : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatErrors, ThrowForAWrongOrMissingArgument) {
    // Rows give a double for %d, an int for %f or %s, text for %d, too few arguments, a bare % or
    // %.2, an unknown letter, or a double as the * width.
    EXPECT_THROW(formatted(FormatSettings{}, GetParam()), FormatError) << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatErrors,
                         ::testing::Values(FormatCase{"%d", {1.5}, ""}, FormatCase{"%f", {5}, ""},
                                           FormatCase{"%s", {5}, ""}, FormatCase{"%d", {"5"}, ""},
                                           FormatCase{"%d %d", {1}, ""}, FormatCase{"%", {1}, ""},
                                           FormatCase{"%k", {1}, ""}, FormatCase{"%.2", {1}, ""},
                                           FormatCase{"%*d", {1.0, 1}, ""}));

TEST(Format, FollowsTheSettingsInForce) {
    // EXPECT_EQ does not stop the test, so the restore below runs even when a check fails.
    const auto previous = formatSettings();
    FormatSettings english;
    english.decimalSeparator = u'.';
    english.thousandSeparator = u',';
    setFormatSettings(english);
    // The overload without settings reads the global ones: %.2n of 1234.5 gives 1,234.50, and %.1f
    // of 0.25 rounds away from zero to 0.3.
    EXPECT_EQ(Format("%.2n|%.1f", {1234.5, 0.25}), "1,234.50|0.3");
    setFormatSettings(*previous);
    EXPECT_EQ(Format("%.1f", {0.25}), "0,3");
}

// The expected texts read these fields as year 2026, month 12, day 13, 08:09:07 and 42
// milliseconds; the third field is 0 in every row.
const platform::LocalTime capture{2026, 12, 0, 13, 8, 9, 7, 42};

struct PictureCase {
    const char* picture;
    platform::LocalTime time;
    QString expected;
};

class DateTimePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DateTimePictures, GiveTheClassLibrarysText) {
    EXPECT_EQ(FormatDateTime(GetParam().picture, GetParam().time, FormatSettings{}),
              GetParam().expected)
        << GetParam().picture;
}

// Quoted text is copied as is and an unclosed quote runs to the end; '/' and ':' become the date
// and time separators, so yy/m/d gives 26.12.13; yyy pads 305 to 0305; c leaves out a midnight
// time.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimePictures,
    ::testing::Values(
        PictureCase{R"(yyyy"-"mm"-"dd"_"hh"ч"nn"м"ss"с")", capture, "2026-12-13_08ч09м07с"},
        PictureCase{R"(yyyy"_"mm"_"dd"_"hh"ч"nn"м"ss"с")",
                    {2026, 3, 0, 5, 14, 7, 9, 0},
                    "2026_03_05_14ч07м09с"},
        PictureCase{"hh:nn:ss:zzz   ", {2026, 1, 0, 1, 7, 30, 5, 42}, "07:30:05:042   "},
        PictureCase{"yy/m/d h:n:s z", capture, "26.12.13 8:9:7 42"},
        PictureCase{"YYYY-MM-DD HH:NN", capture, "2026-12-13 08:09"},
        PictureCase{"yyy", {305, 1, 0, 1, 0, 0, 0, 0}, "0305"},
        PictureCase{"hh:mm m", capture, "08:09 12"}, // minutes straight after the hour
        PictureCase{"ddd dddd, mmm mmmm", capture, "Вс воскресенье, дек Декабрь"},
        PictureCase{"ddddd", capture, "13.12.2026"},
        PictureCase{"'Дата : 'dddddd  hh:nn:ss:zzz", capture,
                    "Дата : 13 Декабрь 2026 г.  08:09:07:042"},
        PictureCase{"c", capture, "13.12.2026 8:09:07"},
        PictureCase{"c", {2026, 12, 0, 13, 0, 0, 0, 0}, "13.12.2026"},
        PictureCase{"t|tt", capture, "8:09|8:09:07"},
        PictureCase{"\"unclosed", capture, "unclosed"}, PictureCase{"x = ab", capture, "x = ab"}));

// This overload takes the library's own date-time value and the global settings, so '/' stays '/'
// and ':' becomes '-'.
TEST(DateTimePictures, ReadTheClassLibrarysDateTimeValueAndTheSettingsInForce) {
    const auto previous = formatSettings();
    FormatSettings settings;
    settings.dateSeparator = u'/';
    settings.timeSeparator = u'-';
    setFormatSettings(settings);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", platform::toDateTime(capture)),
              "13/12/2026 08-09");
    setFormatSettings(*previous);
    // Restoring brings back '.' as the date separator, so dd/mm gives 13.12.
    EXPECT_EQ(FormatDateTime("dd/mm", capture), "13.12");
}

} // namespace
} // namespace ui
