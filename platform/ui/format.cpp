/*
 * Formatter walks the pattern once, copying plain characters and expanding each "%" specifier into
 * text. Arguments are consumed strictly in order, and a "*" width or precision takes its argument
 * before the value does. Every mismatch (a missing argument, a wrong kind, an unknown type or a
 * pattern ending inside a specifier) throws FormatError through fail. The short Format overload
 * reads the process-wide settings.
 */
#include "platform/ui/format.h"

#include "platform/ui/decimal_text.h"

#include <span>

namespace ui {

namespace {

constexpr int defaultFloatPrecision = 2;
constexpr int defaultExponentPrecision = 15;
// Beyond this a float has no more digits to show.
constexpr int maxFloatPrecision = 18;

class Formatter {
public:
    Formatter(const FormatSettings& settings, const QString& pattern,
              std::span<const FormatArg> args)
        : settings_(settings), pattern_(pattern), args_(args) {}

    QString run() {
        QString out;
        while (at_ < pattern_.size()) {
            const QChar c = pattern_[at_++];
            if (c != u'%') {
                out += c;
            } else {
                out += specifier();
            }
        }
        return out;
    }

private:
    // The message quotes the whole pattern, not just the bad specifier.
    [[noreturn]] void fail() const {
        throw FormatError("Format '" + pattern_.toStdString() +
                          "' invalid or incompatible with argument");
    }

    QChar next() {
        // A pattern ending inside a specifier, such as a trailing "%", throws here.
        if (at_ >= pattern_.size()) {
            fail();
        }
        return pattern_[at_++];
    }

    const FormatArg& nextArg() {
        // Too few arguments throw. Extra ones are left unread without error.
        if (argIndex_ >= args_.size()) {
            fail();
        }
        return args_[argIndex_++];
    }

    // Digits or "*"; -1 when there is neither.
    int number(QChar& c) {
        if (c == u'*') {
            const FormatArg& arg = nextArg();
            if (arg.kind() != FormatArg::Kind::Integer) {
                fail();
            }
            c = next();
            // A negative "*" value gives 0, and anything above 2^20 (1048576) is capped there.
            return int(std::clamp<int64_t>(arg.integer(), 0, 1 << 20));
        }
        if (!c.isDigit()) {
            return -1;
        }
        int value = 0;
        while (c.isDigit()) {
            // Capping each step keeps long digit runs from overflowing int. On return, c holds the
            // first character after the digits.
            value = std::min(value * 10 + c.digitValue(), 1 << 20);
            c = next();
        }
        return value;
    }

    QString specifier() {
        QChar c = next();
        if (c == u'%') {
            return QStringLiteral("%");
        }
        // "-" is recognised only directly after "%".
        const bool leftAlign = c == u'-';
        if (leftAlign) {
            c = next();
        }
        const int width = number(c);
        int precision = -1;
        if (c == u'.') {
            c = next();
            // A "." with no digits gives precision 0, so "%.f" shows no decimals.
            precision = std::max(0, number(c));
        }
        // The type is lower-cased, so "%D" works like "%d".
        const QString text = converted(c.toLower().toLatin1(), precision);
        // Width only pads and never cuts: "%5d" of 42 gives "   42", and "%-5d" gives "42   ".
        if (width <= text.size()) {
            return text;
        }
        return leftAlign ? text.leftJustified(width, u' ') : text.rightJustified(width, u' ');
    }

    QString converted(char type, int precision) {
        const FormatArg& arg = nextArg();
        switch (type) {
        case 'd':
        case 'u':
        case 'x':
            return integerText(arg, type, precision);
        case 'f':
        case 'n':
        case 'e':
            return floatText(arg, type, precision);
        case 's':
            if (arg.kind() != FormatArg::Kind::Text) {
                fail();
            }
            return precision >= 0 ? arg.text().left(precision) : arg.text();
        default:
            fail();
        }
    }

    QString integerText(const FormatArg& arg, char type, int precision) {
        if (arg.kind() != FormatArg::Kind::Integer) {
            fail();
        }
        const int64_t value = arg.integer();
        QString digits;
        bool negative = false;
        if (type == 'd') {
            negative = value < 0;
            // Negating in unsigned arithmetic keeps the lowest int64 value exact.
            digits = QString::number(negative ? -uint64_t(value) : uint64_t(value));
        } else {
            // A 32-bit argument is taken as its 32 bits.
            const uint64_t bits = arg.wide() ? uint64_t(value) : uint64_t(uint32_t(value));
            digits = type == 'u' ? QString::number(bits) : QString::number(bits, 16).toUpper();
        }
        // Zeros go before the sign is added, so "%.3d" of -5 gives "-005".
        if (precision > digits.size()) {
            digits = digits.rightJustified(precision, u'0');
        }
        return negative ? u'-' + digits : digits;
    }

    QString floatText(const FormatArg& arg, char type, int precision) {
        if (arg.kind() != FormatArg::Kind::Float) {
            fail();
        }
        if (type == 'e') {
            // A precision below 1, ".0" included, falls back to 15 significant digits.
            const int digits = precision < 1 ? defaultExponentPrecision : precision;
            return exponentText(arg.floating(), std::min(digits, maxFloatPrecision),
                                settings_.decimalSeparator);
        }
        const int decimals =
            std::min(precision < 0 ? defaultFloatPrecision : precision, maxFloatPrecision);
        // Only 'n' passes a thousands separator; 'f' passes an empty QChar.
        return fixedText(arg.floating(), decimals, settings_.decimalSeparator,
                         type == 'n' ? settings_.thousandSeparator : QChar());
    }

    // References to the caller's settings and pattern, so a Formatter must not outlive the Format
    // call that builds it.
    const FormatSettings& settings_;
    const QString& pattern_;
    std::span<const FormatArg> args_;
    qsizetype at_ = 0;
    size_t argIndex_ = 0;
};

} // namespace

QString Format(const FormatSettings& settings, const QString& pattern,
               std::initializer_list<FormatArg> args) {
    return Formatter(settings, pattern, std::span(args.begin(), args.size())).run();
}

QString Format(const QString& pattern, std::initializer_list<FormatArg> args) {
    // The shared_ptr temporary holds the settings until the call returns, even if
    // setFormatSettings runs meanwhile.
    return Format(*formatSettings(), pattern, args);
}

} // namespace ui
