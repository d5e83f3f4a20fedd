/*
 * Checks what the link log writes: one header line for each open, entries stamped with hh:mm:ss
 * and unpadded milliseconds, and every log text as exact code page 1251 bytes. Those bytes are
 * compared with a table built by hand from the code page chart. ClockAt installs a fake local time
 * so that headers and stamps are predictable, and a test can move that time between writes. lines,
 * follows and isStamp split the file back into entries and match stamps digit by digit. Other
 * tests cover appending to an existing file, silence after close or a failed open, and whole
 * entries when many threads write at once.
 */
#include "receiver_link/link_log.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/testing/scratch_folder.h"

namespace usbpellor {
namespace {

using platform::testing::readBytes;
using platform::testing::ScratchFolder;
using platform::testing::writeBytes;

using platform::FakeClock;
using platform::LocalTime;

// Second and millisecond default to 0, so a header test needs only the date and the hour and
// minute.
LocalTime at(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
             uint16_t second = 0, uint16_t ms = 0) {
    LocalTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.milliseconds = ms;
    return time;
}

// Installs a fake clock for one test and puts the system clock back afterwards.
class ClockAt {
public:
    explicit ClockAt(const LocalTime& time) : fake_(time) { platform::setClock(&fake_); }
    ~ClockAt() { platform::setClock(nullptr); }
    // Lets a test set or move the time after the log is open, as StampsFollowTheClock and
    // ASecondLoadAppendsASecondHeader do.
    FakeClock& fake() { return fake_; }

private:
    FakeClock fake_;
};

// Each initializer value becomes exactly one char of the string, with no encoding step in between.
std::string bytes(std::initializer_list<uint8_t> list) {
    return std::string(list.begin(), list.end());
}

// The 15 texts as code page 1251 bytes, with receiver 7 in place of %d, from the
// code page's chart and not from the product's codec.
const std::array<std::string, 15> kCp1251Texts{
    // Инициализация USB
    bytes({0xC8, 0xED, 0xE8, 0xF6, 0xE8, 0xE0, 0xEB, 0xE8, 0xE7, 0xE0, 0xF6, 0xE8, 0xFF, 0x20, 0x55,
           0x53, 0x42, 0x0A}),
    // Ошибка создания потока hThUSB
    bytes({0xCE, 0xF8, 0xE8, 0xE1, 0xEA, 0xE0, 0x20, 0xF1, 0xEE, 0xE7,
           0xE4, 0xE0, 0xED, 0xE8, 0xFF, 0x20, 0xEF, 0xEE, 0xF2, 0xEE,
           0xEA, 0xE0, 0x20, 0x68, 0x54, 0x68, 0x55, 0x53, 0x42, 0x0A}),
    // Ошибка создания потока hThOpCl
    bytes({0xCE, 0xF8, 0xE8, 0xE1, 0xEA, 0xE0, 0x20, 0xF1, 0xEE, 0xE7, 0xE4,
           0xE0, 0xED, 0xE8, 0xFF, 0x20, 0xEF, 0xEE, 0xF2, 0xEE, 0xEA, 0xE0,
           0x20, 0x68, 0x54, 0x68, 0x4F, 0x70, 0x43, 0x6C, 0x0A}),
    // закрытие потока
    bytes({0xE7, 0xE0, 0xEA, 0xF0, 0xFB, 0xF2, 0xE8, 0xE5, 0x20, 0xEF, 0xEE, 0xF2, 0xEE, 0xEA, 0xE0,
           0x0A}),
    // Ошибка закрытия потока hThOpCl
    bytes({0xCE, 0xF8, 0xE8, 0xE1, 0xEA, 0xE0, 0x20, 0xE7, 0xE0, 0xEA, 0xF0,
           0xFB, 0xF2, 0xE8, 0xFF, 0x20, 0xEF, 0xEE, 0xF2, 0xEE, 0xEA, 0xE0,
           0x20, 0x68, 0x54, 0x68, 0x4F, 0x70, 0x43, 0x6C, 0x0A}),
    // Поток слежения за приемниками закрыть
    bytes({0xCF, 0xEE, 0xF2, 0xEE, 0xEA, 0x20, 0xF1, 0xEB, 0xE5, 0xE6, 0xE5, 0xED, 0xE8,
           0xFF, 0x20, 0xE7, 0xE0, 0x20, 0xEF, 0xF0, 0xE8, 0xE5, 0xEC, 0xED, 0xE8, 0xEA,
           0xE0, 0xEC, 0xE8, 0x20, 0xE7, 0xE0, 0xEA, 0xF0, 0xFB, 0xF2, 0xFC, 0x0A}),
    // Устройство 7 успешно подключено
    bytes({0xD3, 0xF1, 0xF2, 0xF0, 0xEE, 0xE9, 0xF1, 0xF2, 0xE2, 0xEE, 0x20,
           0x37, 0x20, 0xF3, 0xF1, 0xEF, 0xE5, 0xF8, 0xED, 0xEE, 0x20, 0xEF,
           0xEE, 0xE4, 0xEA, 0xEB, 0xFE, 0xF7, 0xE5, 0xED, 0xEE, 0x0A}),
    // Такой приемник нельзя включать
    bytes({0xD2, 0xE0, 0xEA, 0xEE, 0xE9, 0x20, 0xEF, 0xF0, 0xE8, 0xE5, 0xEC,
           0xED, 0xE8, 0xEA, 0x20, 0xED, 0xE5, 0xEB, 0xFC, 0xE7, 0xFF, 0x20,
           0xE2, 0xEA, 0xEB, 0xFE, 0xF7, 0xE0, 0xF2, 0xFC, 0x0A}),
    // Включен успешно 7
    bytes({0xC2, 0xEA, 0xEB, 0xFE, 0xF7, 0xE5, 0xED, 0x20, 0xF3, 0xF1, 0xEF, 0xE5, 0xF8, 0xED, 0xEE,
           0x20, 0x37, 0x0A}),
    // Уже включен 7 канал
    bytes({0xD3, 0xE6, 0xE5, 0x20, 0xE2, 0xEA, 0xEB, 0xFE, 0xF7, 0xE5,
           0xED, 0x20, 0x37, 0x20, 0xEA, 0xE0, 0xED, 0xE0, 0xEB, 0x0A}),
    // Выключен 7 канал
    bytes({0xC2, 0xFB, 0xEA, 0xEB, 0xFE, 0xF7, 0xE5, 0xED, 0x20, 0x37, 0x20, 0xEA, 0xE0, 0xED, 0xE0,
           0xEB, 0x0A}),
    // Приемник не отвечает -- сброс
    bytes({0xCF, 0xF0, 0xE8, 0xE5, 0xEC, 0xED, 0xE8, 0xEA, 0x20, 0xED,
           0xE5, 0x20, 0xEE, 0xF2, 0xE2, 0xE5, 0xF7, 0xE0, 0xE5, 0xF2,
           0x20, 0x2D, 0x2D, 0x20, 0xF1, 0xE1, 0xF0, 0xEE, 0xF1, 0x0A}),
    // Приемник 7 не отвечает -- сброс. Таймер.
    bytes({0xCF, 0xF0, 0xE8, 0xE5, 0xEC, 0xED, 0xE8, 0xEA, 0x20, 0x37, 0x20, 0xED, 0xE5, 0x20,
           0xEE, 0xF2, 0xE2, 0xE5, 0xF7, 0xE0, 0xE5, 0xF2, 0x20, 0x2D, 0x2D, 0x20, 0xF1, 0xE1,
           0xF0, 0xEE, 0xF1, 0x2E, 0x20, 0xD2, 0xE0, 0xE9, 0xEC, 0xE5, 0xF0, 0x2E, 0x0A}),
    // " Устройство 7 не подключено": a leading blank
    bytes({0x20, 0xD3, 0xF1, 0xF2, 0xF0, 0xEE, 0xE9, 0xF1, 0xF2, 0xE2, 0xEE, 0x20, 0x37, 0x20,
           0xED, 0xE5, 0x20, 0xEF, 0xEE, 0xE4, 0xEA, 0xEB, 0xFE, 0xF7, 0xE5, 0xED, 0xEE, 0x0A}),
    // "0шибка в формате команды": the digit zero first
    bytes({0x30, 0xF8, 0xE8, 0xE1, 0xEA, 0xE0, 0x20, 0xE2, 0x20, 0xF4, 0xEE, 0xF0, 0xEC,
           0xE0, 0xF2, 0xE5, 0x20, 0xEA, 0xEE, 0xEC, 0xE0, 0xED, 0xE4, 0xFB, 0x0A}),
};

// The order matches kCp1251Texts, so index i of this array writes the bytes at index i of that
// table. EveryTextInCodePage1251 and the thread test depend on this.
constexpr std::array kAllTexts{
    LogText::InitUsb,
    LogText::IoThreadNotCreated,
    LogText::WatcherNotCreated,
    LogText::ThreadClosed,
    LogText::IoThreadNeverStarted,
    LogText::WatcherEnds,
    LogText::DeviceConnected,
    LogText::NotWanted,
    LogText::SwitchedOn,
    LogText::AlreadyOn,
    LogText::SwitchedOff,
    LogText::NotResponding,
    LogText::WatchdogFired,
    LogText::DeviceNotOpen,
    LogText::FrameRefused,
};

// The text with receiver r, from the table above (the only digit in any text is the
// receiver's 7).
std::string cp1251Text(size_t index, int receiver) {
    // Only the first '7' is replaced, so receiver 12 gives "12" in that place and every other byte
    // stays as it was.
    std::string text = kCp1251Texts[index];
    if (const size_t at = text.find('7'); at != std::string::npos) {
        text.replace(at, 1, std::to_string(receiver));
    }
    return text;
}

// Each piece keeps its '\n', so pieces compare directly with table entries. A tail with no newline
// becomes a last piece, and an empty file gives no pieces. For example, "a\nb" gives "a\n" and
// "b".
std::vector<std::string> lines(const std::string& file) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < file.size()) {
        const size_t end = file.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(file.substr(start)); // an unfinished line
            break;
        }
        result.push_back(file.substr(start, end + 1 - start));
        start = end + 1;
    }
    return result;
}

