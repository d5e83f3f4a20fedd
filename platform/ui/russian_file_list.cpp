/*
 * Puts a proxy over the non-native file dialog's model that rewrites, in Russian, the display text
 * of the size, kind and modified columns. Every other column and role passes through from the
 * source.
 */
#include "platform/ui/russian_file_list.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace ui {
namespace {

// The columns of Qt's file model.
enum Column { kNameColumn, kSizeColumn, kKindColumn, kModifiedColumn };

// The translation has these words in the dialog's context.
QString dialogWord(const char* text) {
    return QCoreApplication::translate("QFileDialog", text);
}

QString kindOf(const QFileInfo& file) {
    if (file.isDir()) {
        return dialogWord("Folder");
    }
    // For a file "a.txt", the translated "%1 File" gets "txt" in place of %1. A file without a
    // suffix gets the plain translated "File".
    return file.suffix().isEmpty() ? dialogWord("File") : dialogWord("%1 File").arg(file.suffix());
}

class RussianFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only display text from a QFileSystemModel source is rewritten; with any other source or
        // role, the proxy answers as the source does.
        if (role != Qt::DisplayRole || files == nullptr) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        switch (index.column()) {
        case kSizeColumn:
            // Folders show an empty size, and files show a size in the Russian locale's units.
            return files->isDir(source) ? QString()
                                        : russian.formattedDataSize(files->size(source));
        case kKindColumn:
            return kindOf(files->fileInfo(source));
        case kModifiedColumn:
            return russian.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

void listFilesInRussian(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the proxy's parent, so the dialog owns it.
    dialog.setProxyModel(new RussianFileModel(&dialog));
}

} // namespace ui
