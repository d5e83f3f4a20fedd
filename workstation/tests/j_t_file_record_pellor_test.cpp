/*
 * Tests the recording writer TFilePellorRecord, whose file is a 32-byte header followed by 4-byte
 * IQ samples, with the header's Size counting the samples written. Each sample carries its own
 * index, so firstWrongSample finds any dropped, repeated or reordered sample. The fixture installs
 * a fake clock and collects the writer's debug lines. ScriptedIo, passed to the writer's
 * constructor, injects write and read failures and hands every other call to the real
 * RecordFileIo. Forked children test a killed recording and a file-size limit apart from the test
 * process, and the extract tests copy the newest seconds of an open recording into a new file.
 */
#include "workstation/channel/j_t_file_record_pellor.h"

#include "platform/core/clock.h"
#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace workstation {
namespace {

using platform::testing::readBytes;
using platform::testing::ScratchFolder;

// Samples per block in these tests; one block takes 4096 bytes on disk.
constexpr uint32_t kBlock = 1024;
// 2024-03-05 14:07:09.000, a Tuesday.
constexpr platform::LocalTime kStartTime{2024, 3, 2, 5, 14, 7, 9, 0};

// Sample i carries its own index, so that a sample out of order or out of line shows.
TIQ sampleOf(uint32_t index) {
    // The low 16 bits go in Re and the high bits in Im, so indices above 65535 stay distinct; for
    // example, index 65537 gives Re 1, Im 1.
    return {static_cast<int16_t>(index & 0xFFFF), static_cast<int16_t>(index >> 16)};
}

std::vector<TIQ> blockFrom(uint32_t firstIndex, uint32_t count = kBlock) {
    std::vector<TIQ> block(count);
    for (uint32_t i = 0; i < count; ++i) {
        block[i] = sampleOf(firstIndex + i);
    }
    return block;
}

// Copies the leading header bytes. A file shorter than the header yields a zeroed header, so a
// check on its fields fails instead of reading past the end.
THeaderFile headerOf(const std::string& bytes) {
    THeaderFile header{};
    if (bytes.size() >= sizeof(header)) {
        std::memcpy(&header, bytes.data(), sizeof(header));
    }
    return header;
}

// The first mismatching sample index, or -1 when samples [0, count) are first..first+count-1.
int64_t firstWrongSample(const std::string& bytes, int64_t count, uint32_t firstIndex = 0) {
    for (int64_t i = 0; i < count; ++i) {
        TIQ got{};
        // Sample i lies 4*i bytes past the header. Callers pass a count the bytes cover, since the
        // copy does not check the length.
        std::memcpy(&got, bytes.data() + sizeof(THeaderFile) + 4 * i, sizeof(got));
        const TIQ want = sampleOf(firstIndex + static_cast<uint32_t>(i));
        if (got.Re != want.Re || got.Im != want.Im) {
            return i;
        }
    }
    return -1;
}

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class RecordWriterTest : public ::testing::Test {
protected:
    // writer_ is default-constructed and so uses the real file I/O. Its debug lines go to log_,
    // which tests expect to stay empty unless a failure or a rename is logged.
    void SetUp() override {
        platform::setClock(&clock_);
        writer_.SetOnMsgDebug([this](const QString& line) { log_ << line; });
    }
    void TearDown() override { platform::setClock(nullptr); }

    // Block b holds samples b*1024 onward, so blocks added from firstBlock continue the index
    // sequence the checks expect. A failed ASSERT returns only from this helper.
    void addBlocks(TFilePellorRecord& writer, uint32_t blocks, uint32_t firstBlock = 0) {
        for (uint32_t b = firstBlock; b < firstBlock + blocks; ++b) {
            const std::vector<TIQ> block = blockFrom(b * kBlock);
            ASSERT_TRUE(writer.AddSamples(block.data(), kBlock));
        }
    }

    platform::FakeClock clock_{kStartTime};
    ScratchFolder folder_{"record-writer"};
    QStringList log_;
    TFilePellorRecord writer_;
};

TEST_F(RecordWriterTest, HeaderIsWrittenByteForByteAndCountsEachBlock) {
    const auto path = folder_ / "rec.ifs";
    // Right after the start the file holds only the header, with Size 0.
    ASSERT_TRUE(writer_.StartEx(qpath(path), 7000000, 11031.539f));
    EXPECT_EQ(readBytes(path).size(), 32u);
    EXPECT_EQ(headerOf(readBytes(path)).Size, 0);

    addBlocks(writer_, 2);
    // After Stop the header is compared byte for byte with a fixed image, and the samples follow
    // it in order.
    ASSERT_TRUE(writer_.Stop());
    const std::string bytes = readBytes(path);
    const std::string golden("\x49\x46\x53\x52"
                             "\x00\x08\x00\x00"
                             "\x28\x5E\x2C\x46"
                             "\x04\x00"
                             "\xD7\x00"
                             "\xE0\x9B\x57\xD3\x92\x25\xE6\x40"
                             "\xC0\xCF\x6A\x00"
                             "\x00\x00\x00\x00",
                             32);
    ASSERT_EQ(bytes.size(), 32u + 2 * 4096);
    EXPECT_EQ(bytes.substr(0, 32), golden);
    EXPECT_EQ(firstWrongSample(bytes, 2 * kBlock), -1);
    // A second Stop on an already closed writer returns false.
    EXPECT_FALSE(writer_.Stop());
    EXPECT_TRUE(log_.isEmpty());
}

TEST_F(RecordWriterTest, RefusedStartsOpenNothing) {
    const auto path = folder_ / "rec.ifs";
    const std::vector<TIQ> block = blockFrom(0);

    // A zero sampling rate, a zero frequency and a missing folder are each refused; the first
    // refusal makes no file, and none of them leaves the writer open.
    EXPECT_FALSE(writer_.StartEx(qpath(path), 7000000, 0.0f));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(writer_.StartEx(qpath(path), 0, 11025.0f));
    EXPECT_FALSE(writer_.StartEx(qpath(folder_ / "no-folder" / "rec.ifs"), 7000000, 11025.0f));
    EXPECT_FALSE(writer_.IsOpen());
    EXPECT_FALSE(writer_.AddSamples(block.data(), kBlock));
    EXPECT_FALSE(writer_.Stop());

    // A name of blanks keeps what was stored before: Start then uses the earlier name.
    ASSERT_TRUE(writer_.StartEx(qpath(path), 7000000, 11025.0f));
    ASSERT_TRUE(writer_.Stop());
    // The blank name is refused, but Start reuses the stored name and frequency. Since that file
    // exists, the new one takes "_2", and its header carries 7000000, not the refused 5000000.
    EXPECT_FALSE(writer_.StartEx("   ", 5000000, 12000.0f));
    ASSERT_TRUE(writer_.Start());
    EXPECT_EQ(writer_.FileName(), qpath(folder_ / "rec_2.ifs"));
    EXPECT_EQ(headerOf(readBytes(folder_ / "rec_2.ifs")).Freq, 7000000);
    EXPECT_TRUE(log_.isEmpty());
}

TEST_F(RecordWriterTest, SecondRecordingInTheSameSecondGetsASuffixAndLeavesTheFirst) {
    const QString name = qpath(folder_ / "2024_03_05_14ч07м09с_07000кГц.ifs");
    ASSERT_TRUE(writer_.StartEx(name, 7000000, 11031.539f));
    addBlocks(writer_, 3);
    ASSERT_TRUE(writer_.Stop());

    // Another channel on the same kHz while this one records again.
    TFilePellorRecord other;
    // Suffixes count up from what exists: writer_ takes _2, then other takes _3 because _2 is now
    // taken, so two writers open at once never share a file.
    ASSERT_TRUE(writer_.StartEx(name, 7000000, 11031.539f));
    ASSERT_TRUE(other.StartEx(name, 7000000, 11031.539f));
    EXPECT_EQ(writer_.FileName(), qpath(folder_ / "2024_03_05_14ч07м09с_07000кГц_2.ifs"));
    EXPECT_EQ(other.FileName(), qpath(folder_ / "2024_03_05_14ч07м09с_07000кГц_3.ifs"));
    addBlocks(writer_, 1, 100);
    addBlocks(other, 2, 200);
    ASSERT_TRUE(writer_.Stop());
    ASSERT_TRUE(other.Stop());

    // The first file keeps its three blocks, and each new file holds only its own samples,
    // starting at its own first index.
    const std::string first = readBytes(name.toStdString());
    ASSERT_EQ(first.size(), 32u + 3 * 4096);
    EXPECT_EQ(headerOf(first).Size, 3 * 1024);
    EXPECT_EQ(firstWrongSample(first, 3 * kBlock), -1);
    EXPECT_EQ(firstWrongSample(readBytes(writer_.FileName().toStdString()), kBlock, 100 * kBlock),
              -1);
    EXPECT_EQ(headerOf(readBytes(other.FileName().toStdString())).Size, 2 * 1024);
}

// A taken name without the ".ifs" ending takes its suffix at the end.
TEST_F(RecordWriterTest, ATakenNameWithoutTheEndingTakesItsSuffixLast) {
    // A name not ending in ".ifs" takes the suffix after the whole name: "plain" becomes "plain_2"
    // and "cut.dat" becomes "cut.dat_2".
    for (const auto& [name, second] : std::array<std::pair<const char*, const char*>, 2>{
             {{"plain", "plain_2"}, {"cut.dat", "cut.dat_2"}}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writer_.StartEx(qpath(folder_ / name), 7000000, 11025.0f));
        ASSERT_TRUE(writer_.Stop());
        ASSERT_TRUE(writer_.StartEx(qpath(folder_ / name), 7000000, 11025.0f));
        EXPECT_EQ(writer_.FileName(), qpath(folder_ / second));
        ASSERT_TRUE(writer_.Stop());
    }
}

// A program started with its standard input closed gets descriptor 0 for its first file;
// a recording there is as good as any other.
TEST_F(RecordWriterTest, ARecordingOnDescriptorZeroIsWritten) {
    // Saves standard input and closes 0 so the writer's open gets descriptor 0. Input is restored
    // before any assertion can return early, so later tests keep their standard input.
    const int input = ::dup(0);
    ASSERT_GE(input, 0);
    ::close(0);
    const bool started = writer_.StartEx(qpath(folder_ / "rec.ifs"), 7000000, 11025.0f);
    if (started) {
        addBlocks(writer_, 1);
        writer_.Stop();
    }
    ::dup2(input, 0);
    ::close(input);
    ASSERT_TRUE(started);
    EXPECT_EQ(writer_.FileName(), qpath(folder_ / "rec.ifs"));
    EXPECT_EQ(headerOf(readBytes(folder_ / "rec.ifs")).Size, 1024);
}

TEST_F(RecordWriterTest, AdoptedHandleContinuesTheCountAndStaysTheCallers) {
    const auto path = folder_ / "rec.ifs";
    ASSERT_TRUE(writer_.StartEx(qpath(path), 7000000, 11025.0f));
    addBlocks(writer_, 2);
    ASSERT_TRUE(writer_.Stop());

    // The test owns this descriptor. StartLite with an empty name is refused; with the path, the
    // writer continues from the stored Size of 2048, giving 3072 after one more block.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TFilePellorRecord adopter;
    EXPECT_FALSE(adopter.StartLite("", fd));
    ASSERT_TRUE(adopter.StartLite(qpath(path), fd));
    addBlocks(adopter, 1, 2);
    ASSERT_TRUE(adopter.StopLite());
    EXPECT_FALSE(adopter.IsOpen());
    // F_GETFD still succeeding shows StopLite left the caller's descriptor open.
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    ::close(fd);

    const std::string bytes = readBytes(path);
    EXPECT_EQ(headerOf(bytes).Size, 3 * 1024);
    EXPECT_EQ(firstWrongSample(bytes, 3 * kBlock), -1);
}

// Stands in for the disk: answers what the test scripts, and passes the rest on.
class ScriptedIo : public RecordFileIo {
public:
    // The header write is the one at offset 0, and failing it sets ENOSPC. Sample writes past the
    // header report full success without touching the disk, so huge counts need no space.
    ssize_t writeAt(int fd, const void* data, size_t count, off_t offset) override {
        if (failHeaderWrite && offset == 0) {
            errno = ENOSPC;
            return -1;
        }
        if (discardSamples && offset >= static_cast<off_t>(sizeof(THeaderFile))) {
            return static_cast<ssize_t>(count);
        }
        return RecordFileIo::writeAt(fd, data, count, offset);
    }
    ssize_t readAt(int fd, void* data, size_t count, off_t offset) override {
        // Post-decrement: with 0 the first read fails, and with 2 the third read fails. The
        // default of -1 only grows more negative, so reads never fail.
        if (readsBeforeFailure-- == 0) {
            errno = EIO;
            return -1;
        }
        return RecordFileIo::readAt(fd, data, count, offset);
    }