// Whether text follows pattern, where '#' stands for any decimal digit.
bool follows(std::string_view text, std::string_view pattern) {
    // Lengths must be equal, so each '#' matches exactly one digit and never zero or two.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '#' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// "hh:mm:ss." then one to three digits of milliseconds and a blank.
bool isStamp(std::string_view stamp) {
    // Every pattern ends in the blank, so the caller passes the stamp together with the blank that
    // follows it.
    for (const std::string_view pattern : {"##:##:##.# ", "##:##:##.## ", "##:##:##.### "}) {
        if (follows(stamp, pattern)) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------------------------

TEST(LinkLog, HeaderLines) {
    // The year is padded to four digits and month and day to two; for example, 999 becomes "0999".
    EXPECT_EQ(logHeader(at(2026, 12, 13, 7, 30)), "---- 2026 12 13 at 07:30 ----\n");
    EXPECT_EQ(logHeader(at(2026, 1, 2, 3, 4)), "---- 2026 01 02 at 03:04 ----\n");
    EXPECT_EQ(logHeader(at(999, 10, 31, 23, 59)), "---- 0999 10 31 at 23:59 ----\n");
}

TEST(LinkLog, EntryStampsHaveMillisecondsWithoutLeadingZeros) {
    // Milliseconds are printed as a plain number: 7 gives ".7", 10 gives ".10", and 999 gives
    // ".999". So ".7" and ".007" cannot be told apart.
    EXPECT_EQ(logEntry(at(2026, 12, 13, 7, 30, 5, 7), "x\n"), "07:30:05.7 x\n");
    EXPECT_EQ(logEntry(at(2026, 12, 13, 7, 30, 5, 5), "x\n"), "07:30:05.5 x\n");
    EXPECT_EQ(logEntry(at(2026, 12, 13, 7, 30, 5, 0), "x\n"), "07:30:05.0 x\n");
    EXPECT_EQ(logEntry(at(2026, 12, 13, 7, 30, 5, 10), "x\n"), "07:30:05.10 x\n");
    EXPECT_EQ(logEntry(at(2026, 12, 13, 23, 59, 59, 999), "x\n"), "23:59:59.999 x\n");
    EXPECT_EQ(logEntry(at(2026, 1, 2, 0, 0, 0, 0), "x\n"), "00:00:00.0 x\n");
}

TEST(LinkLog, TextsWithTheReceiverIndex) {
    EXPECT_EQ(logText(LogText::InitUsb), "Инициализация USB\n");
    EXPECT_EQ(logText(LogText::DeviceConnected, 3), "Устройство 3 успешно подключено\n");
    EXPECT_EQ(logText(LogText::WatchdogFired, 8), "Приемник 8 не отвечает -- сброс. Таймер.\n");
    EXPECT_EQ(logText(LogText::DeviceNotOpen, 0), " Устройство 0 не подключено\n");
    EXPECT_EQ(logText(LogText::FrameRefused), "0шибка в формате команды\n");
}

TEST(LinkLog, OpeningWithoutAFileWritesOneHeader) {
    // The file does not exist beforehand, so open creates it with only the header line.
    ScratchFolder folder;
    ClockAt clock(at(2026, 12, 13, 7, 30, 5, 7));
    LinkLog log;
    log.open(folder / "PellorLog.log");
    EXPECT_EQ(readBytes(folder / "PellorLog.log"), "---- 2026 12 13 at 07:30 ----\n");
}

TEST(LinkLog, ASecondLoadAppendsASecondHeader) {
    ScratchFolder folder;
    ClockAt clock(at(2026, 12, 13, 7, 30, 5, 7));
    {
        LinkLog log;
        log.open(folder / "PellorLog.log");
        log.write(LogText::InitUsb);
        log.close();
    }
    // Moving the clock between the two loads shows that each open stamps its own header with the
    // time at that open.
    clock.fake().setLocalTime(at(2026, 1, 2, 3, 4, 5, 6));
    {
        LinkLog log;
        log.open(folder / "PellorLog.log");
    }
    EXPECT_EQ(readBytes(folder / "PellorLog.log"), "---- 2026 12 13 at 07:30 ----\n"
                                                   "07:30:05.7 " +
                                                       kCp1251Texts[0] +
                                                       "---- 2026 01 02 at 03:04 ----\n");
}

TEST(LinkLog, AnExistingFileKeepsItsContents) {
    ScratchFolder folder;
    ClockAt clock(at(2026, 1, 2, 3, 4, 5, 0));
    // The old bytes stay first, and the new header and entry are appended after them.
    writeBytes(folder / "PellorLog.log", "old line\n");
    LinkLog log;
    log.open(folder / "PellorLog.log");
    log.write(LogText::ThreadClosed);
    EXPECT_EQ(readBytes(folder / "PellorLog.log"),
              "old line\n---- 2026 01 02 at 03:04 ----\n03:04:05.0 " + kCp1251Texts[3]);
}

// Every text byte for byte in code page 1251, behind its stamp.
TEST(LinkLog, EveryTextInCodePage1251) {
    ScratchFolder folder;
    ClockAt clock(at(2026, 12, 13, 7, 30, 5, 7));
    LinkLog log;
    log.open(folder / "PellorLog.log");
    // Writing with receiver 7 makes each entry equal the table text exactly, since the table holds
    // 7 in place of the index.
    for (const LogText text : kAllTexts) {
        log.write(text, 7);
    }
    std::string expected = "---- 2026 12 13 at 07:30 ----\n";
    for (const std::string& text : kCp1251Texts) {
        expected += "07:30:05.7 " + text;
    }
    EXPECT_EQ(readBytes(folder / "PellorLog.log"), expected);
    // The not-open line has two blanks after the stamp; 'я' is the byte 0xFF.
    EXPECT_NE(expected.find("07:30:05.7  \xD3"), std::string::npos);
    EXPECT_NE(expected.find("\xFF USB\n"), std::string::npos);
}

TEST(LinkLog, StampsFollowTheClock) {
    ScratchFolder folder;
    ClockAt clock(at(2026, 12, 13, 7, 30, 5, 0));
    LinkLog log;
    log.open(folder / "PellorLog.log");
    log.write(LogText::NotWanted);
    // 0 + 5 ms gives stamp ".5".
    clock.fake().advance(5);
    log.write(LogText::NotWanted);
    // 5 + 994 = 999 ms gives ".999".
    clock.fake().advance(994);
    log.write(LogText::NotWanted);
    // 999 + 1 ms carries into the seconds, giving "06.0".
    clock.fake().advance(1);
    log.write(LogText::NotWanted);
    const auto got = lines(readBytes(folder / "PellorLog.log"));
    // The header plus the four entries.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1], "07:30:05.0 " + kCp1251Texts[7]);
    EXPECT_EQ(got[2], "07:30:05.5 " + kCp1251Texts[7]);
    EXPECT_EQ(got[3], "07:30:05.999 " + kCp1251Texts[7]);
    EXPECT_EQ(got[4], "07:30:06.0 " + kCp1251Texts[7]);
}

TEST(LinkLog, WritesAfterCloseDoNothing) {
    ScratchFolder folder;
    ClockAt clock(at(2026, 12, 13, 7, 30, 5, 7));
    LinkLog log;
    log.open(folder / "PellorLog.log");
    log.write(LogText::InitUsb);
    log.close();
    // Captured after the first close. Neither the later writes nor the second close may change a
    // byte.
    const std::string before = readBytes(folder / "PellorLog.log");
    log.write(LogText::ThreadClosed);
    log.write(LogText::FrameRefused, 3);
    log.close();
    EXPECT_EQ(readBytes(folder / "PellorLog.log"), before);
}

TEST(LinkLog, ALogThatCannotBeOpenedDoesNothing) {
    ScratchFolder folder;
    LinkLog never;
    // A write on a log that was never opened must be a silent no-op.
    never.write(LogText::InitUsb); // never opened
    LinkLog log;
    // The parent folder is missing, so open fails. The check below shows the log does not create
    // that folder.
    log.open(folder / "missing" / "PellorLog.log");
    log.write(LogText::InitUsb);
    log.close();
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// Entries from eight threads at once each reach the file whole: every line is one
// stamp and one of the texts, and every thread's 1000 entries are there.
TEST(LinkLog, EntriesFromManyThreadsStayWhole) {
    ScratchFolder folder;
    LinkLog log;
    log.open(folder / "PellorLog.log");
    constexpr int kThreads = 8;
    constexpr int kEntries = 1000;
    {
        // Each jthread joins when the block ends, so all 8000 writes are done before close.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kEntries; ++i) {
                    // The receiver index names the thread.
                    log.write(kAllTexts[static_cast<size_t>(i) % kAllTexts.size()], t);
                }
            });
        }
    }
    log.close();

    const auto got = lines(readBytes(folder / "PellorLog.log"));
    // Entries that are split or merged would change this count before any text is matched.
    ASSERT_EQ(got.size(), 1u + kThreads * kEntries);
    EXPECT_TRUE(follows(got[0], "---- #### ## ## at ##:## ----\n")) << got[0];
    // Every text with every thread's index; a text without %d names no thread.
    std::map<std::string, int> texts;
    for (size_t i = 0; i < kCp1251Texts.size(); ++i) {
        for (int t = 0; t < kThreads; ++t) {
            // A text with no index is the same string for every thread. emplace keeps the first
            // insertion, and the value is -1 for every thread anyway.
            texts.emplace(cp1251Text(i, t),
                          kCp1251Texts[i].find('7') == std::string::npos ? -1 : t);
        }
    }
    std::vector<int> perThread(kThreads, 0);
    int unnamed = 0;
    for (size_t i = 1; i < got.size(); ++i) {
        const std::string& line = got[i];
        // The first blank ends the stamp. A text that starts with its own blank, as the not-open
        // text does, keeps that blank and still matches the map.
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        ASSERT_TRUE(isStamp(std::string_view(line).substr(0, blank + 1))) << line;
        // A match must cover the whole rest of the line, so a piece of another entry would fail
        // here.
        const auto text = texts.find(line.substr(blank + 1));
        ASSERT_NE(text, texts.end()) << "line " << i << " is not one whole entry: " << line;
        if (text->second < 0) {
            ++unnamed;
        } else {
            ++perThread[static_cast<size_t>(text->second)];
        }
    }
    // The entries of each thread whose text carries the receiver index.
    int namedPerThread = 0;
    // Uses the same i % 15 as the writers, since both arrays hold 15 texts. That gives how many of
    // one thread's 1000 entries carry its index.
    for (int i = 0; i < kEntries; ++i) {
        namedPerThread += kCp1251Texts[static_cast<size_t>(i) % kCp1251Texts.size()].find('7') !=
                          std::string::npos;
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(perThread[static_cast<size_t>(t)], namedPerThread) << "thread " << t;
    }
    // Every other entry of every thread carries no index.
    EXPECT_EQ(unnamed, kThreads * (kEntries - namedPerThread));
}

} // namespace
} // namespace usbpellor
