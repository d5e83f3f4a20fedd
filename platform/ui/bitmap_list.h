#pragma once

#include <QImage>
#include <QObject>

#include <string_view>
#include <vector>

// A list of pictures of one size, taken by index: the pictures that bitmap images
// show (a lamp's off and on, a bar's flags). The first picture sets the size.
namespace ui {

class BitmapList : public QObject {
    Q_OBJECT

public:
    BitmapList() = default;

    int Count() const { return static_cast<int>(bitmaps_.size()); }
    // The size of every picture; empty while the list is.
    QSize Size() const { return bitmaps_.empty() ? QSize() : bitmaps_.front().size(); }
    // The picture at index; a null image for an index outside the list.
    const QImage& Bitmap(int index) const;

    // Throws std::invalid_argument for a null picture or one of another size than the
    // list's.
    void Add(const QImage& bitmap);
    // Adds the program's bitmaps of these names (resource_bitmaps.h), in order; throws
    // ResourceNotFound for a name the program has none for.
    void AddResources(std::initializer_list<std::string_view> names);
    void Clear();

signals:
    // After every change; the images that show the list paint again.
    void changed();

private:
    std::vector<QImage> bitmaps_;
};

} // namespace ui
