// Writes the raster faces of "MyFont" as BDF files into the folder given, one file
// per face: the build embeds those files, this program is run only when the glyphs
// change (see the resources README).
#include "display/resources/generator/digital_faces.h"
#include "display/resources/generator/face_file_name.h"
#include "platform/ui/bitmap_faces/bdf_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const display::generator::DigitalFaceDesign& design :
         display::generator::digitalFaceDesigns()) {
        const std::filesystem::path path = folder / display::generator::faceFileName(design.family);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << ui::generator::bdfText(display::generator::digitalFace(design));
        if (!file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
