#pragma once

#include "platform/core/clock.h"

#include <QString>

#include <cstdint>

// The names a channel gives its files: the folder, the local time of the start as
// "yyyy_mm_dd_hhчnnмssс", then a tail formatted with the frequency in kHz (for example
// "_%.5dкГц.ifs").
namespace workstation {

QString channelFileName(const QString& folder, const platform::LocalTime& time,
                        const QString& kHzTail, int32_t frequencyHz);

} // namespace workstation
