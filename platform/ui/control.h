#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/component.h"
#include "platform/ui/control_style.h"
#include "platform/ui/font.h"
#include "platform/ui/paint_surface.h"
#include "platform/ui/shift_state.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class QPainter;

// A control of the class library over a Qt widget. It keeps its own bounds, and
// SetBounds is the only way they change (no Qt layout moves it behind the program's
// back); its Visible and Enabled are its own flags, whatever its parent's state; its
// mouse events come in the class library's order and shift states.
//
// A control that draws itself does so in Paint, on Canvas: a picture of the control's
// size kept between paints. The picture reaches the screen when the outermost
// BeginPaint/EndPaint bracket closes, in one copy into the control's surface (its
// device context), which the widget's paint event only copies to the screen. Qt
// widgets are never drawn outside their paint event, so "at once" means: the surface
// is written now and the screen follows at the next paint event.
namespace ui {

class Control;

using NotifyEvent = std::function<void(Control* sender)>;
using MouseEvent =
    std::function<void(Control* sender, MouseButton button, ShiftState shift, int x, int y)>;
using MouseMoveEvent = std::function<void(Control* sender, ShiftState shift, int x, int y)>;
// mousePos on the screen; delta 120 per notch, positive away from the operator.
using MouseWheelEvent = std::function<void(Control* sender, ShiftState shift, int delta,
                                           QPoint mousePos, bool& handled)>;
using ContextPopupEvent = std::function<void(Control* sender, QPoint mousePos, bool& handled)>;

class Control : public QWidget, public Component {
public:
    // A graphic control has no window of its own in the class library: it cannot take
    // the focus, and it is skipped when the windowed control under the pointer is looked
    // for.
    enum class Kind { Graphic, Windowed };

    ~Control() override;

    bool IsWindowed() const { return kind_ == Kind::Windowed; }

    Control* Parent() const;
    // Places the control on parent (nullptr takes it off); it shows there when Visible.
    void SetParent(Control* parent);
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    // Bounds in the parent's client area.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    // A change of size replaces the canvas and the surface: the next picture is made at
    // the new size, with the canvas's default pen, brush and font.
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }

    // Called once every property of a new control is set (the window description calls
    // it for each control, in creation order).
    virtual void Loaded();
    bool IsLoaded() const { return loaded_; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);
    const ui::Font& Font() const { return font_; }
    void SetFont(const ui::Font& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    virtual QString Text() const { return text_; }
    virtual void SetText(const QString& text);

    // The hint shows as a tooltip while ShowHint is set; its part before a '|' only.
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint);
    // Shown by a right click that no handler took; not owned.
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    ui::ControlStyle ControlStyle() const { return style_; }
    void SetControlStyle(ui::ControlStyle style) { style_ = style; }

    // Painting.
    virtual void Paint();
    // The canvas on the control's picture, made at the control's size when first used.
    ui::Canvas& Canvas();
    // The surface will be painted again, later, through WMPaint.
    void Invalidate();
    // Paints now: Paint inside a bracket, so the picture is on the surface when it
    // returns. Before Loaded it only invalidates.
    void Repaint();
    virtual void BeginPaint();
    // Closing the outermost bracket copies the picture to the surface, once. The
    // bracket is closed whatever Paint threw. Throws without an open bracket.
    virtual void EndPaint();
    // Paint between BeginPaint and EndPaint, the bracket closed whatever Paint throws.
    void PaintBracketed();
    // The paint message. dc is the device context the painter offers: a graphic control
    // paints only into one (so nullptr paints nothing); a windowed control paints
    // without one too. Either way the picture goes to the control's own surface.
    virtual void WMPaint(ui::Canvas* dc);
    // The control's device context: a canvas on its surface, nullptr while the control
    // has no area. After drawing on it, ReleaseDeviceContext shows the result.
    ui::Canvas* GetDeviceContext();
    void ReleaseDeviceContext();
    // Copies a finished picture of the control's size onto the surface, as the device
    // context would, but writes and shows again only the rows that changed: a picture
    // drawn the same as before costs the screen nothing. Nothing without area.
    void CopyToSurface(const QImage& picture);
    // Shows a picture drawn afresh over the control's whole area by exchanging it with
    // the surface: no compare and no copy, and the whole control is shown again. Until
    // ReturnPicture the picture holds what the surface held; it is given its own pixels
    // back before anything else draws on the surface. False, with nothing exchanged,
    // without area or for a picture of another size. The picture must outlive the
    // exchange or be returned first.
    bool ExchangeWithSurface(QImage& picture);
    // The exchanged picture is about to be drawn on, or let go: it takes its pixels back
    // when withPixels (a drawing over all of it needs none).
    void ReturnPicture(bool withPixels);
    // What the screen shows of the control.
    const QImage& Surface() const { return paintSurface_.surface(); }

    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    MouseMoveEvent OnMouseMove;
    NotifyEvent OnMouseEnter;
    NotifyEvent OnMouseLeave;
    MouseWheelEvent OnMouseWheel;
    ContextPopupEvent OnContextPopup;

protected:
    Control(Component* owner, Kind kind);

    virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y);
    virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y);
    virtual void MouseMove(ShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();
    // True when handled.
    virtual bool DoMouseWheel(ShiftState shift, int delta, QPoint mousePos);

    // The bracket's copy of the finished picture to the surface.
    virtual void Flash();
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void TextChanged() { Invalidate(); }
    // False for controls that a Qt widget draws: they have no picture or surface.
    virtual bool paintsItself() const { return true; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Qt learns whether the control's paint event covers its whole rectangle, so that it
    // neither clears the background first nor paints the parent beneath it. A control
    // that draws itself shows its surface, which covers it; one that a Qt widget draws
    // does not. Called again when that changes.
    void applyOpaquePaint();
    // The part of the control that shows and takes the mouse (a mask).
    void setShownPart(const QRegion& shown);
    // What the widget shows of the control's Visible and bounds.
    virtual void applyVisibility();
    virtual void applyGeometry();
    // Bounds that changed outside SetBounds (the window manager moved a window).
    void storeBounds(int left, int top, int width, int height);

private:
    void press(QMouseEvent* event, ShiftState extra);
    void adoptParentLooks();
    // Children that take this flag's look from their parent take it again.
    void passLooksToChildren(bool Control::*followsParent);
    bool hasArea() const { return width_ > 0 && height_ > 0; }
    // The surface holds what the control's state says; changed is what the screen must
    // take again (outside the paint event, which shows its own region right after).
    void surfaceReleased(const QRect& changed);
    // Asks for area (in the control's coordinates) to be shown again: by Qt, or by the
    // parent that draws this control.
    void showAgain(const QRect& area);
    // Paints the surface if its picture is out of date; shown is what the paint event
    // under way shows of it.
    void bringUpToDate(const QRegion& shown);
    // A part of the surface copied through painter, the control's origin at `at`.
    void copySurfacePart(QPainter& painter, const QRect& part, QPoint at) const;
    // What this control, drawn by its parent, shows of a region of the parent's, in its
    // own coordinates.
    QRegion shownPart(const QRegion& parentRegion) const;
    // Which graphic children this control draws in its own paint, again after a child
    // came, went or moved.
    void arrangeDrawnChildren();
    bool canBeDrawnByParent() const;
    void setDrawnByParent(bool drawn);
    // What this control shows of its own surface: its rectangle less the graphic
    // children it draws, kept until one of them moves, shows, hides or goes.
    const QRegion& ownPart();
    // This control, drawn by its parent, leaves or takes area (in the parent's
    // coordinates): the parent shows it again.
    void coveredAreaChanged(const QRect& area);
    void applyHint();

    Kind kind_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool loaded_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    ui::Font font_;
    bool parentFont_ = true;
    QString text_;
    QString hint_;
    bool showHint_ = false;
    QMenu* popupMenu_ = nullptr;
    ui::ControlStyle style_ = kDefaultControlStyle;
    bool clicked_ = false;

    PaintSurface paintSurface_;
    // The surface shows what the control's state says; false: paint before showing it.
    bool surfaceValid_ = false;
    bool inPaintEvent_ = false;
    QRegion paintRegion_;
    // A graphic control on a parent that paints itself: the parent draws it.
    bool drawnByParent_ = false;
    QRegion ownPart_;
    bool ownPartValid_ = false;
    qsizetype ownPartChildCount_ = 0;
};

// A control with no window of its own: labels, images, indicators.
class GraphicControl : public Control {
protected:
    explicit GraphicControl(Component* owner) : Control(owner, Kind::Graphic) {}
};

// The control that has the mouse to itself (nullptr for none). Setting another takes it
// from the one before.
Control* GetCaptureControl();
void SetCaptureControl(Control* control);
void ReleaseCapture();

// The windowed control under a point of the screen: graphic controls there are passed
// over for the windowed control they sit on. nullptr when the point shows none.
Control* FindControlWindowAt(QPoint screenPos);

} // namespace ui