    bool failHeaderWrite = false;
    bool discardSamples = false;
    int readsBeforeFailure = -1;
};

TEST_F(RecordWriterTest, RefusedHeaderWriteRemovesTheFileAndEndsTheRecording) {
    ScriptedIo io;
    io.failHeaderWrite = true;
    TFilePellorRecord writer(&io);
    const auto path = folder_ / "rec.ifs";
    EXPECT_FALSE(writer.StartEx(qpath(path), 7000000, 11025.0f));
    // errno is still ENOSPC after the failed start, and the partly made file is gone.
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::vector<TIQ> block = blockFrom(0);
    EXPECT_FALSE(writer.AddSamples(block.data(), kBlock));
    EXPECT_FALSE(writer.Stop());
}

TEST_F(RecordWriterTest, CountStopsBelowTheLimitOfItsFieldAndLogsOnce) {
    ScriptedIo io;
    io.discardSamples = true;
    TFilePellorRecord writer(&io);
    writer.SetOnMsgDebug([this](const QString& line) { log_ << line; });
    const auto path = folder_ / "long.ifs";
    ASSERT_TRUE(writer.StartEx(qpath(path), 7000000, 11025.0f));

    constexpr uint32_t kLarge = 1u << 20;
    // Zero-filled samples; with discardSamples only the header reaches the disk, so about 8 GiB of
    // samples need no space.
    const std::vector<TIQ> large(kLarge);
    for (int i = 0; i < 2047; ++i) {
        ASSERT_TRUE(writer.AddSamples(large.data(), kLarge)) << i;
    }
    // 2047 × 2^20 + 2^20 is one past INT32_MAX: the recording ends there, and a block that
    // would still fit does not follow the one left out.
    EXPECT_FALSE(writer.AddSamples(large.data(), kLarge));
    // The refused block closes the writer, so even a small block is refused after it, and Size
    // stays at the last count that fit.
    EXPECT_FALSE(writer.IsOpen());
    const std::vector<TIQ> block = blockFrom(0);
    EXPECT_FALSE(writer.AddSamples(block.data(), kBlock));
    EXPECT_EQ(headerOf(readBytes(path)).Size, 2047 * 1048576);
    ASSERT_EQ(log_.size(), 1);
    EXPECT_TRUE(log_[0].contains(qpath(path)));
}

// Runs `body` in a child process and answers its exit status.
template <typename Body>
int inChild(Body body) {
    // The child leaves by _exit, skipping the parent's exit handlers and test teardown. The raw
    // waitpid status is returned, for WIFEXITED and WEXITSTATUS to decode.
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(RecordWriterTest, RecordingKilledMidwayCountsNoMoreThanItHolds) {
    const auto path = folder_ / "killed.ifs";
    // The pipe tells the parent that blocks 0..8, nine in all, were added before the kill.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        TFilePellorRecord writer;
        if (!writer.StartEx(qpath(path), 7000000, 11025.0f)) {
            _exit(1);
        }
        // Endless loop: the child ends only by SIGKILL, in the middle of writing.
        for (uint32_t b = 0;; ++b) {
            const std::vector<TIQ> block = blockFrom(b * kBlock);
            writer.AddSamples(block.data(), kBlock);
            if (b == 8 && write(ready[1], "r", 1) != 1) {
                _exit(2);
            }
        }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // The short pause lets more blocks go in, so the kill lands during later writes.
    usleep(20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string bytes = readBytes(path);
    const THeaderFile header = headerOf(bytes);
    EXPECT_EQ(std::memcmp(header.ID, "IFSR", 4), 0);
    // Wherever the kill struck, the header must count whole blocks and no more samples than the
    // file holds, all of them in order; this holds only if the count never runs ahead of the
    // written samples.
    EXPECT_GE(header.Size, 9 * 1024);
    EXPECT_EQ(header.Size % 1024, 0);
    ASSERT_GE(bytes.size(), 32u + 4u * static_cast<uint32_t>(header.Size));
    EXPECT_EQ(firstWrongSample(bytes, header.Size), -1);
}

TEST_F(RecordWriterTest, FullDiskLeavesAConsistentFileAndOneLogLine) {
    const auto path = folder_ / "full.ifs";
    // Room for the header, three blocks and part of a fourth.
    const int status = inChild([&] {
        // With SIGXFSZ ignored, passing the size limit makes the write fail with "File too large"
        // instead of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // 32 + 3×4096 + 1000 = 13320 bytes: the header, three whole blocks and 1000 bytes of the
        // fourth.
        const rlimit limit{32 + 3 * 4096 + 1000, 32 + 3 * 4096 + 1000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 100;
        }
        int lines = 0;
        TFilePellorRecord writer;
        writer.SetOnMsgDebug([&](const QString& line) {
            // A line naming the file and the reason adds 1, and any other line adds 100, so the
            // exit code tells one right line apart from extra or wrong ones.
            lines += line.contains(qpath(path)) && line.contains("File too large") ? 1 : 100;
        });
        if (!writer.StartEx(qpath(path), 7000000, 11025.0f)) {
            return 101;
        }
        int accepted = 0;
        for (uint32_t b = 0; b < 6; ++b) {
            const std::vector<TIQ> block = blockFrom(b * kBlock);
            accepted += writer.AddSamples(block.data(), kBlock) ? 1 : 0;
        }
        // Expected 31: three blocks accepted, one line, writer closed. The file then holds no
        // partial fourth block.
        return accepted * 10 + lines + (writer.IsOpen() ? 5 : 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3 * 10 + 1)
        << "blocks accepted × 10 + lines naming the file and why (+5 while still open)";

    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.size(), 32u + 3 * 4096);
    EXPECT_EQ(headerOf(bytes).Size, 3 * 1024);
    EXPECT_EQ(firstWrongSample(bytes, 3 * kBlock), -1);
}

// Builds a recording of 1080 blocks, 1105920 samples; at 11025 per second that is just over 100
// seconds (100 × 11025 = 1102500). The clock then moves 5 s, so an extract's Date differs from the
// recording's start.
class ExtractTest : public RecordWriterTest {
protected:
    // A recording just over 100 seconds of 11025 samples.
    void SetUp() override {
        RecordWriterTest::SetUp();
        ASSERT_TRUE(writer_.StartEx(qpath(folder_ / "rec.ifs"), 7000000, 11031.539f));
        addBlocks(writer_, kBlocks);
        clock_.advance(5000);
    }

    static constexpr uint32_t kBlocks = 1080;
};

TEST_F(ExtractTest, CopiesTheNewestSecondsWithDurationClamped) {
    const struct {
        int32_t seconds;
        int32_t samples;
    } cases[] = {{0, 11025}, {-7, 11025}, {1, 11025}, {10, 110250}, {100, 1102500}, {250, 1102500}};
    const double extractTime = platform::toDateTime(platform::addMilliseconds(kStartTime, 5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto path = folder_ / "cut.ifs";
        std::filesystem::remove(path);
        ASSERT_TRUE(writer_.CopyToFileChunkBySec(qpath(path), c.seconds));
        EXPECT_EQ(writer_.ExtractFileName(), qpath(path));
        const std::string bytes = readBytes(path);
        const THeaderFile header = headerOf(bytes);
        ASSERT_EQ(bytes.size(), 32u + 4u * static_cast<uint32_t>(c.samples));
        EXPECT_EQ(header.Size, c.samples);
        EXPECT_EQ(header.Freq, 7000000);
        EXPECT_EQ(header.FreqSampling, 11031.539f);
        EXPECT_EQ(header.Date, extractTime);
        EXPECT_EQ(std::memcmp(header.ID, "IFSR", 4), 0);
        // An extract holds the newest samples: the first index is 1105920 minus the count, for
        // example 1094895 for one second.
        EXPECT_EQ(firstWrongSample(bytes, c.samples, kBlocks * kBlock - c.samples), -1);
    }
    // The recording goes on after the extracts, where it left off.
    addBlocks(writer_, 1, kBlocks);
    ASSERT_TRUE(writer_.Stop());
    // The recording file itself stays whole and in order across the extracts.
    EXPECT_EQ(firstWrongSample(readBytes(folder_ / "rec.ifs"), (kBlocks + 1) * kBlock), -1);
    EXPECT_TRUE(log_.isEmpty());
}

// Two cuts under one name (the same second of one recording) make two files: the second
// takes "_2" and the first keeps what it had.
TEST_F(ExtractTest, ExtractUnderATakenNameGetsASuffixAndLeavesTheFirst) {
    const auto path = folder_ / "cut.ifs";
    ASSERT_TRUE(writer_.CopyToFileChunkBySec(qpath(path), 1));
    const std::string first = readBytes(path);
    addBlocks(writer_, 20, kBlocks);
    // Twenty more blocks make the second extract's contents differ; the first file must be left
    // untouched, and the one rename is logged with the new name.
    ASSERT_TRUE(writer_.CopyToFileChunkBySec(qpath(path), 2));
    EXPECT_EQ(writer_.ExtractFileName(), qpath(folder_ / "cut_2.ifs"));
    EXPECT_EQ(readBytes(path), first);
    EXPECT_EQ(headerOf(readBytes(folder_ / "cut_2.ifs")).Size, 2 * 11025);
    ASSERT_EQ(log_.size(), 1);
    EXPECT_TRUE(log_.front().contains("cut_2.ifs"));
}

TEST_F(RecordWriterTest, ExtractOfAShortOrEmptyRecordingTakesAllThereIs) {
    ASSERT_TRUE(writer_.StartEx(qpath(folder_ / "rec.ifs"), 7000000, 11025.0f));
    // With no samples yet the extract is only a header with Size 0; three blocks, 3072 samples,
    // are fewer than 10 seconds, so all of them are copied.
    ASSERT_TRUE(writer_.CopyToFileChunkBySec(qpath(folder_ / "empty.ifs"), 10));
    EXPECT_EQ(readBytes(folder_ / "empty.ifs").size(), 32u);
    EXPECT_EQ(headerOf(readBytes(folder_ / "empty.ifs")).Size, 0);

    addBlocks(writer_, 3);
    ASSERT_TRUE(writer_.CopyToFileChunkBySec(qpath(folder_ / "short.ifs"), 10));
    const std::string bytes = readBytes(folder_ / "short.ifs");
    EXPECT_EQ(headerOf(bytes).Size, 3 * 1024);
    EXPECT_EQ(firstWrongSample(bytes, 3 * kBlock), -1);

    // A blank name and a closed writer are both refused, and the closed case makes no file.
    EXPECT_FALSE(writer_.CopyToFileChunkBySec("  ", 10));
    writer_.Stop();
    EXPECT_FALSE(writer_.CopyToFileChunkBySec(qpath(folder_ / "closed.ifs"), 10));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "closed.ifs"));
}

TEST_F(RecordWriterTest, FailedExtractIsRemovedAndLoggedOnce) {
    ScriptedIo io;
    TFilePellorRecord writer(&io);
    writer.SetOnMsgDebug([this](const QString& line) { log_ << line; });
    ASSERT_TRUE(writer.StartEx(qpath(folder_ / "rec.ifs"), 7000000, 11025.0f));
    addBlocks(writer, 40);
    // With 0 the header read fails; with 2 the third read, the second chunk, fails. Each time the
    // half-made file is removed and one line ends with the EIO text.
    const struct {
        int readsBeforeFailure;
        const char* line;
    } cases[] = {
        {0, "TFilePellorRecord : CreateFile DurationSec (ReadFile) : "}, // the header
        {2, "TFilePellorRecord : CreateFile DurationSec (ReadFile) : "}, // the second chunk
    };
    for (const auto& c : cases) {
        log_.clear();
        io.readsBeforeFailure = c.readsBeforeFailure;
        const auto path = folder_ / "cut.ifs";
        EXPECT_FALSE(writer.CopyToFileChunkBySec(qpath(path), 10));
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(log_.size(), 1);
        EXPECT_EQ(log_[0], QString(c.line) + QString::fromStdString(std::strerror(EIO)));
    }

    log_.clear();
    const QString unreachable = qpath(folder_ / "no-folder" / "cut.ifs");
    // A create failure in a missing folder logs one line naming the file.
    EXPECT_FALSE(writer.CopyToFileChunkBySec(unreachable, 10));
    EXPECT_EQ(log_, QStringList{"TFilePellorRecord : CreateFile DurationSec can't create : " +
                                unreachable});
}

} // namespace
} // namespace workstation
