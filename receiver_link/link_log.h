#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/clock.h"

// The library's log "PellorLog.log": 8-bit text in code page 1251 with line-feed
// ends, a dated header line per load, then one entry per event behind the time of
// day and milliseconds. Entries come from four threads and each reaches the file
// whole; a log that cannot be opened, or is closed, makes every write do nothing.
namespace usbpellor {

enum class LogText {
    InitUsb,              // "Инициализация USB\n"
    IoThreadNotCreated,   // "Ошибка создания потока hThUSB\n"
    WatcherNotCreated,    // "Ошибка создания потока hThOpCl\n"
    ThreadClosed,         // "закрытие потока\n"
    IoThreadNeverStarted, // "Ошибка закрытия потока hThOpCl\n"
    WatcherEnds,     // "Поток слежения за приемниками закрыть\n"
    DeviceConnected, // "Устройство %d успешно подключено\n"
    NotWanted,       // "Такой приемник нельзя включать\n"
    SwitchedOn,      // "Включен успешно %d\n"
    AlreadyOn,       // "Уже включен %d канал\n"
    SwitchedOff,     // "Выключен %d канал\n"
    NotResponding,   // "Приемник не отвечает -- сброс\n"
    WatchdogFired,   // "Приемник %d не отвечает -- сброс. Таймер.\n"
    DeviceNotOpen,   // " Устройство %d не подключено\n"
    FrameRefused, // "0шибка в формате команды\n" (the first character is the digit zero)
};

// The text of an entry, UTF-8, with the receiver index in place of %d.
std::string logText(LogText text, int receiver = 0);

// "---- 2026 12 13 at 07:30 ----\n"
std::string logHeader(const platform::LocalTime& time);
// "07:30:05.7 " followed by the text: milliseconds without leading zeros.
std::string logEntry(const platform::LocalTime& time, std::string_view text);

class LinkLog {
public:
    ~LinkLog();

    // Opens the file for appending (creating it when missing) and writes the header
    // with the core clock's local time.
    void open(const std::filesystem::path& path);
    void write(LogText text, int receiver = 0);
    // Later writes do nothing.
    void close();

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

} // namespace usbpellor
