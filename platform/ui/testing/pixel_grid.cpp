/*
 * Turns an image, or a rectangle of one, into text: each pixel's colour is looked up in a legend,
 * giving one character per pixel and a newline per row.
 */
#include "platform/ui/testing/pixel_grid.h"

namespace ui::test {

const Legend& standardLegend() {
    static const Legend legend = {
        {clBlack.value, '.'}, {clWhite.value, '#'},  {clRed.value, 'R'},  {clLime.value, 'G'},
        {clBlue.value, 'B'},  {clYellow.value, 'Y'}, {clAqua.value, 'C'}, {clFuchsia.value, 'M'},
    };
    return legend;
}

std::string pixelGrid(const QImage& image, const Legend& legend) {
    return pixelGrid(image, 0, 0, image.width(), image.height(), legend);
}

std::string pixelGrid(const QImage& image, int left, int top, int width, int height,
                      const Legend& legend) {
    std::string text;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            // fromQRgb converts the pixel to the legend's colour value. Any colour outside the
            // legend, a near miss included, prints as '?'.
            const auto found = legend.find(fromQRgb(image.pixel(x, y)).value);
            text += found == legend.end() ? '?' : found->second;
        }
        text += '\n';
    }
    return text;
}

} // namespace ui::test
