/*
 * Writes and extracts ".ifs" recordings through reads and writes at fixed offsets: a header at
 * offset 0, then samples placed by their count. Start creates a new file and writes the header.
 * Each AddSamples writes a block after the counted samples, then rewrites only the header's count,
 * so the count follows the data. Stop syncs and closes. StartLite takes a duplicate of a caller's
 * descriptor and its count from the file, and CopyToFileChunkBySec copies the newest counted
 * samples into a new file.
 */
#include "workstation/channel/j_t_file_record_pellor.h"

#include "platform/core/clock.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <unistd.h>

namespace workstation {

namespace {

constexpr off_t kHeaderBytes = sizeof(THeaderFile);
constexpr off_t kSampleBytes = sizeof(TIQ);
// The extract's seconds are counted at this rate, whatever rate the header holds: 5 seconds are
// 55125 samples.
constexpr int32_t kSamplesPerExtractSecond = 11025;
constexpr size_t kCopyChunkBytes = 32768;
// Past this many clashes in one second something else is wrong; the start then fails.
constexpr int kLastSuffix = 999;

// Byte offset of sample number `samples`, just past the header: sampleOffset(0) is the first
// sample and sampleOffset(Size) the end of the counted data.
off_t sampleOffset(int64_t samples) {
    return kHeaderBytes + kSampleBytes * samples;
}

std::string systemText(int code) {
    return std::generic_category().message(code);
}

// Moves all of `count` bytes unless the system refuses: a short pwrite or pread is
// retried for the rest, so a short answer means the rest cannot be moved.
template <typename Call>
ssize_t moveAll(Call call, size_t count) {
    // Bytes moved so far; each call is aimed at the rest of the buffer and of the file.
    size_t done = 0;
    while (done < count) {
        const ssize_t moved = call(done);
        // A call cut short by a signal is made again rather than taken as a failure.
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            // Once some bytes have moved, the partial count is answered so the caller sees a short
            // move; with none moved, the 0 or -1 goes back as the system gave it.
            return done > 0 ? static_cast<ssize_t>(done) : moved;
        }
        done += static_cast<size_t>(moved);
    }
    return static_cast<ssize_t>(done);
}

bool movedAll(ssize_t moved, size_t count) {
    // A short count sets no errno of its own, so EIO is put in when nothing else set it; callers
    // clear errno before the move so that an older value is not taken for this one.
    if (moved >= 0 && static_cast<size_t>(moved) < count && errno == 0) {
        errno = EIO;
    }
    return moved >= 0 && static_cast<size_t>(moved) == count;
}

std::filesystem::path fileOf(const QString& name) {
    return platform::nativePath(name.toStdString());
}

// "x.ifs" → "x_2.ifs"; a name without that ending takes the suffix at its end.
QString withSuffix(const QString& name, int suffix) {
    static const QString kIfs = QStringLiteral(".ifs");
    const QString tail = QStringLiteral("_%1").arg(suffix);
    // The ending is matched without regard to case and keeps its own case: "rec.IFS" with 3 gives
    // "rec_3.IFS", and "rec" gives "rec_3".
    if (name.endsWith(kIfs, Qt::CaseInsensitive)) {
        return name.left(name.size() - kIfs.size()) + tail + name.right(kIfs.size());
    }
    return name + tail;
}

// Creates a new file under `name`, never replacing one: when the name is taken, "_2",
// "_3" … go before ".ifs". Answers the descriptor and the name created, or -1 with errno.
int openExclusive(const QString& name, QString& created) {
    for (int suffix = 1; suffix <= kLastSuffix; ++suffix) {
        const QString candidate = suffix == 1 ? name : withSuffix(name, suffix);
        const int fd =
            ::open(fileOf(candidate).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        // Any failure other than a taken name ends the search at once with that errno; when all
        // 999 names are taken, the loop ends with errno EEXIST.
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

double now() {
    return platform::toDateTime(platform::localTime());
}

} // namespace

ssize_t RecordFileIo::writeAt(int fd, const void* data, size_t count, off_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    return moveAll(
        [&](size_t done) { return ::pwrite(fd, bytes + done, count - done, offset + done); },
        count);
}

ssize_t RecordFileIo::readAt(int fd, void* data, size_t count, off_t offset) {
    auto* bytes = static_cast<char*>(data);
    return moveAll(
        [&](size_t done) { return ::pread(fd, bytes + done, count - done, offset + done); }, count);
}

RecordFileIo& RecordFileIo::system() {
    // Made on first use and shared by every writer built without an io.
    static RecordFileIo io;
    return io;
}

TFilePellorRecord::TFilePellorRecord(RecordFileIo* io)
    : FIo(io != nullptr ? *io : RecordFileIo::system()) {
    // The header's fixed fields are set once here; Start fills in the date, count, frequency and
    // rate for each recording.
    std::memcpy(FHeaderFile.ID, kIfsMagic, sizeof(kIfsMagic));
    FHeaderFile.FreqSampling = 11025.0f;
    FHeaderFile.Kind = kIfsKind;
    FHeaderFile.IFreq = kIfsIFreq;
}

TFilePellorRecord::~TFilePellorRecord() = default;

bool TFilePellorRecord::StartEx(const QString& AFileName, int32_t AFreq, float AFs) {
    // A name of blanks only is refused before anything is stored; a name with blanks around it is
    // stored as given.
    if (AFileName.trimmed().isEmpty()) {
        return false;
    }
    FFileName = AFileName;
    FFreq = AFreq;
    FFsampling = AFs;
    return Start();
}

bool TFilePellorRecord::Start() {
    if (FhFile.isOpen()) {
        Stop();
    }
    if (FFileName.isEmpty() || FFreq == 0 || FFsampling == 0.0f) {
        return false;
    }
    if (!createExclusive()) {
        return false;
    }
    FHeaderFile.Date = now();
    FHeaderFile.Size = 0;
    FHeaderFile.Freq = FFreq;
    FHeaderFile.FreqSampling = FFsampling;
    // Cleared so that a short header write shows up as EIO rather than under an older errno.
    errno = 0;
    if (!movedAll(FIo.writeAt(FhFile.get(), &FHeaderFile, sizeof(FHeaderFile), 0),
                  sizeof(FHeaderFile))) {
        // A file without its header would take samples no reader can place: it goes.
        const int failure = errno;
        FhFile.reset();
        std::error_code ignored;
        // The file removed is the name created, suffix included; a failed removal is ignored.
        std::filesystem::remove(fileOf(FCreatedFileName), ignored);
        errno = failure;
        return false;
    }
    return true;
}

bool TFilePellorRecord::createExclusive() {
    const int fd = openExclusive(FFileName, FCreatedFileName);
    FhFile.reset(fd);
    return fd >= 0;
}

bool TFilePellorRecord::AddSamples(const TIQ* AP, uint32_t ACountSample) {
    if (!FhFile.isOpen()) {
        return false;
    }
    // The sum is taken in 64 bits so the 32-bit count cannot wrap: with Size at INT32_MAX - 10, a
    // block of 20 is refused rather than giving a negative count.
    const int64_t newSize = int64_t{FHeaderFile.Size} + ACountSample;
    if (newSize > INT32_MAX) {
        endAfterFailure(
            QStringLiteral("the recording is full at %1 samples").arg(FHeaderFile.Size));
        return false;
    }
    // The block goes at the end of the counted samples, not at the file's end, so any bytes past
    // the count are overwritten.
    const off_t end = sampleOffset(FHeaderFile.Size);
    const size_t bytes = size_t{ACountSample} * kSampleBytes;
    errno = 0;
    // Data are written before the count, so if the program dies between the two writes, the header
    // still counts only the earlier samples.
    const bool written = movedAll(FIo.writeAt(FhFile.get(), AP, bytes, end), bytes);
    const int32_t oldSize = FHeaderFile.Size;
    FHeaderFile.Size = static_cast<int32_t>(newSize);
    if (written && writeHeaderSize()) {
        return true;
    }
    // Cut what part of the block arrived, so that the file ends with the counted blocks.
    const int failure = errno;
    // The count in memory returns to its value before the call, and the file is cut at the old
    // end, so the count and the file match again.
    FHeaderFile.Size = oldSize;
    (void)::ftruncate(FhFile.get(), end);
    endAfterFailure(QStringLiteral("(WriteFile) can't write : ") +
                    QString::fromStdString(systemText(failure)));
    return false;
}

void TFilePellorRecord::endAfterFailure(const QString& reason) {
    // The format has no time per block: a block left out would put every later sample
    // early, so the recording ends here and a later one is a file of its own.
    msgDebug(QStringLiteral("TFilePellorRecord : AddSamples : recording %1 ended : %2")
                 .arg(FCreatedFileName, reason));
    Stop();
}

bool TFilePellorRecord::writeHeaderSize() {
    // Only the count field is rewritten, at its offset in the header; the rest stays as Start
    // wrote it.
    constexpr size_t kSizeBytes = sizeof(FHeaderFile.Size);
    return movedAll(
        FIo.writeAt(FhFile.get(), &FHeaderFile.Size, kSizeBytes, offsetof(THeaderFile, Size)),
        kSizeBytes);
}

bool TFilePellorRecord::Stop() {
    if (!FhFile.isOpen()) {
        return false;
    }
    (void)::fdatasync(FhFile.get());
    (void)FhFile.close();
    // True once a recording was open, whether or not the sync and the close succeeded.
    return true;
}

bool TFilePellorRecord::StartLite(const QString& AFileName, int AhFile) {
    // The name is stored even when it is empty and then refused.
    FFileName = AFileName;
    if (AFileName.isEmpty()) {
        return false;
    }
    // A copy of the caller's handle, so that StopLite can let go of it without closing
    // the caller's.
    FhFile.reset(::fcntl(AhFile, F_DUPFD_CLOEXEC, 0));
    FCreatedFileName = AFileName;
    THeaderFile onDisk{};
    const bool hasHeader =
        FhFile.isOpen() &&
        movedAll(FIo.readAt(FhFile.get(), &onDisk, sizeof(onDisk), 0), sizeof(onDisk));
    // The count comes from the header on disk, so AddSamples appends after the samples already in
    // the file; a negative count reads as 0, and an unreadable header as an empty file.
    FHeaderFile.Size = hasHeader ? std::max(onDisk.Size, 0) : 0;
    return FhFile.isOpen();
}

bool TFilePellorRecord::StopLite() {
    // Closes only the copy made by StartLite; the caller's handle stays open.
    FhFile.reset();
    return true;
}

bool TFilePellorRecord::CopyToFileChunkBySec(const QString& AFileName, int32_t ADurationSec) {
    if (!FhFile.isOpen() || AFileName.trimmed().isEmpty()) {
        return false;
    }
    static const QString kPrefix = QStringLiteral("TFilePellorRecord : CreateFile DurationSec ");
    THeaderFile header{};
    errno = 0;
    // The count is read from the file, not from memory, so the extract follows the header as it
    // stands on disk.
    if (!movedAll(FIo.readAt(FhFile.get(), &header, sizeof(header), 0), sizeof(header))) {
        msgDebug(kPrefix + QStringLiteral("(ReadFile) : ") +
                 QString::fromStdString(systemText(errno)));
        return false;
    }
    const int64_t recorded = std::max(header.Size, 0);
    // Example: 5 seconds asked of 30000 counted samples give min(55125, 30000) = 30000, copied
    // from sample 0; 2 seconds of 100000 give 22050, starting at sample 77950.
    const int64_t seconds = std::clamp(ADurationSec, 1, 100);
    const int64_t samples = std::min(seconds * kSamplesPerExtractSecond, recorded);
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunkBytes]);
    if (!buffer) {
        msgDebug(kPrefix + QStringLiteral("(GetMem) : ") +
                 QString::fromStdString(systemText(ENOMEM)));
        return false;
    }
    QString created;
    // A taken name gets a suffix, as for a recording, and an existing file is never replaced.
    platform::FileDescriptor extract(openExclusive(AFileName, created));
    if (!extract.isOpen()) {
        msgDebug(kPrefix + QStringLiteral("can't create : %1").arg(AFileName));
        return false;
    }
    if (created != AFileName) {
        msgDebug(kPrefix + QStringLiteral("%1 exists, the extract is %2").arg(AFileName, created));
    }
    const std::filesystem::path extractPath = fileOf(created);
    const QString cantWrite =
        kPrefix + QStringLiteral("(WriteFile) can't write to : %1").arg(created);
    // Every later failure closes the extract and deletes it, so no half-written extract is left.
    const auto fail = [&](const QString& line) {
        extract.reset();
        std::error_code ignored;
        std::filesystem::remove(extractPath, ignored);
        msgDebug(line);
        return false;
    };
    // The extract keeps the recording's header but with its own count and the time of the copy.
    header.Size = static_cast<int32_t>(samples);
    header.Date = now();
    if (!movedAll(FIo.writeAt(extract.get(), &header, sizeof(header), 0), sizeof(header))) {
        return fail(cantWrite);
    }
    // The newest samples end where the header's count ends, whatever lies past it.
    const off_t from = sampleOffset(recorded - samples);
    const off_t total = static_cast<off_t>(samples * kSampleBytes);
    for (off_t copied = 0; copied < total;) {
        // Each chunk is at most 32768 bytes and the last takes what remains, so reads stop at the
        // end of the counted samples.
        const size_t chunk = static_cast<size_t>(std::min<off_t>(kCopyChunkBytes, total - copied));
        errno = 0;
        if (!movedAll(FIo.readAt(FhFile.get(), buffer.get(), chunk, from + copied), chunk)) {
            return fail(kPrefix + QStringLiteral("(ReadFile) : ") +
                        QString::fromStdString(systemText(errno)));
        }
        // Destination offsets start right after the extract's header, so the copied samples begin
        // at its sample 0.
        if (!movedAll(FIo.writeAt(extract.get(), buffer.get(), chunk, kHeaderBytes + copied),
                      chunk)) {
            return fail(cantWrite);
        }
        copied += static_cast<off_t>(chunk);
    }
    if (extract.close()) {
        return fail(cantWrite);
    }
    // Set only after the whole copy succeeds; after a failure it still names the previous extract.
    FExtractFileName = created;
    return true;
}

void TFilePellorRecord::msgDebug(const QString& line) const {
    // With no handler set, the line is dropped.
    if (FOnMsgDebug) {
        FOnMsgDebug(line);
    }
}

} // namespace workstation
