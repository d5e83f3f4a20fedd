/*
 * Keeps a control's picture and its on-screen surface, both made when first needed at the size set
 * last. Paint draws on the picture's canvas. copyPictureToSurface and copyToSurface then write
 * only the changed pixels into the surface. exchangeWithSurface swaps the two pixel blocks instead
 * and remembers the caller's image. Each request for the surface's canvas first hands that image
 * its pixels back, so the swap ends like a copy. beginBracket and endBracket count nested paints.
 */
#include "platform/ui/paint_surface.h"

#include "platform/ui/blit.h"
#include "platform/ui/exceptions.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/raster.h"

#include <utility>

namespace ui {

// The canvas on the picture: the picture is made when drawing first needs it.
class PaintSurface::PictureCanvas : public ui::Canvas {
public:
    explicit PictureCanvas(PaintSurface& owner) : owner_(owner) {}

protected:
    // This runs when drawing first needs a handle, so the picture takes the owner's size at that
    // moment.
    void CreateHandle() override {
        owner_.picture_ = CreateCompatibleBitmap(owner_.width_, owner_.height_);
        setHandle(&owner_.picture_);
    }

private:
    PaintSurface& owner_;
};

PaintSurface::PaintSurface() = default;

PaintSurface::~PaintSurface() = default;

void PaintSurface::setSize(int width, int height) {
    width_ = width;
    height_ = height;
    pictureCanvas_.reset();
    picture_ = QImage();
    surfaceCanvas_.reset();
    surface_ = QImage();
    // A remembered image is forgotten without its pixels, because the surface it would copy from
    // is gone.
    exchanged_ = nullptr;
}

ui::Canvas& PaintSurface::pictureCanvas() {
    if (!pictureCanvas_) {
        pictureCanvas_ = std::make_unique<PictureCanvas>(*this);
    }
    return *pictureCanvas_;
}

ui::Canvas* PaintSurface::surfaceCanvas() {
    if (width_ == 0 || height_ == 0) {
        return nullptr;
    }
    // Any swapped image is given its pixels back before the caller can write on the surface.
    returnPicture(true);
    if (surface_.isNull()) {
        surface_ = CreateCompatibleBitmap(width_, height_);
    }
    if (!surfaceCanvas_) {
        surfaceCanvas_ = std::make_unique<ui::Canvas>(surface_);
    }
    return surfaceCanvas_.get();
}

void PaintSurface::flushSurface() {
    if (surfaceCanvas_) {
        surfaceCanvas_->flush();
    }
}

QRect PaintSurface::copyPictureToSurface() {
    if (surfaceCanvas() == nullptr) {
        return {};
    }
    ui::Canvas& canvas = pictureCanvas();
    const QImage& picture = *canvas.Handle();
    canvas.flush();
    return copyToSurface(picture);
}

QRect PaintSurface::copyToSurface(const QImage& picture) {
    ui::Canvas* surface = surfaceCanvas();
    if (surface == nullptr) {
        return {};
    }
    surface->flush();
    return copyChangedPixels(picture, surface_);
}

QRect PaintSurface::exchangeWithSurface(QImage& picture) {
    ui::Canvas* surface = surfaceCanvas();
    // Only a picture of the same size and format can swap. For example, a 100x50 picture against a
    // 100x60 surface answers empty and changes neither.
    if (surface == nullptr || picture.size() != surface_.size() ||
        picture.format() != surface_.format()) {
        return {};
    }
    surface->flush();
    surface_.swap(picture);
    exchanged_ = &picture;
    return surface_.rect();
}

void PaintSurface::returnPicture(bool withPixels) {
    QImage* picture = std::exchange(exchanged_, nullptr);
    if (picture != nullptr && withPixels) {
        copyPixels(*picture, {0, 0, width_, height_}, 0, 0, width_, height_, surface_, 0, 0);
    }
}

bool PaintSurface::endBracket() {
    if (depth_ == 0) {
        throw Exception("EndPaint without BeginPaint");
    }
    return --depth_ == 0;
}

} // namespace ui
