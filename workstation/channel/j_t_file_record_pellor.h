#pragma once

#include "common/ifs_header.h"
#include "common/receiver_records.h"
#include "platform/core/file_descriptor.h"
#include "workstation/shared/debug_event.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The ".ifs" recording of one receiver channel: the 32-byte header, then the samples as
// received. The count of samples is kept in memory and written into the header after each
// complete block, so that the header never counts more samples than the file holds, even
// when the program is killed or the disk fills up.
namespace workstation {

// Where the writer's reads and writes at a position go: the system's pread and pwrite,
// or a test's stand-in that writes short or fails a read. Both answer the bytes moved,
// or -1 with errno set; a count below the one asked means the rest could not be moved.
class RecordFileIo {
public:
    virtual ~RecordFileIo() = default;
    virtual ssize_t writeAt(int fd, const void* data, size_t count, off_t offset);
    virtual ssize_t readAt(int fd, void* data, size_t count, off_t offset);

    // The system's calls, shared by every writer that was given no other.
    static RecordFileIo& system();
};

class TFilePellorRecord {
public:
    // `io` stays the caller's and must outlive the writer; none means the system's calls.
    explicit TFilePellorRecord(RecordFileIo* io = nullptr);
    ~TFilePellorRecord();
    TFilePellorRecord(const TFilePellorRecord&) = delete;
    TFilePellorRecord& operator=(const TFilePellorRecord&) = delete;

    // Stores the name (a Windows or Linux path, blanks kept), frequency and rate, then
    // starts; false and nothing stored for a name of blanks.
    bool StartEx(const QString& AFileName, int32_t AFreq, float AFs);
    // Creates a new recording from the stored name, never replacing a file: when the name
    // is taken, "_2", "_3" … go before ".ifs". FileName() then tells the name created.
    // A recording still open is stopped first. On false no file is open and errno tells why.
    bool Start();
    // Appends the samples after those already counted and raises the header's count. When
    // the disk takes them only in part or the count would pass what the header's field
    // holds, the file is put back as it was before the call, the recording ends (one log
    // line naming the file and why) and the answer is false.
    bool AddSamples(const TIQ* AP, uint32_t ACountSample);
    // Syncs and closes the recording; false when none is open.
    bool Stop();

    // For a caller that owns the file itself: writes go to `AhFile` until StopLite, which
    // leaves the caller's handle open. False for an empty name or a handle that is not open.
    bool StartLite(const QString& AFileName, int AhFile);
    bool StopLite();

    // Writes the newest `ADurationSec` seconds (1 to 100, 11025 samples each) of the open
    // recording into a new file `AFileName`, never replacing one: a name taken gets "_2",
    // "_3" … before ".ifs" (ExtractFileName() then tells the name made). On any failure
    // logs a line, removes what was written of the extract and answers false.
    bool CopyToFileChunkBySec(const QString& AFileName, int32_t ADurationSec);

    void SetOnMsgDebug(TOnMsgDebug handler) { FOnMsgDebug = std::move(handler); }
    // The recording's name as created (with its suffix, if one was needed).
    const QString& FileName() const { return FCreatedFileName; }
    // The last extract made.
    const QString& ExtractFileName() const { return FExtractFileName; }
    bool IsOpen() const { return FhFile.isOpen(); }
    // Samples counted in the open recording's header.
    int32_t SampleCount() const { return FHeaderFile.Size; }

private:
    bool createExclusive();
    bool writeHeaderSize();
    void endAfterFailure(const QString& reason);
    void msgDebug(const QString& line) const;

    RecordFileIo& FIo;
    THeaderFile FHeaderFile{};
    platform::FileDescriptor FhFile;
    QString FFileName;
    QString FCreatedFileName;
    QString FExtractFileName;
    int32_t FFreq = 0;
    float FFsampling = 0.0f;
    TOnMsgDebug FOnMsgDebug;
};

} // namespace workstation
