#include "platform/ui/system_fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include <stdexcept>

namespace ui {

namespace {

// The faces are embedded with the library, one BDF file each.
const QString faceFolder = QStringLiteral(":/ui/fonts");

struct FaceStandIn {
    const char* asked;
    const char* installed;
};

// The faces the windows were designed with, and what draws them here.
constexpr FaceStandIn standIns[] = {
    {"MS Sans Serif", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Courier New", "DejaVu Sans Mono"},
};

QByteArray readFace(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the font " + path.toStdString());
    }
    return file.readAll();
}

} // namespace

SystemFonts::SystemFonts() {
    const QStringList files =
        QDir(faceFolder).entryList({QStringLiteral("*.bdf")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        throw std::runtime_error("the program's fonts are missing from its resources");
    }
    for (const QString& file : files) {
        const QString path = faceFolder + '/' + file;
        const int id = QFontDatabase::addApplicationFontFromData(readFace(path));
        if (id < 0) {
            uninstall();
            throw std::runtime_error("cannot install the font " + path.toStdString());
        }
        fontIds_.push_back(id);
        families_ += QFontDatabase::applicationFontFamilies(id);
    }
    for (const FaceStandIn& standIn : standIns) {
        QFont::insertSubstitution(standIn.asked, standIn.installed);
    }
}

SystemFonts::~SystemFonts() {
    for (const FaceStandIn& standIn : standIns) {
        QFont::removeSubstitutions(standIn.asked);
    }
    uninstall();
}

void SystemFonts::uninstall() {
    for (const int id : fontIds_) {
        QFontDatabase::removeApplicationFont(id);
    }
    fontIds_.clear();
    families_.clear();
}

} // namespace ui
