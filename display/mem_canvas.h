#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/control.h"

#include <QImage>
#include <QPointer>
#include <QString>

// The canvas the display controls draw on: a memory picture of its control's size,
// copied onto the control's surface when the outermost drawing bracket closes, so the
// screen never shows a half-drawn picture.
namespace display {

class TMemCanvas : public ui::Canvas {
public:
    explicit TMemCanvas(ui::Control* control = nullptr);
    ~TMemCanvas() override;

    // The control whose size the picture takes and onto which it is copied; not owned.
    // A new control lets go of the picture made for the one before.
    ui::Control* Control() const { return FControl; }
    void SetControl(ui::Control* control);
    // The picture; null until drawing first needs it.
    const QImage& Bitmap();

    // The class name the canvas's error messages carry.
    virtual QString ClassName() const { return QStringLiteral("TMemCanvas"); }

    virtual void ReleaseHandle();
    // Puts the picture on the control's surface. A picture drawn afresh (its first drawing
    // since the last covered all of it) is exchanged with the surface, which costs no copy;
    // any other is copied, and only what changed reaches the screen again.
    virtual void Flash();
    virtual void BeginDraw();
    // Closing the outermost bracket copies the picture; throws without an open one.
    virtual void EndDraw();

    bool Drawing() const { return FDrawing; }
    int DrawCount() const { return FDrawCount; }

protected:
    // Makes the picture at the control's size when drawing first needs it; throws when
    // the control gives no device context.
    void CreateHandle() override;
    // An exchanged picture takes back its pixels from the surface, unless the drawing to
    // come covers it whole.
    void prepareImage(bool coversWhole) override;

private:
    void SetDrawing(bool drawing);
    // An exchanged picture takes its pixels back from the surface when withPixels; it is
    // no longer exchanged either way.
    void ReturnExchanged(bool withPixels);

    ui::Control* FControl = nullptr;
    QImage FBitmap;
    // Whether the picture was drawn on or read since the last Flash, and whether the first
    // of those drawings covered all of it.
    bool FDrawnSinceFlash = false;
    bool FDrawnAfresh = false;
    // The control whose surface holds the picture's pixels while the picture holds the
    // surface's former ones; null when they are not exchanged.
    QPointer<ui::Control> FExchangedWith;
    bool FDrawing = false;
    int FDrawCount = 0;
};

} // namespace display
