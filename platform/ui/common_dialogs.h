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

// A dialog over the post's names on drive `letter` ("d:\data"): the request's folder is
// taken as such a name (a Linux path stays as it is), and a file or folder chosen inside
// the drive's folder comes back as one ("d:\data\x.lst"); one chosen elsewhere comes
// back as its Linux path. The interceptor sees the dialog's side: Linux paths.
std::optional<QString> runDriveFileDialog(FileDialogRequest request, char letter);

// While set, every dialog goes to the interceptor, whose answer is the dialog's. An
// empty function restores real dialogs.
using FileDialogInterceptor =
    std::function<std::optional<QString>(const FileDialogRequest& request)>;
void setFileDialogInterceptor(FileDialogInterceptor interceptor);

// "Bmp file (*.bmp)|*.bmp" as Qt writes filters: "Bmp file (*.bmp)".
QString qtFileFilter(const QString& filter);

} // namespace ui
