#include "receiver_link/link_log.h"

#include <array>
#include <cstdio>

#include "platform/core/cp1251.h"

namespace usbpellor {

namespace {

// The 15 texts in LogText order, UTF-8 here and code page 1251 in
// the file; %d stands for the receiver index.
constexpr std::array<std::string_view, 15> kTexts{
    "Инициализация USB\n",
    "Ошибка создания потока hThUSB\n",
    "Ошибка создания потока hThOpCl\n",
    "закрытие потока\n",
    "Ошибка закрытия потока hThOpCl\n",
    "Поток слежения за приемниками закрыть\n",
    "Устройство %d успешно подключено\n",
    "Такой приемник нельзя включать\n",
    "Включен успешно %d\n",
    "Уже включен %d канал\n",
    "Выключен %d канал\n",
    "Приемник не отвечает -- сброс\n",
    "Приемник %d не отвечает -- сброс. Таймер.\n",
    // Starts with a blank: the entry has two blanks after its time stamp.
    " Устройство %d не подключено\n",
    // The first character is the digit zero.
    "0шибка в формате команды\n",
};
static_assert(static_cast<size_t>(LogText::FrameRefused) + 1 == kTexts.size());

} // namespace

std::string logText(LogText text, int receiver) {
    const std::string_view format = kTexts.at(static_cast<size_t>(text));
    std::string result(format);
    if (const size_t at = result.find("%d"); at != std::string::npos) {
        result.replace(at, 2, std::to_string(receiver));
    }
    return result;
}

std::string logHeader(const platform::LocalTime& time) {
    char line[64];
    const int length = std::snprintf(
        line, sizeof line, "---- %4.4d %2.2d %2.2d at %2.2d:%2.2d ----\n", int{time.year},
        int{time.month}, int{time.day}, int{time.hour}, int{time.minute});
    return std::string(line, static_cast<size_t>(length));
}

std::string logEntry(const platform::LocalTime& time, std::string_view text) {
    char stamp[32];
    const int length = std::snprintf(stamp, sizeof stamp, "%2.2d:%2.2d:%2.2d.%d ", int{time.hour},
                                     int{time.minute}, int{time.second}, int{time.milliseconds});
    std::string entry(stamp, static_cast<size_t>(length));
    entry += text;
    return entry;
}

LinkLog::~LinkLog() {
    close();
}

void LinkLog::open(const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    // Append, creating the file when it is missing; not inherited by child processes.
    file_ = std::fopen(path.c_str(), "abe");
    if (file_ == nullptr) {
        return; // every later write does nothing
    }
    const std::string header = logHeader(platform::localTime());
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fflush(file_);
}

void LinkLog::write(LogText text, int receiver) {
    // Encoded before the lock; the time is taken under it, so that the stamps in
    // the file never go back.
    const std::string body = platform::utf8ToCp1251Lossy(logText(text, receiver));
    const std::lock_guard lock(mutex_);
    if (file_ == nullptr) {
        return;
    }
    // One buffer, one write: an entry never mixes with another thread's. An entry
    // is far shorter than the stream's buffer, so the flush is one system call.
    const std::string entry = logEntry(platform::localTime(), body);
    std::fwrite(entry.data(), 1, entry.size(), file_);
    std::fflush(file_);
}

void LinkLog::close() {
    const std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace usbpellor
