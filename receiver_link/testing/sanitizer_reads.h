#pragma once

#include "common/uncounted_reads.h"

namespace usbpellor::testing {

using plrm1::withUncountedReads;

} // namespace usbpellor::testing
