// Writes the bitmaps of the level meter and the tuning knob as 256-colour PNG files
// into the folder given: the build embeds those files, this program is run only
// when the pictures change (see the resources README).
#include "display/resources/generator/indexed_colours.h"
#include "display/resources/generator/pictures.h"

#include <QDir>
#include <QImage>

#include <cstdio>
#include <vector>

namespace {

struct Output {
    const char* name;
    QImage picture;
    std::vector<QRgb> exactColours;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace display::generator;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::vector<Output> outputs = {
        {"LEVEL", levelFacePicture(), {meterFaceColour}},
        {"LED_ON", lampPicture(true), {meterFaceColour}},
        {"LED_OFF", lampPicture(false), {meterFaceColour}},
        {"VL256_1BACK", knobPicture(KnobLook::Graphite), {knobCapColour, panelColour}},
        {"VL256_2BACK", knobPicture(KnobLook::Aluminium), {knobCapColour, panelColour}},
        {"VL256PP", dimplePicture(), {knobCapColour}},
    };
    for (const Output& output : outputs) {
        const QString path = folder.filePath(QString("%1.png").arg(output.name));
        if (!toIndexedColours(output.picture, output.exactColours).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
