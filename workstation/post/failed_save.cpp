/*
 * Builds the line that names a settings file which could not be saved, with the error's text. The
 * line goes to the given log, and also to standard error while no debug window exists.
 */
#include "workstation/post/failed_save.h"

#include "workstation/post/j_debug_wnd.h"

#include <cstdio>

namespace workstation {

QString failedSaveLine(const std::string& file, std::error_code error) {
    return QStringLiteral("can't save %1 : \"%2\"")
        .arg(QString::fromStdString(file), QString::fromStdString(error.message()));
}

void reportFailedSave(const TOnMsgDebug& log, const std::string& file, std::error_code error) {
    const QString line = failedSaveLine(file, error);
    if (log) {
        log(line);
    }
    if (DebugForm() == nullptr) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }
}

} // namespace workstation
