// Writes the system's pictures as 256-colour PNG files into the folder given: the build
// embeds those files, this program is run only when the pictures change (see the
// resources README).
#include "display/resources/generator/picture_list.h"

#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const auto& [name, picture] : display::generator::generatedPictures()) {
        const QString path = folder.filePath(QString("%1.png").arg(QString::fromStdString(name)));
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
