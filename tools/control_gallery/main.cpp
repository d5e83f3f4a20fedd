#include "tools/control_gallery/gallery_window.h"

#include "platform/ui/application.h"

#include <QApplication>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <cstring>

// control_gallery [--screenshot FILE]: shows the gallery, or saves a PNG of its window
// and exits.
int main(int argc, char* argv[]) {
    const char* screenshot = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        screenshot = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--screenshot FILE]\n", argv[0]);
        return 2;
    }
    ui::keepScaleFactorOne();
    QApplication qtApplication(argc, argv);
    ui::Application application;
    application.SetTitle(gallery::kTitle);
    gallery::GalleryWindow window = gallery::makeGalleryWindow();
    application.SetMainForm(window.form.get());
    if (screenshot == nullptr) {
        return application.Run();
    }
    window.form->Show();
    application.ProcessMessages();
    if (!window.form->grab().save(QString::fromLocal8Bit(screenshot), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", screenshot);
        return 1;
    }
    return 0;
}
