#pragma once

#include <QStringList>

#include <vector>

namespace ui {

// The program's own raster faces ("NilFont" and the "Digital Char" faces of the
// readouts), installed for this process only while the object lives, and the face
// names the windows ask for that this system has under other names ("MS Sans
// Serif", "Tahoma", "Courier New"). Create it once, after the application object and
// before the first window, and keep it until the last window is gone.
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

private:
    void uninstall();

    std::vector<int> fontIds_;
    QStringList families_;
};

} // namespace ui
