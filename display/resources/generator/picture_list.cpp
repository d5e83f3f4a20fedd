/*
 * Lists every picture the generator writes, each under its resource name with the colours that
 * must survive the reduction exactly, and reduces each one to indexed colours in that order. The
 * meter, lamp, knob, dimple and close pictures pin their background colours; the strips, pointers,
 * button faces and flags pin none.
 */
#include "display/resources/generator/picture_list.h"

#include "display/resources/generator/analyzer_pictures.h"
#include "display/resources/generator/indexed_colours.h"
#include "display/resources/generator/pictures.h"

namespace display::generator {

namespace {

// exactColours is passed to toIndexedColours as its pinned list; an empty list leaves every colour
// to the reduction.
struct Painted {
    std::string name;
    QImage picture;
    std::vector<QRgb> exactColours;
};

std::vector<Painted> paintedPictures() {
    std::vector<Painted> pictures = {
        {"LEVEL", levelFacePicture(), {meterFaceColour}},
        {"LED_ON", lampPicture(true), {meterFaceColour}},
        {"LED_OFF", lampPicture(false), {meterFaceColour}},
        {"VL256_1BACK", knobPicture(KnobLook::Graphite), {knobCapColour, panelColour}},
        {"VL256_2BACK", knobPicture(KnobLook::Aluminium), {knobCapColour, panelColour}},
        {"VL256PP", dimplePicture(), {knobCapColour}},
        {"CLOSE", closePicture(), {panelColour}},
    };
    for (const VerticalStrip& strip : verticalStrips()) {
        pictures.push_back({strip.name, verticalStripPicture(strip), {}});
    }
    for (const HorizontalStrip& strip : horizontalStrips()) {
        pictures.push_back({strip.name, horizontalStripPicture(strip), {}});
    }
    pictures.push_back({"POINTER_LEFT", pointerPicture(PointerKind::Left), {}});
    pictures.push_back({"POINTER_MIDDLE", pointerPicture(PointerKind::Middle), {}});
    pictures.push_back({"POINTER_RIGHT", pointerPicture(PointerKind::Right), {}});
    const std::pair<ButtonFace, const char*> faces[] = {{ButtonFace::Key, "KEY"},
                                                        {ButtonFace::Enter, "ENTER"},
                                                        {ButtonFace::Start, "START"},
                                                        {ButtonFace::Record, "RECORD"}};
    // Each face gives two pictures: its name with _UP, drawn from the raised state (false), and
    // with _DOWN, drawn from the pressed one.
    for (const auto& [face, name] : faces) {
        pictures.push_back({std::string(name) + "_UP", buttonFacePicture(face, false), {}});
        pictures.push_back({std::string(name) + "_DOWN", buttonFacePicture(face, true), {}});
    }
    // Only entries 0, 1 and 5 are drawn, under the names FLAG0, FLAG1 and FLAG5.
    for (int entry : {0, 1, 5}) {
        pictures.push_back({"FLAG" + std::to_string(entry), flagPicture(entry), {}});
    }
    return pictures;
}

} // namespace

std::vector<GeneratedPicture> generatedPictures() {
    std::vector<GeneratedPicture> generated;
    // The range-for keeps the temporary vector alive for the whole loop, so each name can be moved
    // out of it.
    for (Painted& painted : paintedPictures()) {
        generated.push_back(
            {std::move(painted.name), toIndexedColours(painted.picture, painted.exactColours)});
    }
    return generated;
}

} // namespace display::generator
