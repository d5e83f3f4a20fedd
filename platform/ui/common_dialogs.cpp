/*
 * Runs open, save and folder dialogs through one path. runFileDialog asks the installed
 * interceptor if there is one, or otherwise a QFileDialog built from the request, and then appends
 * the default extension to the answer. qtFileFilter rewrites the class library's pipe-separated
 * filter into Qt's form. runDriveFileDialog turns a drive name into a native path before the
 * dialog. Afterwards it maps the chosen path back onto the drive when nameOnDrive gives a name for
 * it.
 */
#include "platform/ui/common_dialogs.h"

#include "platform/core/paths.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/russian_file_list.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace ui {

namespace {

FileDialogInterceptor& interceptor() {
    // The interceptor is a function-local static, so it exists before first use; it starts empty,
    // which means real dialogs are shown.
    static FileDialogInterceptor installed;
    return installed;
}

// The default extension goes on a file name whose last part has no dot.
QString withDefaultExtension(const FileDialogRequest& request, const QString& chosen) {
    if (request.kind == FileDialogKind::Folder || request.defaultExtension.isEmpty()) {
        return chosen;
    }
    const QString lastPart = chosen.section(QLatin1Char('/'), -1);
    // Only the last part is checked. For example, "/tmp/a.b/list" with "lst" becomes
    // "/tmp/a.b/list.lst", while a path ending in '/' is left unchanged.
    if (lastPart.isEmpty() || lastPart.contains(QLatin1Char('.'))) {
        return chosen;
    }
    return chosen + QLatin1Char('.') + request.defaultExtension;
}

} // namespace

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in pairs, and a trailing description without patterns is dropped. For
    // example, "Bmp (*.bmp)|*.bmp;*.dib" gives "*.bmp *.dib", which is not in the description, so
    // the result is "Bmp (*.bmp) (*.bmp *.dib)".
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

namespace {

std::optional<QString> askOperator(const FileDialogRequest& request) {
    QString directory = request.initialDir;
    if (!request.fileName.isEmpty()) {
        // The file name is joined onto the folder so that the dialog opens there with that name
        // preselected.
        directory = directory.isEmpty() ? request.fileName
                                        : directory + QLatin1Char('/') + request.fileName;
    }
    QFileDialog dialog(request.owner, request.title, directory, qtFileFilter(request.filter));
    listFilesInRussian(dialog);
    switch (request.kind) {
    case FileDialogKind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    int answer = QDialog::Rejected;
    {
        // A close of the program ends the dialog as Cancel.
        const ModalLoopScope scope([&dialog] { dialog.reject(); });
        answer = dialog.exec();
    }
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog whose selection is missing or empty also counts as cancelled.
    if (answer != QDialog::Accepted || chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return chosen.front();
}

} // namespace

std::optional<QString> runFileDialog(const FileDialogRequest& request) {
    const std::optional<QString> chosen =
        interceptor() ? interceptor()(request) : askOperator(request);
    if (!chosen) {
        return std::nullopt;
    }
    return withDefaultExtension(request, *chosen);
}

std::optional<QString> runDriveFileDialog(FileDialogRequest request, char letter) {
    // The interceptor and the dialog both see native paths; only the final answer is translated
    // back to a drive name.
    request.initialDir =
        QString::fromStdString(platform::nativePath(request.initialDir.toStdString()).string());
    const std::optional<QString> chosen = runFileDialog(request);
    if (!chosen) {
        return std::nullopt;
    }
    if (const auto name = platform::nameOnDrive(chosen->toStdString(), letter)) {
        return QString::fromStdString(*name);
    }
    return chosen;
}

void setFileDialogInterceptor(FileDialogInterceptor replacement) {
    interceptor() = std::move(replacement);
}

} // namespace ui
