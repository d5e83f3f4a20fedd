/*
 * A form is a top-level WinControl whose stored bounds are the outer ones, mapped to Qt's client
 * geometry through the fixed kFrameWidth and kFrameHeight. Border style, border icons and form
 * style become Qt window flags in applyWindowFlags, which shows the window again afterwards. Close
 * asks OnCloseQuery and then either ends a modal run through SetModalResult or acts on OnClose's
 * action, and the main form's close ends the program. ShowModal runs a nested QEventLoop kept in
 * modalLoop_, which SetModalResult quits. Caption dragging keeps file-level state shared by every
 * form and is fed by the window input filter.
 */
#include "platform/ui/form.h"

#include "platform/ui/application.h"
#include "platform/ui/exception_guard.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/modal_parent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace ui {

namespace {

// A function-local static, empty by default; while it stays empty, ShowModal runs a real modal
// loop.
ModalRunner& modalRunner() {
    static ModalRunner installed;
    return installed;
}

// The form being dragged by its caption area, and the press's place relative to its
// top left corner.
QPointer<Form> dragged;
// dragged is a QPointer, so it turns null if the form is destroyed during a drag, and MouseMove
// then returns false instead of moving it. dragOffset is the global press point minus the form's
// pos().
QPoint dragOffset;

// CustomizeWindowHint makes Qt show only the buttons that are named, so each one is opted in here.
// For example, biSystemMenu | biMinimize gives a title, system menu, close and minimise buttons
// but no maximise button. Maximise also needs sizeable.
Qt::WindowFlags captionButtons(int icons, bool sizeable) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((icons & biSystemMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if ((icons & biMinimize) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (sizeable && (icons & biMaximize) != 0) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// The window of the nearest owner that is a control, if any.
QWidget* owningWidget(const Component& component) {
    // Walks the owner chain, not Qt's parent chain, skipping owners that are not widgets.
    for (Component* owner = component.Owner(); owner != nullptr; owner = owner->Owner()) {
        if (auto* widget = dynamic_cast<QWidget*>(owner)) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

// autoFillBackground lets Qt paint the palette's Window role, which ColorChanged fills from the
// default Color.
Form::Form(Component* owner) : WinControl(owner) {
    setWindowFlag(Qt::Window);
    setAutoFillBackground(true);
    ColorChanged();
    // A form is made hidden and shows when the program says so.
    Control::SetVisible(false);
}

// Clears the main form so the application is not left naming a destroyed form.
Form::~Form() {
    if (Application* application = Application::instance();
        application != nullptr && application->MainForm() == this) {
        application->SetMainForm(nullptr);
    }
}

// The position is the outer Left/Top, while the size is the client size, so 400x300 outer becomes
// a 394x275 client.
void Form::applyGeometry() {
    move(Left(), Top());
    resize(ClientWidth(), ClientHeight());
    // Single, dialog and tool borders lock the size with setFixedSize. Sizeable and borderless
    // forms stay resizable.
    if (borderStyle_ != bsSizeable && borderStyle_ != bsNone) {
        setFixedSize(ClientWidth(), ClientHeight());
    }
}

void Form::ColorChanged() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(Color()));
    setPalette(palette);
}

ui::WindowState Form::WindowState() const {
    // Minimised is checked first because a window can carry both the minimised and maximised
    // flags.
    if (isMinimized()) {
        return wsMinimized;
    }
    return isMaximized() ? wsMaximized : wsNormal;
}

void Form::SetWindowState(ui::WindowState state) {
    switch (state) {
    case wsMinimized:
        // Keeps the maximised flag, so restoring returns the form to maximised.
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    case wsMaximized:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    case wsNormal:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    }
}

void Form::SetFormStyle(ui::FormStyle style) {
    formStyle_ = style;
    applyWindowFlags();
}

void Form::SetBorderStyle(FormBorderStyle style) {
    borderStyle_ = style;
    // applyGeometry only ever sets a fixed size, so the limits from an earlier fixed border are
    // lifted here before the flags and geometry are applied.
    if (style == bsSizeable || style == bsNone) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    applyWindowFlags();
    applyGeometry();
}

void Form::SetBorderIcons(int icons) {
    // Bits outside the three known icons are dropped.
    borderIcons_ = icons & kAllBorderIcons;
    applyWindowFlags();
}

void Form::applyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    // A single border never offers maximise.
    case bsSingle:
        flags |= captionButtons(borderIcons_ & ~biMaximize, false);
        break;
    // Dialog and tool styles replace the flags wholesale and ignore borderIcons_.
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
        flags = Qt::Tool;
        break;
    case bsSizeable:
        // All buttons are the window manager's own caption.
        if (borderIcons_ != kAllBorderIcons) {
            flags |= captionButtons(borderIcons_, true);
        }
        break;
    }
    // Stay-on-top is added whatever the border style.
    if (formStyle_ == fsStayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    setWindowFlags(flags);
    // Qt hides a window whose flags change.
    applyVisibility();
}

void Form::BringToFront() {
    // Restored first so the raised window comes back on screen.
    if (isMinimized()) {
        SetWindowState(wsNormal);
    }
    raise();
    activateWindow();
}

void Form::Close() {
    // Skipped when this form itself runs the modal loop; that case ends below through
    // SetModalResult.
    if (Application* application = Application::instance();
        application != nullptr && application->MainForm() == this && modalLoop_ == nullptr &&
        openModalLoops() > 0) {
        // Freeing the program under a modal loop (a waiting box is one) would leave the loop's
        // caller in freed objects when it returns.
        application->HoldMainFormClose();
        cancelModalLoops();
        return;
    }
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    if (!canClose) {
        return;
    }
    // A modally shown form only ends its loop with mrCancel; ShowModal hides it afterwards and
    // OnClose is not asked.
    if (modalLoop_ != nullptr) {
        SetModalResult(mrCancel);
        return;
    }
    CloseAction action = caHide;
    if (OnClose) {
        OnClose(this, action);
    }
    if (action == caNone) {
        return;
    }
    // For the main form, any action but caNone ends the program, including caHide.
    if (Application* application = Application::instance();
        application != nullptr && application->MainForm() == this) {
        application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        deleteLater(); // after the handler that asked for it has returned
        break;
    case caNone:
        break;
    }
}

int Form::ShowModal() {
    // The nearest owner that is a widget is passed as the opener.
    keepAboveOpener(*this, owningWidget(*this));
    // With a runner installed, its answer is returned, and no window is shown or made modal.
    if (modalRunner()) {
        return modalRunner()(*this);
    }
    // Reset so the form reads mrNone until something sets a result during this run.
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modalLoop_ = &loop;
    {
        // The scope's callback ends this loop with mrCancel. The scope closes as soon as exec
        // returns.
        const ModalLoopScope scope([this] { SetModalResult(mrCancel); });
        loop.exec();
    }
    // Cleared before Hide, so later SetModalResult calls only store the result.
    modalLoop_ = nullptr;
    Hide();
    setWindowModality(Qt::NonModal);
    return modalResult_;
}

void Form::SetModalResult(int result) {
    modalResult_ = result;
    // mrNone never ends the loop; any other value, mrOk included, does.
    if (modalLoop_ != nullptr && result != mrNone) {
        modalLoop_->quit();
    }
}

Form* Form::ofWindow(const QObject* window) {
    // Matches by QWindow handle; a top-level widget that is not a Form yields nullptr.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->windowHandle() == window) {
            return dynamic_cast<Form*>(topLevel);
        }
    }
    return nullptr;
}

bool Form::wheelFromWindow(const QWheelEvent& event) {
    // Only the vertical angle delta is passed on. The answer is whatever DoMouseWheel returns.
    return DoMouseWheel(shiftStateOf(event.modifiers(), event.buttons()), event.angleDelta().y(),
                        event.globalPosition().toPoint());
}

bool Form::captionDragFromWindow(const QObject* formWindow, const QMouseEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        Form* form = ofWindow(formWindow);
        // The press point is in window coordinates and is checked against the form's captionArea_;
        // an empty area matches nothing.
        if (form == nullptr || event.button() != Qt::LeftButton ||
            !form->captionArea_.contains(event.position().toPoint())) {
            return false;
        }
        dragged = form;
        dragOffset = event.globalPosition().toPoint() - form->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (dragged == nullptr) {
            return false;
        }
        // Example: a form at (100,50) pressed at global (130,60) gives an offset of (30,10); the
        // mouse at (200,90) then moves the form to (170,80).
        dragged->move(event.globalPosition().toPoint() - dragOffset);
        return true;
    case QEvent::MouseButtonRelease:
        // Only the left button's release ends a drag; other releases pass through.
        if (dragged == nullptr || event.button() != Qt::LeftButton) {
            return false;
        }
        dragged = nullptr;
        return true;
    default:
        return false;
    }
}

