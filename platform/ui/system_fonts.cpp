#include "platform/ui/system_fonts.h"

#include "platform/ui/font.h"
#include "platform/ui/resource_folders.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <stdexcept>

namespace ui {

namespace {

// The free faces made to the metrics of the windows' faces (Debian's fonts-wine, LGPL):
// the same advance widths and cell heights, so captions fit the widths the windows were
// laid out for. "MS Sans Serif" there is a raster face of the 8-point cell (13 pixels).
const QString kMetricFaceFolder = QStringLiteral("/usr/share/wine/fonts");

struct FaceStandIn {
    const char* asked;
    const char* metricFile; // in kMetricFaceFolder; nullptr: none that fits better
    const char* fallback;   // drawn when the metric face is not on the machine
};

constexpr FaceStandIn standIns[] = {
    {"MS Sans Serif", "ms_sans_serif.ttf", "DejaVu Sans"},
    {"Tahoma", "tahoma.ttf", "DejaVu Sans"},
    // DejaVu Sans Mono advances 7 pixels at 11, as the 8-point face does.
    {"Courier New", nullptr, "DejaVu Sans Mono"},
};

// The raster "MS Sans Serif" has the one cell; larger sizes draw in its scalable
// relative, which keeps the proportions.
constexpr int kRasterSansLargestPixelSize = 13;
const QString kRasterSans = QStringLiteral("MS Sans Serif");
const QString kScalableSans = QStringLiteral("Tahoma");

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

QString drawnFamily(const QString& asked, int pixelSize) {
    if (pixelSize > kRasterSansLargestPixelSize &&
        asked.compare(kRasterSans, Qt::CaseInsensitive) == 0) {
        return kScalableSans;
    }
    return asked;
}

SystemFonts::SystemFonts() {
    try {
        for (const QString& folder : resourceFolders()) {
            install(folder);
        }
        installStandIns();
    } catch (...) {
        uninstall();
        throw;
    }
    // Message boxes and the standard dialogs take the application's font, as the
    // windows take theirs.
    previousApplicationFont_ = QGuiApplication::font();
    QGuiApplication::setFont(toQFont(ui::Font{}));
    living().push_back(this);
}

SystemFonts::~SystemFonts() {
    std::erase(living(), this);
    QGuiApplication::setFont(previousApplicationFont_);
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
        const int id = addFace(path);
        families_ += QFontDatabase::applicationFontFamilies(id);
    }
}

void SystemFonts::installStandIns() {
    for (const FaceStandIn& standIn : standIns) {
        const QString path =
            standIn.metricFile ? kMetricFaceFolder + '/' + standIn.metricFile : QString();
        if (!path.isEmpty() && QFile::exists(path) &&
            QFontDatabase::applicationFontFamilies(addFace(path)).contains(standIn.asked)) {
            continue;
        }
        QFont::insertSubstitution(standIn.asked, standIn.fallback);
    }
}

int SystemFonts::addFace(const QString& path) {
    const int id = QFontDatabase::addApplicationFontFromData(readFace(path));
    if (id < 0) {
        throw std::runtime_error("cannot install the font " + path.toStdString());
    }
    fontIds_.push_back(id);
    return id;
}

void SystemFonts::uninstall() {
    for (const FaceStandIn& standIn : standIns) {
        QFont::removeSubstitutions(standIn.asked);
    }
    for (const int id : fontIds_) {
        QFontDatabase::removeApplicationFont(id);
    }
    fontIds_.clear();
    families_.clear();
}

} // namespace ui
