/*
 * Converts a picture to an 8-bit indexed one of at most 256 colours. It counts the pixels of each
 * distinct colour. When those colours and the pinned ones fit, it keeps them all; otherwise it
 * reserves the pinned colours and reduces the rest by median cut, each time splitting the box with
 * the highest pixel count times channel range, until the palette is full. Each distinct colour is
 * then matched once to its nearest palette entry by squared RGB distance, and every pixel takes
 * that index.
 */
#include "display/resources/generator/indexed_colours.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace display::generator {

namespace {

constexpr int paletteSize = 256;

// A distinct colour and the number of pixels that have it.
struct Weighted {
    QRgb colour;
    long long count;
};

int channel(QRgb colour, int which) {
    switch (which) {
    case 0:
        return qRed(colour);
    case 1:
        return qGreen(colour);
    default:
        return qBlue(colour);
    }
}

// A box of colours of median cut.
struct ColourBox {
    std::vector<Weighted> colours;

    // Needs at least one colour in the box.
    int range(int which) const {
        const auto [low, high] = std::minmax_element(
            colours.begin(), colours.end(), [which](const Weighted& x, const Weighted& y) {
                return channel(x.colour, which) < channel(y.colour, which);
            });
        return channel(high->colour, which) - channel(low->colour, which);
    }
    int widestChannel() const {
        int widest = 0;
        // A tie keeps the earlier channel, in the order red, green, blue.
        for (int which = 1; which < 3; ++which) {
            if (range(which) > range(widest)) {
                widest = which;
            }
        }
        return widest;
    }
    long long pixels() const {
        long long total = 0;
        for (const Weighted& entry : colours) {
            total += entry.count;
        }
        return total;
    }
    // Splitting the box that most pixels spread widest over helps the picture most.
    long long splitPriority() const {
        // A one-colour box scores -1 and cannot be split; 1000 pixels over a widest range of 40
        // score 40000.
        return colours.size() < 2 ? -1 : pixels() * range(widestChannel());
    }
    QRgb mean() const {
        std::array<long long, 3> sums{};
        const long long total = pixels();
        for (const Weighted& entry : colours) {
            for (int which = 0; which < 3; ++which) {
                sums[static_cast<size_t>(which)] += channel(entry.colour, which) * entry.count;
            }
        }
        // Adding total / 2 before dividing rounds each mean to the nearest integer: a sum of 5
        // over 2 pixels gives (5 + 1) / 2 = 3.
        return qRgb(static_cast<int>((sums[0] + total / 2) / total),
                    static_cast<int>((sums[1] + total / 2) / total),
                    static_cast<int>((sums[2] + total / 2) / total));
    }
    // The two halves at the pixel-weighted median of the widest channel.
    std::pair<ColourBox, ColourBox> split() const {
        const int which = widestChannel();
        std::vector<Weighted> sorted = colours;
        // Equal channel values are ordered by the whole colour, so the sort and the cut do not
        // depend on the input's order.
        std::sort(sorted.begin(), sorted.end(), [which](const Weighted& x, const Weighted& y) {
            return channel(x.colour, which) < channel(y.colour, which) ||
                   (channel(x.colour, which) == channel(y.colour, which) && x.colour < y.colour);
        });
        const long long half = pixels() / 2;
        long long seen = 0;
        // cut runs from 1 to at most size - 1, so each half keeps at least one colour. Sorted
        // counts 10, 1, 1 (half 6) cut after the first colour; counts 1, 1, 10 reach the bound and
        // cut before the last.
        size_t cut = 1;
        for (; cut < sorted.size() - 1; ++cut) {
            seen += sorted[cut - 1].count;
            if (seen >= half) {
                break;
            }
        }
        return {ColourBox{{sorted.begin(), sorted.begin() + static_cast<long>(cut)}},
                ColourBox{{sorted.begin() + static_cast<long>(cut), sorted.end()}}};
    }
};

int distance(QRgb x, QRgb y) {
    const int red = qRed(x) - qRed(y);
    const int green = qGreen(x) - qGreen(y);
    const int blue = qBlue(x) - qBlue(y);
    return red * red + green * green + blue * blue;
}

std::vector<QRgb> choosePalette(const std::map<QRgb, long long>& histogram,
                                const std::vector<QRgb>& pinned) {
    const std::set<QRgb> pinnedSet(pinned.begin(), pinned.end());
    // When everything fits, the palette is the sorted set of pinned and present colours, with no
    // averaging.
    if (histogram.size() + pinnedSet.size() <= paletteSize) {
        std::set<QRgb> all = pinnedSet;
        for (const auto& [colour, count] : histogram) {
            all.insert(colour);
        }
        return {all.begin(), all.end()};
    }
    // Pinned colours stay out of the boxes, since they have entries of their own.
    std::vector<ColourBox> boxes(1);
    for (const auto& [colour, count] : histogram) {
        if (!pinnedSet.contains(colour)) {
            boxes.front().colours.push_back({colour, count});
        }
    }
    // Ends when the palette is full or every box holds a single colour.
    while (boxes.size() + pinnedSet.size() < paletteSize) {
        const auto widest =
            std::max_element(boxes.begin(), boxes.end(), [](const auto& x, const auto& y) {
                return x.splitPriority() < y.splitPriority();
            });
        if (widest->splitPriority() < 0) {
            break;
        }
        // The lower half replaces the split box in place, and the upper half is appended.
        auto [low, high] = widest->split();
        *widest = std::move(low);
        boxes.push_back(std::move(high));
    }
    // Pinned colours come first, in sorted order, followed by one mean per box.
    std::vector<QRgb> palette(pinnedSet.begin(), pinnedSet.end());
    for (const ColourBox& box : boxes) {
        palette.push_back(box.mean());
    }
    return palette;
}

} // namespace

QImage toIndexedColours(const QImage& picture, const std::vector<QRgb>& pinned) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, long long> histogram;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // RGB32 pixels read as 0xffRRGGBB; the OR keeps every key in that form, in this count
            // and in the lookup below.
            ++histogram[source.pixel(x, y) | 0xFF000000u];
        }
    }
    const std::vector<QRgb> palette = choosePalette(histogram, pinned);
    // Only the pinned colours can push the palette past 256, when they leave no entry for the
    // rest.
    if (palette.size() > paletteSize) {
        throw std::invalid_argument("more pinned colours than a 256-colour picture holds");
    }

    std::map<QRgb, int> nearest;
    for (const auto& [colour, count] : histogram) {
        // A tie goes to the lower index, since only a strictly smaller distance replaces the best;
        // a kept or pinned colour finds its own entry at distance 0.
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t index = 0; index < palette.size(); ++index) {
            const int d = distance(colour, palette[index]);
            if (d < bestDistance) {
                best = static_cast<int>(index);
                bestDistance = d;
            }
        }
        nearest[colour] = best;
    }

    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    for (int y = 0; y < source.height(); ++y) {
        uchar* line = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // nearest has an entry for every colour of source, so at always finds one; each
            // pixel's index is written as one byte of its scan line.
            line[x] = static_cast<uchar>(nearest.at(source.pixel(x, y) | 0xFF000000u));
        }
    }
    return indexed;
}

} // namespace display::generator
