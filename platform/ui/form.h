#pragma once

#include "platform/ui/win_control.h"

#include <functional>

class QEventLoop;
class QMouseEvent;
class QWheelEvent;

// A form: a top-level window. Its Left, Top, Width and Height are the outer ones, frame
// and caption included, as the program's windows were laid out; Qt's geometry is the
// client area inside a fixed nominal frame (3 pixels each side, a 19-pixel caption), so
// client = outer - (6, 25) whatever the window manager draws.
namespace ui {

enum CloseAction { caNone, caHide, caFree, caMinimize };
enum WindowState { wsNormal, wsMinimized, wsMaximized };
enum FormStyle { fsNormal, fsStayOnTop };
enum FormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
// The buttons of a caption, as flags.
enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
constexpr int kAllBorderIcons = biSystemMenu | biMinimize | biMaximize;

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

using CloseEvent = std::function<void(Control* sender, CloseAction& action)>;
using CloseQueryEvent = std::function<void(Control* sender, bool& canClose)>;

class Form : public WinControl {
public:
    static constexpr int kFrameWidth = 6;   // both side borders
    static constexpr int kFrameHeight = 25; // caption and both horizontal borders

    explicit Form(Component* owner);
    ~Form() override;

    int ClientWidth() const override { return std::max(Width() - kFrameWidth, 0); }
    int ClientHeight() const override { return std::max(Height() - kFrameHeight, 0); }
    void SetClientWidth(int width) { SetWidth(width + kFrameWidth); }
    void SetClientHeight(int height) { SetHeight(height + kFrameHeight); }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Text() const override { return Caption(); }
    void SetText(const QString& text) override { SetCaption(text); }

    ui::WindowState WindowState() const;
    void SetWindowState(ui::WindowState state);
    ui::FormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(ui::FormStyle style);
    FormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(FormBorderStyle style);
    // BorderIcon flags; they shape the caption of a single or sizeable border. The
    // close button comes with the system menu.
    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);

    // A press of the left button inside this client rectangle, on the form or on any of
    // its controls, drags the form as a press on its caption would; the controls there
    // see no press. Empty (the default): nowhere.
    QRect CaptionArea() const { return captionArea_; }
    void SetCaptionArea(const QRect& area) { captionArea_ = area; }

    // Brings the form to the front and makes it the active window.
    void BringToFront();
    bool Active() const { return isActiveWindow(); }

    // Asks OnCloseQuery, then acts on OnClose's action (caHide by default). Closing the
    // application's main form ends the program.
    void Close();

    // Shows the form modally and answers its ModalResult once something set it (or
    // mrCancel when the form was closed).
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    CloseEvent OnClose;
    CloseQueryEvent OnCloseQuery;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    NotifyEvent OnShow;
    NotifyEvent OnHide;

    // The form whose window Qt's window object is; nullptr for none.
    static Form* ofWindow(const QObject* window);
    // From the window input filter: the form gets the wheel before its controls.
    bool wheelFromWindow(const QWheelEvent& event);
    // From the window input filter: true when the mouse event drags a form by its
    // caption area (formWindow is the window the event came to).
    static bool captionDragFromWindow(const QObject* formWindow, const QMouseEvent& event);

protected:
    bool paintsItself() const override { return false; }
    void ColorChanged() override;
    void applyVisibility() override { QWidget::setVisible(Visible()); }
    void applyGeometry() override;

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyWindowFlags();
    void applyFixedSize();

    ui::FormStyle formStyle_ = fsNormal;
    FormBorderStyle borderStyle_ = bsSizeable;
    int borderIcons_ = kAllBorderIcons;
    QRect captionArea_;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};

// The form that has the operator's attention: the active window, when it is a form.
Form* activeForm();

// Runs ShowModal instead of showing the form, while set: tests fill the form's fields
// and answer its modal result at once. An empty function restores real modal runs.
using ModalRunner = std::function<int(Form& form)>;
void setModalRunner(ModalRunner runner);

} // namespace ui
