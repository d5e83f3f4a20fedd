#include "platform/ui/resource_folders.h"

#include "platform/ui/system_fonts.h"

namespace ui {

namespace {

// Used from the GUI thread only, like the pictures and faces it leads to.
QStringList& folders() {
    static QStringList registered;
    return registered;
}

} // namespace

void addResourceFolder(const QString& folder) {
    if (folders().contains(folder)) {
        return;
    }
    folders().append(folder);
    SystemFonts::installFromNewFolder(folder);
}

QStringList resourceFolders() {
    return folders();
}

} // namespace ui
