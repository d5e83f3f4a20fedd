#include "platform/ui/system_fonts.h"

#include "platform/ui/resource_folders.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include <stdexcept>

namespace ui {

namespace {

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

// Those made and not yet gone, so that a folder registered later reaches them too.
// GUI thread only.
std::vector<SystemFonts*>& living() {
    static std::vector<SystemFonts*> fonts;
    return fonts;
}

} // namespace

SystemFonts::SystemFonts() {
    try {
        for (const QString& folder : resourceFolders()) {
            install(folder);
        }
    } catch (...) {
        uninstall();
        throw;
    }
    for (const FaceStandIn& standIn : standIns) {
        QFont::insertSubstitution(standIn.asked, standIn.installed);
    }
    living().push_back(this);
}

SystemFonts::~SystemFonts() {
    std::erase(living(), this);
    for (const FaceStandIn& standIn : standIns) {
        QFont::removeSubstitutions(standIn.asked);
    }
    uninstall();
}

void SystemFonts::installFromNewFolder(const QString& folder) {
    for (SystemFonts* fonts : living()) {
        fonts->install(folder);
    }
}

void SystemFonts::install(const QString& folder) {
    const QString faceFolder = folder + QStringLiteral("/fonts");
    const QStringList files =
        QDir(faceFolder).entryList({QStringLiteral("*.bdf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString path = faceFolder + '/' + file;
        const int id = QFontDatabase::addApplicationFontFromData(readFace(path));
        if (id < 0) {
            throw std::runtime_error("cannot install the font " + path.toStdString());
        }
        fontIds_.push_back(id);
        families_ += QFontDatabase::applicationFontFamilies(id);
    }
}

void SystemFonts::uninstall() {
    for (const int id : fontIds_) {
        QFontDatabase::removeApplicationFont(id);
    }
    fontIds_.clear();
    families_.clear();
}

} // namespace ui
