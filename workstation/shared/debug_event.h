#pragma once

#include <QString>

#include <functional>

// How the post's components hand on their log lines: each raises its owner's handler
// with one line without a time stamp, and the main bar shows it in the debug window.
namespace workstation {

using TOnMsgDebug = std::function<void(const QString& AMsg)>;

} // namespace workstation
