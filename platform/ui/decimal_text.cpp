/*
 * Turns a double into significant decimal digits and a power of ten, rounds them half away from
 * zero, and lays them out as fixed-point or exponent text. exactDecimal prints the value to 17
 * significant digits with std::to_chars, so the result does not depend on the locale. roundDigits
 * cuts the digits to a count and carries. fixedText and exponentText then read digit positions
 * through digitAt, which gives '0' outside the stored digits.
 */
#include "platform/ui/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

constexpr int exactDigits = 17;

DecimalDigits exactDecimal(double value) {
    DecimalDigits result;
    // signbit also sees -0.0, but zero returns with empty digits, so the text writers print no
    // sign for it.
    result.negative = std::signbit(value);
    if (value == 0) {
        return result;
    }
    // The digits printf's "%.16e" gives, without its locale and format parsing: readouts
    // format numbers for every block.
    char text[32] = {};
    // Precision 16 after the point gives 17 digits. The longest text, "d." plus 16 digits plus
    // "e-308", is 23 characters and fits the buffer.
    std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific,
                  exactDigits - 1);
    // text is "d.dddddddddddddddde[+-]x"
    result.digits += text[0];
    result.digits.append(text + 2, exactDigits - 1);
    // text + 19 is the exponent's sign after the 'e'. For 123.0 the text is
    // "1.2300000000000000e+02": digits "12300000000000000", exponent 2 + 1 = 3, since the value is
    // 0.123 * 10^3.
    result.exponent = std::atoi(text + exactDigits + 2) + 1;
    return result;
}

// Keeps `keep` leading digits, rounding half away from zero.
DecimalDigits roundDigits(DecimalDigits number, int keep) {
    // A negative keep means the rounding place lies before the first digit, so the value rounds to
    // zero: 0.0006 at two places has exponent -3 and keep -1.
    if (keep < 0) {
        number.digits.clear();
    } else if (size_t(keep) < number.digits.size()) {
        // Only the first dropped digit decides. The sign is kept apart, so rounding up moves away
        // from zero for negative values too.
        const bool up = number.digits[size_t(keep)] >= '5';
        number.digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && number.digits[size_t(i)] == '9') {
                number.digits[size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++number.digits[size_t(i)];
            } else {
                // All kept digits were nines: 9.996 at two places keeps "999", carries to "000"
                // and becomes "1000" with exponent 2, which is 10.00. With keep 0, 0.006 becomes
                // "1" with exponent -1, which is 0.01.
                number.digits.insert(number.digits.begin(), '1');
                ++number.exponent;
            }
        }
    }
    while (!number.digits.empty() && number.digits.back() == '0') {
        number.digits.pop_back();
    }
    // Empty digits mean zero, and the exponent is reset to 0 so that every zero has the same form.
    if (number.digits.empty()) {
        number.exponent = 0;
    }
    return number;
}

char digitAt(const DecimalDigits& number, int index) {
    return index >= 0 && size_t(index) < number.digits.size() ? number.digits[size_t(index)] : '0';
}

} // namespace

DecimalDigits roundToPlaces(double value, int decimals) {
    const DecimalDigits exact = exactDecimal(value);
    // Zero has no exponent to count places from, so it is returned unrounded.
    if (exact.digits.empty()) {
        return exact;
    }
    return roundDigits(exact, exact.exponent + decimals);
}

DecimalDigits roundToSignificant(double value, int count) {
    return roundDigits(exactDecimal(value), count);
}

QString fixedText(double value, int decimals, QChar decimalSeparator, QChar thousands) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    const DecimalDigits number = roundToPlaces(value, decimals);
    QString text;
    if (number.negative && !number.digits.empty()) {
        text += u'-';
    }
    // There is at least one integer digit. For a value below 1 the exponent is 0 or less, so the
    // integer-digit index is negative and digitAt writes "0".
    const int integerDigits = std::max(1, number.exponent);
    for (int i = 0; i < integerDigits; ++i) {
        // A separator goes before each digit that leaves a multiple of three digits after it:
        // 1234567 becomes 1,234,567.
        if (!thousands.isNull() && i > 0 && (integerDigits - i) % 3 == 0) {
            text += thousands;
        }
        text += QChar(digitAt(number, number.exponent - integerDigits + i));
    }
    if (decimals > 0) {
        text += decimalSeparator;
        for (int i = 0; i < decimals; ++i) {
            // Fraction digits start at index exponent: 0.125 rounds to digits "13" with exponent 0
            // and prints "0.13".
            text += QChar(digitAt(number, number.exponent + i));
        }
    }
    return text;
}

QString exponentText(double value, int count, QChar decimalSeparator) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    const DecimalDigits number = roundToSignificant(value, count);
    QString text;
    if (number.negative && !number.digits.empty()) {
        text += u'-';
    }
    text += QChar(digitAt(number, 0));
    if (count > 1) {
        text += decimalSeparator;
        for (int i = 1; i < count; ++i) {
            text += QChar(digitAt(number, i));
        }
    }
    // One digit stands before the point, so the printed exponent is one less than the stored one.
    // Zero prints E+000.
    const int exponent = number.digits.empty() ? 0 : number.exponent - 1;
    text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    text += QString::number(std::abs(exponent)).rightJustified(3, u'0');
    return text;
}

} // namespace ui
