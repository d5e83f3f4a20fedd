#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The open, save and folder dialogs, behind a seam that lets tests answer them.
namespace ui {

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QWidget* owner = nullptr;
    QString title;
    // As the class library writes it: description|patterns pairs,
    // "Bmp file (*.bmp)|*.bmp"; patterns separated by ';'.
    QString filter;
    QString initialDir;
    QString fileName;
    // Without a dot ("lst"): added to a chosen file name that has no extension.
    QString defaultExtension;
};

// The chosen file or folder; nullopt when the operator cancelled. A file chosen without
// an extension gets the request's default one, from a dialog or an interceptor alike.
std::optional<QString> runFileDialog(const FileDialogRequest& request);

// While set, every dialog goes to the interceptor, whose answer is the dialog's. An
// empty function restores real dialogs.
using FileDialogInterceptor =
    std::function<std::optional<QString>(const FileDialogRequest& request)>;
void setFileDialogInterceptor(FileDialogInterceptor interceptor);

// "Bmp file (*.bmp)|*.bmp" as Qt writes filters: "Bmp file (*.bmp)".
QString qtFileFilter(const QString& filter);

} // namespace ui
