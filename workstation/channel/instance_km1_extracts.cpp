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

void TInstanceKM1::SendToAnalyze() {
    if (!FPTAConnected || !IsRecord()) {
        return;
    }
    // One extract per frequency every ten seconds of a recording; counted in whole
    // milliseconds, so that a request exactly ten seconds on is taken.
    const double requested = platform::toDateTime(platform::localTime());
    if (Records().IsPTA && FBuffPTA.Freq == FFrequency &&
        std::llround((requested - FBuffPTA.Time) * kMsPerDay) < kRepeatMs) {
        return;
    }
    const platform::LocalTime cutTime = platform::localTime();
    const QString& fileNamePTA = Records().FileNamePTA;
    // Only an extract that is whole is announced: the writer has logged why it is not.
    if (!FRuns.CutExtract(
            channelFileName(FPathPTA, cutTime, QStringLiteral("_%.5dкГц.ifs"), FFrequency),
            platform::toDateTime(cutTime), kExtractSeconds)) {
        LogMsg(ui::Format(QStringLiteral("Channel %d - extract failed, not sent : %s"),
                          {FnRpu, fileNamePTA}));
        return;
    }
    TSP2PTAData record{};
    if (!encodePtaText(fileNamePTA, record.FileName, false)) {
        LogMsg(ui::Format(
            QStringLiteral("Channel %d - extract name does not fit the record, not sent : %s"),
            {FnRpu, fileNamePTA}));
        std::error_code ignored;
        std::filesystem::remove(platform::nativePath(fileNamePTA.toStdString()), ignored);
        return;
    }
    FRuns.MarkExtractSent();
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
