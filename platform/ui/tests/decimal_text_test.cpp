/*
 * Checks that roundToSignificant at 17 digits gives the same sign, digits and exponent as C's
 * printf. It runs chosen edge values first, then random finite doubles.
 */
#include "platform/ui/decimal_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ui {
namespace {

// The 17 significant digits as C's printf writes them, trailing zeros dropped.
DecimalDigits printfDigits(double value) {
    DecimalDigits expected;
    expected.negative = std::signbit(value);
    char text[40];
    // %.16e writes one digit, a point and 16 more digits, so skipping the point at text[1] yields
    // the 17 significant digits.
    std::snprintf(text, sizeof text, "%.16e", std::fabs(value));
    expected.digits.assign(1, text[0]);
    expected.digits.append(text + 2, 16);
    // The exponent is raised by one so that the digits read as 0.d1d2… times ten to it: 0.1 prints
    // with e-01 and gets exponent 0.
    expected.exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
    while (!expected.digits.empty() && expected.digits.back() == '0') {
        expected.digits.pop_back();
    }
    return expected;
}

// Every rounding starts from these digits: a readout's text depends on each of them.
TEST(DecimalDigitsOfAValue, AreThoseOfPrintfAcrossTheRange) {
    std::vector<double> values{0.1,
                               -2.675,
                               123456.789,
                               1e22,
                               9.999999999999999e22,
                               5e-324,
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               -1e-300};
    // A fixed seed makes every run use the same values. Raw 64-bit patterns reach subnormals and
    // extremes, and NaN, infinities and zero are skipped.
    std::mt19937_64 bits(25);
    while (values.size() < 20000) {
        const double value = std::bit_cast<double>(bits());
        if (std::isfinite(value) && value != 0) {
            values.push_back(value);
        }
    }
    for (const double value : values) {
        const DecimalDigits actual = roundToSignificant(value, 17);
        const DecimalDigits expected = printfDigits(value);
        ASSERT_EQ(actual.negative, expected.negative) << value;
        ASSERT_EQ(actual.digits, expected.digits) << value;
        ASSERT_EQ(actual.exponent, expected.exponent) << value;
    }
}

} // namespace
} // namespace ui
