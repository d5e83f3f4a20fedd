#pragma once

#include "workstation/shared/debug_event.h"

#include <QString>

#include <string>
#include <system_error>

// A save of the post's settings that did not reach its file (a file the operator cannot
// write, a full disk) is said once, naming the file and why, so that a post that ends
// without its settings does not end as if they were kept.
namespace workstation {

QString failedSaveLine(const std::string& file, std::error_code error);

// The line goes to `log`, the debug window's road; with the debug window gone (the
// channels save at the end, after it) it goes to standard error as well, where it is
// still seen.
void reportFailedSave(const TOnMsgDebug& log, const std::string& file, std::error_code error);

} // namespace workstation
