#include "workstation/channel/instance_km1.h"

#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "platform/ui/format.h"
#include "workstation/channel/channel_file_names.h"

#include <cmath>
#include <filesystem>
#include <system_error>

// Extracts for the analysis post: the newest ten seconds of the open recording cut into
// a file of the day's PTA folder and announced by a record that names it.
namespace workstation {

namespace {

constexpr int32_t kExtractSeconds = 10;
constexpr int32_t kCmdExtract = 1;
constexpr int32_t kRepeatMs = kExtractSeconds * 1000;
constexpr double kMsPerDay = 86400000.0;

} // namespace

void TInstanceKM1::ResetRecords() {
    FRecords = TRecords{};
}

void TInstanceKM1::SendToAnalyze() {
    if (!FPTAConnected || !FIsRecord) {
        return;
    }
    // One extract per frequency every ten seconds of a recording; counted in whole
    // milliseconds, so that a request exactly ten seconds on is taken.
    const double requested = platform::toDateTime(platform::localTime());
    if (FRecords.IsPTA && FBuffPTA.Freq == FFrequency &&
        std::llround((requested - FBuffPTA.Time) * kMsPerDay) < kRepeatMs) {
        return;
    }
    const platform::LocalTime cutTime = platform::localTime();
    FRecords.PTA_Time = platform::toDateTime(cutTime);
    FRecords.FileNamePTA =
        channelFileName(FPathPTA, cutTime, QStringLiteral("_%.5dкГц.ifs"), FFrequency);
    // Only an extract that is whole is announced: the writer has logged why it is not.
    if (!FFilePlrRec.CopyToFileChunkBySec(FRecords.FileNamePTA, kExtractSeconds)) {
        LogMsg(ui::Format(QStringLiteral("Channel %d - extract failed, not sent : %s"),
                          {FnRpu, FRecords.FileNamePTA}));
        return;
    }
    // A name taken in the same second gets a suffix; the record names the file made.
    FRecords.FileNamePTA = FFilePlrRec.ExtractFileName();
    TSP2PTAData record{};
    if (!encodePtaText(FRecords.FileNamePTA, record.FileName, false)) {
        LogMsg(ui::Format(
            QStringLiteral("Channel %d - extract name does not fit the record, not sent : %s"),
            {FnRpu, FRecords.FileNamePTA}));
        std::error_code ignored;
        std::filesystem::remove(platform::nativePath(FRecords.FileNamePTA.toStdString()), ignored);
        return;
    }
    FRecords.IsPTA = true;
    FRecords.nPTA = -1;
    record.Freq = FFrequency;
    record.Band = FBandIF;
    record.Demod = static_cast<int16_t>(FRegimDemod);
    record.Time = platform::toDateTime(platform::localTime());
    FBuffPTA = record;
    if (FOnSend2PTA) {
        const int32_t sent = FOnSend2PTA(kCmdExtract, &FBuffPTA, sizeof(FBuffPTA));
        if (sent != static_cast<int32_t>(sizeof(FBuffPTA))) {
            LogMsg(ui::Format(QStringLiteral("OnSend2PTA Err Sended[%d] <> Send[%d]"),
                              {sent, static_cast<int32_t>(sizeof(FBuffPTA))}));
        }
    }
}

} // namespace workstation
