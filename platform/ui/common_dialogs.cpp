#include "platform/ui/common_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace ui {

namespace {

FileDialogInterceptor& interceptor() {
    static FileDialogInterceptor installed;
    return installed;
}

} // namespace

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses of the description.
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            filters << description;
        } else {
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> runFileDialog(const FileDialogRequest& request) {
    if (interceptor()) {
        return interceptor()(request);
    }
    QString directory = request.initialDir;
    if (!request.fileName.isEmpty()) {
        directory = directory.isEmpty() ? request.fileName
                                        : directory + QLatin1Char('/') + request.fileName;
    }
    QString chosen;
    switch (request.kind) {
    case FileDialogKind::Open:
        chosen = QFileDialog::getOpenFileName(request.owner, request.title, directory,
                                              qtFileFilter(request.filter));
        break;
    case FileDialogKind::Save:
        chosen = QFileDialog::getSaveFileName(request.owner, request.title, directory,
                                              qtFileFilter(request.filter));
        break;
    case FileDialogKind::Folder:
        chosen = QFileDialog::getExistingDirectory(request.owner, request.title, directory);
        break;
    }
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen;
}

void setFileDialogInterceptor(FileDialogInterceptor replacement) {
    interceptor() = std::move(replacement);
}

} // namespace ui
