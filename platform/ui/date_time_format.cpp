/*
 * Formats a local time by walking a picture string one character at a time. Quoted text is copied
 * without its quotes, and a run of one letter (in any case) becomes a field. "/" and ":" become
 * the settings' separators, and any other character is copied as it is. The letters c and t, and d
 * repeated five or more times, write another picture from the settings one level deeper, up to
 * maxNesting. The writer remembers whether the last field was an hour, so that "m" right after it
 * reads as minutes. The double overloads convert the date-time value first, and the overloads
 * without settings use formatSettings().
 */
#include "platform/ui/date_time_format.h"

#include <chrono>

namespace ui {

namespace {

// Pictures that name other pictures nest no deeper than this.
constexpr int maxNesting = 3;

// c_encoding counts from Sunday as 0 to Saturday as 6, the index into shortDayNames and
// longDayNames.
int dayOfWeek(const platform::LocalTime& time) {
    using namespace std::chrono;
    const year_month_day date{year(time.year), month(time.month), day(time.day)};
    return int(weekday(sys_days(date)).c_encoding());
}

// rightJustified pads but never truncates: number(7, 2) is "07", and number(2024, 2) stays "2024".
QString number(int value, int digits) {
    return QString::number(value).rightJustified(digits, u'0');
}

class DateTimeWriter {
public:
    DateTimeWriter(const platform::LocalTime& time, const FormatSettings& settings)
        : time_(time), settings_(settings) {}

    void write(const QString& picture, int depth) {
        qsizetype at = 0;
        while (at < picture.size()) {
            const QChar c = picture[at];
            // An unclosed quote runs to the end of the picture: stop becomes picture.size() and at
            // then passes the end, ending the loop. Quoted "/" and ":" are not replaced by
            // separators.
            if (c == u'"' || c == u'\'') {
                const qsizetype end = picture.indexOf(c, at + 1);
                const qsizetype stop = end < 0 ? picture.size() : end;
                out_ += picture.mid(at + 1, stop - at - 1);
                at = stop + 1;
                continue;
            }
            // The run is counted case-insensitively, so "Mm" is one two-letter month field.
            const QChar letter = c.toLower();
            qsizetype count = 1;
            while (at + count < picture.size() && picture[at + count].toLower() == letter) {
                ++count;
            }
            // toLatin1 gives 0 for characters outside Latin-1, which falls to token's default and
            // is copied like any other unrecognised character.
            if (!token(letter.toLatin1(), int(count), depth)) {
                // Not a letter of the picture: stands as it is, one character at a time.
                count = 1;
                out_ += separator(c);
            }
            at += count;
        }
    }

    QString text() const { return out_; }

private:
    QChar separator(QChar c) const {
        if (c == u'/') {
            return settings_.dateSeparator;
        }
        if (c == u':') {
            return settings_.timeSeparator;
        }
        return c;
    }

    bool token(char letter, int count, int depth) {
        switch (letter) {
        case 'y':
            // Three or more y give the four-digit year, so "yyy" writes the same as "yyyy".
            out_ += count <= 2 ? number(time_.year % 100, 2) : number(time_.year, 4);
            break;
        case 'm':
            // afterHour_ survives separators and quoted text, because neither reaches token: in
            // "hh:mm" the ':' leaves it set and "mm" writes minutes. "mmm" after an hour is still
            // a month name.
            if (afterHour_ && count <= 2) {
                out_ += number(time_.minute, count);
            } else if (count <= 2) {
                out_ += number(time_.month, count);
            } else {
                const auto& names =
                    count == 3 ? settings_.shortMonthNames : settings_.longMonthNames;
                // The index is reduced modulo the list's size, so a month outside 1..12 still
                // picks a name from the list.
                out_ += names[size_t(time_.month - 1) % names.size()];
            }
            break;
        case 'd':
            day(count, depth);
            break;
        case 'h':
            // More than two h, n or s letters pad to two digits, like two.
            out_ += number(time_.hour, std::min(count, 2));
            break;
        case 'n':
            out_ += number(time_.minute, std::min(count, 2));
            break;
        case 's':
            out_ += number(time_.second, std::min(count, 2));
            break;
        case 'z':
            // Any count other than one gives three digits, so "zz" writes the same as "zzz".
            out_ += number(time_.milliseconds, count == 1 ? 1 : 3);
            break;
        case 'c':
            nested(settings_.shortDateFormat, depth);
            // The time part is added only when some part of it is non-zero, so a time of exactly
            // midnight shows the date alone.
            if (time_.hour != 0 || time_.minute != 0 || time_.second != 0 ||
                time_.milliseconds != 0) {
                out_ += u' ';
                nested(settings_.longTimeFormat, depth);
            }
            break;
        case 't':
            nested(count == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, depth);
            break;
        default:
            return false;
        }
        // Set after every recognised field, nested ones too: after c or t it is false, even if the
        // nested picture ended with an hour.
        afterHour_ = letter == 'h';
        return true;
    }

    // Six or more d letters fall to the default case and write the long date picture.
    void day(int count, int depth) {
        switch (count) {
        case 1:
        case 2:
            out_ += number(time_.day, count);
            break;
        case 3:
            out_ += settings_.shortDayNames[size_t(dayOfWeek(time_))];
            break;
        case 4:
            out_ += settings_.longDayNames[size_t(dayOfWeek(time_))];
            break;
        case 5:
            nested(settings_.shortDateFormat, depth);
            break;
        default:
            nested(settings_.longDateFormat, depth);
            break;
        }
    }

    // Top-level pictures run at depth 0, so references are expanded through depth 3 and a deeper
    // one writes nothing. A picture that names itself stops there instead of recursing without
    // end.
    void nested(const QString& picture, int depth) {
        if (depth < maxNesting) {
            write(picture, depth + 1);
        }
    }

    // Held by reference: the writer lives only inside one FormatDateTime call, while its caller's
    // time and settings are in scope.
    const platform::LocalTime& time_;
    const FormatSettings& settings_;
    QString out_;
    bool afterHour_ = false;
};

} // namespace

QString FormatDateTime(const QString& picture, const platform::LocalTime& time,
                       const FormatSettings& settings) {
    DateTimeWriter writer(time, settings);
    writer.write(picture, 0);
    return writer.text();
}

QString FormatDateTime(const QString& picture, const platform::LocalTime& time) {
    // Uses the shared settings returned by formatSettings(), so these overloads follow any change
    // made to them.
    return FormatDateTime(picture, time, *formatSettings());
}

QString FormatDateTime(const QString& picture, double dateTime, const FormatSettings& settings) {
    return FormatDateTime(picture, platform::fromDateTime(dateTime), settings);
}

QString FormatDateTime(const QString& picture, double dateTime) {
    return FormatDateTime(picture, dateTime, *formatSettings());
}

} // namespace ui
