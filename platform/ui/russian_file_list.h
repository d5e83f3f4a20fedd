#pragma once

class QFileDialog;

// Qt's file dialog lists the kinds of files under names its Russian translation does not
// reach ("Folder") and writes sizes and dates in the system's locale, English on most
// machines: the post's dialogs show them in Russian, as the rest of the dialog.
namespace ui {

// Makes the dialog Qt's own (a desktop's dialog would speak the desktop's language) and
// lists its files in Russian.
void listFilesInRussian(QFileDialog& dialog);

} // namespace ui
