#pragma once

#include "platform/ui/format_settings.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

// The class library's Format: "%" [-] [width] [.precision] type, with width
// and precision digits or "*" (taken from the arguments), and the types
//   d  decimal integer; the precision is the least number of digits ("%.2d"
//      of -5 is "-05"),
//   u  unsigned decimal integer,
//   x  upper-case hexadecimal, negative 32-bit values as their two's
//      complement (-1 is FFFFFFFF); the precision is the least number of digits,
//   f  fixed point, precision 2 by default,
//   n  fixed point with thousands separators, precision 2 by default,
//   e  scientific, precision (significant digits) 15 by default,
//   s  text, the precision being the most characters shown,
//   %  a percent sign.
// The width pads with blanks on the left (on the right after "-"); a leading
// 0 in it is part of the number, not a fill. An argument of the wrong kind, a
// missing one or a broken specifier throws FormatError.
namespace ui {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FormatArg {
public:
    enum class Kind { Integer, Float, Text };

    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)
        FormatArg(T value) // NOLINT: arguments convert implicitly, as in a call of Format
        : kind_(Kind::Integer), integer_(int64_t(value)), wide_(sizeof(T) > 4) {}
    FormatArg(double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(const QString& value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const char* utf8) : kind_(Kind::Text), text_(QString::fromUtf8(utf8)) {}
    FormatArg(const std::string& utf8) : kind_(Kind::Text), text_(QString::fromStdString(utf8)) {}

    Kind kind() const { return kind_; }
    int64_t integer() const { return integer_; }
    // Whether the integer came from a 64-bit type (its hexadecimal is then 64-bit).
    bool wide() const { return wide_; }
    double floating() const { return float_; }
    const QString& text() const { return text_; }

private:
    Kind kind_;
    int64_t integer_ = 0;
    bool wide_ = false;
    double float_ = 0;
    QString text_;
};

QString Format(const QString& pattern, std::initializer_list<FormatArg> args);
QString Format(const FormatSettings& settings, const QString& pattern,
               std::initializer_list<FormatArg> args);

} // namespace ui
