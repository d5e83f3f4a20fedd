#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/control.h"

#include <QImage>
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
    const QImage& Bitmap() const { return FBitmap; }

    // The class name the canvas's error messages carry.
    virtual QString ClassName() const { return QStringLiteral("TMemCanvas"); }

    virtual void ReleaseHandle();
    // Copies the picture onto the control's surface; only what changed reaches the screen
    // again.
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

private:
    void SetDrawing(bool drawing);

    ui::Control* FControl = nullptr;
    QImage FBitmap;
    bool FDrawing = false;
    int FDrawCount = 0;
};

} // namespace display
