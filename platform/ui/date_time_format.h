#pragma once

#include "platform/core/clock.h"
#include "platform/ui/format_settings.h"

#include <QString>

// The class library's FormatDateTime. Letters of the picture, in either case:
//   yy, yyyy      year in two or four digits
//   m, mm         month number (minutes when straight after an hour)
//   mmm, mmmm     short and long month name
//   d, dd         day of the month
//   ddd, dddd     short and long day name
//   ddddd, dddddd the short and long date pictures of the settings
//   h, hh         hour of a 24-hour clock
//   n, nn         minutes
//   s, ss         seconds
//   z, zzz        milliseconds
//   c             short date, then the long time unless it is midnight
//   t, tt         the short and long time pictures of the settings
// A single letter has no leading zero, two have one. "/" and ":" are the
// settings' date and time separators; text in double or single quotes and
// every other character stand as they are.
namespace ui {

QString FormatDateTime(const QString& picture, const platform::LocalTime& time);
QString FormatDateTime(const QString& picture, const platform::LocalTime& time,
                       const FormatSettings& settings);
// The class library's date-time value: days since 1899-12-30 and the fraction.
QString FormatDateTime(const QString& picture, double dateTime);
QString FormatDateTime(const QString& picture, double dateTime, const FormatSettings& settings);

} // namespace ui
