#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The program's own raster faces, those in the fonts/ of every registered resource
// folder (resource_folders.h), installed for this process only while the object
// lives, and the face names the windows ask for that this system has under other
// names ("MS Sans Serif", "Tahoma", "Courier New"). The application object makes one
// before the first window and keeps it until the last window is gone.
namespace ui {

class SystemFonts {
public:
    // Throws std::runtime_error when a face cannot be installed (no application
    // object yet, or a damaged font file); nothing stays installed then.
    SystemFonts();
    ~SystemFonts();
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    // The families installed, as the windows select them.
    const QStringList& families() const { return families_; }

    // Installs the faces of a folder registered after this object was made into every
    // one that lives; throws as the constructor does.
    static void installFromNewFolder(const QString& folder);

private:
    void install(const QString& folder);
    void uninstall();

    std::vector<int> fontIds_;
    QStringList families_;
};

} // namespace ui
