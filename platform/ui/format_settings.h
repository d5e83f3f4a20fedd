#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <memory>

// The locale's separators and date pictures that the class library's number
// and date-time formats read. The post ran on Russian systems, so those are
// the defaults; tests and other posts install their own.
namespace ui {

struct FormatSettings {
    QChar decimalSeparator = u',';
    // A no-break space, so that a long number never breaks across lines.
    QChar thousandSeparator = QChar(0x00A0);
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("d mmmm yyyy \"г.\"");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    // January first; the names as the locale lists them, in the nominative.
    std::array<QString, 12> shortMonthNames = {"янв", "фев", "мар", "апр", "май", "июн",
                                               "июл", "авг", "сен", "окт", "ноя", "дек"};
    std::array<QString, 12> longMonthNames = {"Январь",   "Февраль", "Март",   "Апрель",
                                              "Май",      "Июнь",    "Июль",   "Август",
                                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    // Sunday first.
    std::array<QString, 7> shortDayNames = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    std::array<QString, 7> longDayNames = {"воскресенье", "понедельник", "вторник", "среда",
                                           "четверг",     "пятница",     "суббота"};
};

// The settings in force for the whole process; safe to read from any thread.
std::shared_ptr<const FormatSettings> formatSettings();
void setFormatSettings(const FormatSettings& settings);

} // namespace ui
