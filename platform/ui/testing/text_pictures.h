#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <string>

// Text drawn black on white, and pictures of two colours written out as rows of
// '#' and '.', so that a failed comparison shows what was drawn.
namespace ui::test {

inline QImage drawnText(const QFont& font, const QString& text, QSize size, QPoint baseline) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(baseline, text);
    return image;
}

// Pixels neither black nor white show as '?'.
inline std::string asRows(const QImage& image) {
    std::string rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFFu;
            rows += pixel == 0 ? '#' : pixel == 0xFFFFFFu ? '.' : '?';
        }
        rows += '\n';
    }
    return rows;
}

} // namespace ui::test
