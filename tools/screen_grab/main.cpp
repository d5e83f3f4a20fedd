/*
 * Command-line tool that saves the whole virtual screen as a PNG. It checks its one argument, asks
 * `gallery::missingDisplay` whether a display can be reached, then grabs the root window over the
 * primary screen's virtual geometry. It exits with 0 on success or help, 2 on a usage error, and 1
 * when there is no display, no screen, or the save fails.
 */
#include "tools/control_gallery/display_check.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An unset variable reads as an empty string, the same as one that is set to empty.
std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

} // namespace

// screen_grab FILE: saves the whole virtual screen, every screen of the display, as a PNG.
int main(int argc, char* argv[]) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: %s FILE\n", argv[0]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    // Checked before `QGuiApplication` is made, so a missing display ends with a message on stderr
    // and exit code 1.
    if (const std::string missing = gallery::missingDisplay(environmentVariable);
        !missing.empty()) {
        std::fprintf(stderr, "%s: cannot open a display (%s)\n", argv[0], missing.c_str());
        return 1;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "%s: the display has no screen\n", argv[0]);
        return 1;
    }
    const QRect desktop = screen->virtualGeometry();
    // Window 0 is the root window: the desktop as shown, every window on it.
    const QPixmap picture =
        screen->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    // A null pixmap means the grab failed; the save is attempted only on a real picture.
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot save %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
