#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

// The program's own raster faces, those in the fonts/ of every registered resource
// folder (resource_folders.h), installed for this process only while the object
// lives, and stand-ins for the faces the windows ask for ("MS Sans Serif", "Tahoma",
// "Courier New"): free faces of the same metrics where the machine has them, else a
// face of this system by another name. The application's own font (message boxes,
// standard dialogs) is the windows' default while the object lives. The application
// object makes one before the first window and keeps it until the last window is gone.
namespace ui {

class SystemFonts {
public:
    // Throws std::runtime_error when a face cannot be installed (no application
    // object yet, or a damaged font file); nothing stays installed then.
    SystemFonts();
    ~SystemFonts();
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    // The families installed from the resource folders, as the windows select them.
    const QStringList& families() const { return families_; }

    // Installs the faces of a folder registered after this object was made into every
    // one that lives; throws as the constructor does.
    static void installFromNewFolder(const QString& folder);

private:
    void install(const QString& folder);
    void installStandIns();
    int addFace(const QString& path);
    void uninstall();

    std::vector<int> fontIds_;
    QStringList families_;
    QFont previousApplicationFont_;
};

// The family that draws a face asked for at a pixel size: the raster stand-in of
// "MS Sans Serif" has one size, and larger text takes a scalable face.
QString drawnFamily(const QString& asked, int pixelSize);

} // namespace ui
