/*
 * Builds a file path from the folder, the start time in the fixed picture and a tail formatted
 * with the frequency in whole kHz.
 */
#include "workstation/channel/channel_file_names.h"

#include "platform/ui/date_time_format.h"
#include "platform/ui/format.h"

namespace workstation {

QString channelFileName(const QString& folder, const platform::LocalTime& time,
                        const QString& kHzTail, int32_t frequencyHz) {
    static const QString kTimePicture = QStringLiteral(R"(yyyy"_"mm"_"dd"_"hh"ч"nn"м"ss"с")");
    // Integer division truncates the frequency: 14 250 600 Hz gives 14250 for the tail.
    return folder + ui::FormatDateTime(kTimePicture, time) +
           ui::Format(kHzTail, {frequencyHz / 1000});
}

} // namespace workstation
