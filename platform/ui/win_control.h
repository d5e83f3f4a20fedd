#pragma once

#include "platform/ui/control.h"
#include "platform/ui/timer_service.h"

#include <cstdint>

// A windowed control: it can hold the focus and other controls, it has a window handle
// that messages can be posted to (made when first needed), and it gets window timers by
// number. The standard controls are windowed controls whose inside a Qt widget draws.
namespace ui {

class WinControl : public Control, public TimerTarget {
public:
    ~WinControl() override;

    // The window of the core (posted messages go to WndProc), made by HandleNeeded.
    uint32_t Handle();
    bool HandleAllocated() const { return handle_ != 0; }
    // Makes the window when there is none yet: before the control first shows, at its
    // first timer, or when someone asks for its handle.
    void HandleNeeded();

    // Timer id sends WMTimer(id) every periodMs until killed; setting it again restarts
    // it. Throws OutOfResources when no timer can be had.
    void SetTimer(uintptr_t id, uint32_t periodMs);
    bool KillTimer(uintptr_t id);
    void WMTimer(uintptr_t id) override;

    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool tabStop);
    bool Focused() const;
    void SetFocus();

    NotifyEvent OnEnter;
    NotifyEvent OnExit;

protected:
    explicit WinControl(Component* owner);

    // Makes the control's window; a derived control that prepares more with its window
    // calls this first.
    virtual void CreateWnd();
    // Messages posted to the control's window.
    virtual intptr_t WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    virtual void DoEnter();
    // The focus left for another control of the program (not for another program).
    virtual void DoExit();

    // The Qt widget that draws this control fills it, takes its focus, and reports its
    // mouse presses and context menus as the control's.
    void hostWidget(QWidget* inner);
    bool paintsItself() const override { return inner_ == nullptr; }
    // A hosted widget shows Color and Font through its palette and font.
    void ColorChanged() override;
    void FontChanged() override;

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(const QFocusEvent& event);
    bool innerMouse(QWidget* source, QEvent* event);

    uint32_t handle_ = 0;
    bool creatingHandle_ = false;
    QWidget* inner_ = nullptr;
    // A scrolling widget gets its presses on its viewport, which keeps what it uses
    // (a left press in a text box) and hands the rest on to the widget itself.
    QWidget* innerViewport_ = nullptr;
};

// The windowed control whose core window `handle` is; null for 0, for a window that is
// no control's, and once the control is gone. On the GUI thread.
WinControl* FindControl(uint32_t handle);

} // namespace ui
