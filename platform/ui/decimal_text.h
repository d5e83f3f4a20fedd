#pragma once

#include <QString>
#include <string>

// Floating-point values as decimal digits rounded the class library's way:
// from the value's shortest exact-enough decimal form (17 significant digits),
// half away from zero, so 0.125 at two places is 0.13 and 2.675 is 2.67.
namespace ui {

struct DecimalDigits {
    bool negative = false;
    // Significant digits without leading zeros; empty for zero.
    std::string digits;
    // The value is 0.digits * 10^exponent.
    int exponent = 0;
};

// Rounded to `decimals` places after the point.
DecimalDigits roundToPlaces(double value, int decimals);
// Rounded to `count` significant digits.
DecimalDigits roundToSignificant(double value, int count);

// "1234.50"-style text (digits grouped by `thousands` when it is not null);
// a value that rounds to zero has no sign.
QString fixedText(double value, int decimals, QChar decimalSeparator, QChar thousands);
// "-1.2345E+003"-style text: `count` significant digits, three exponent digits at least.
QString exponentText(double value, int count, QChar decimalSeparator);

} // namespace ui