bool Form::event(QEvent* event) {
    switch (event->type()) {
    // The handler is chosen by the current isActiveWindow, so the same event serves both
    // activation and deactivation.
    case QEvent::ActivationChange:
        guarded([&] {
            const NotifyEvent& handler = isActiveWindow() ? OnActivate : OnDeactivate;
            if (handler) {
                handler(this);
            }
        });
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Minimising and restoring are no showing or hiding for the program.
        if (!event->spontaneous()) {
            guarded([&] {
                const NotifyEvent& handler = event->type() == QEvent::Show ? OnShow : OnHide;
                if (handler) {
                    handler(this);
                }
            });
        }
        break;
    default:
        break;
    }
    // Every event still reaches WinControl, whether or not a handler ran.
    return WinControl::event(event);
}

void Form::closeEvent(QCloseEvent* event) {
    // The form decides what closing means (hide, free, minimise, end the program).
    event->ignore();
    guarded([&] { Close(); });
}

void Form::moveEvent(QMoveEvent* event) {
    // The size stays as stored; only the outer position is taken from Qt.
    storeBounds(pos().x(), pos().y(), Width(), Height());
    WinControl::moveEvent(event);
}

void Form::resizeEvent(QResizeEvent* event) {
    // The client size plus the nominal frame, so a 394x275 client stores 400x300.
    storeBounds(Left(), Top(), width() + kFrameWidth, height() + kFrameHeight);
    WinControl::resizeEvent(event);
}

void Form::wheelEvent(QWheelEvent* event) {
    // The form had the wheel first, from its window.
    event->ignore();
}

Form* activeForm() {
    // nullptr when no window is active or the active window is not a Form.
    return dynamic_cast<Form*>(QApplication::activeWindow());
}

void setModalRunner(ModalRunner runner) {
    modalRunner() = std::move(runner);
}

} // namespace ui
