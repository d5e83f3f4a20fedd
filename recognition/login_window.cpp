/*
 * Builds the diagnostic form and wraps it so the library works with or without a Qt application.
 * TFormLogin lays out a status lamp, three right-aligned labels and a teal memo that fills the
 * rest of the client area. DiagnosticWindow creates that form only on the thread that owns the
 * QApplication and forwards notes and visibility to it. It also keeps the window's position in
 * memory, read from and written to the section Position of an ini file.
 */
#include "recognition/login_window.h"

#include "platform/core/ini_file.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/resource_bitmaps.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

namespace recognition {

namespace {

constexpr int kWidth = 258;
constexpr int kHeight = 436;

ui::Label* rightAlignedLabel(ui::Form* form, int top) {
    auto* label = new ui::Label(form);
    label->SetParent(form);
    label->SetAutoSize(false);
    // AutoSize is off, so the text is right-aligned within the fixed width of 120 pixels.
    label->SetBounds(24, top, 120, 13);
    label->SetAlignment(ui::taRightJustify);
    return label;
}

ui::BitmapLamp* makeLamp(ui::Form* form) {
    // A missing lamp bitmap raises ResourceNotFound, and the form is then built without a lamp, so
    // users of VrBmpImg_Runing must check it for null.
    try {
        auto* lamp = new ui::BitmapLamp(form);
        lamp->SetParent(form);
        lamp->SetBounds(4, 4, ui::BitmapLamp::kSize, ui::BitmapLamp::kSize);
        return lamp;
    } catch (const ui::ResourceNotFound&) {
        return nullptr;
    }
}

bool qtApplicationOnThisThread() {
    // qobject_cast gives null for a core application without widgets, and widgets may only be made
    // on the application's own thread.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application != nullptr && application->thread() == QThread::currentThread();
}

} // namespace

TFormLogin::TFormLogin() : ui::Form(nullptr) {
    SetCaption(QStringLiteral("Login"));
    SetFormStyle(ui::fsStayOnTop);
    SetBounds(DiagnosticWindow::kDefaultPosition, DiagnosticWindow::kDefaultPosition, kWidth,
              kHeight);
    VrBmpImg_Runing = makeLamp(this);
    LbPeriod = rightAlignedLabel(this, 4);
    LbMax = rightAlignedLabel(this, 20);
    LbMin = rightAlignedLabel(this, 36);
    MemoMessage = new ui::Memo(this);
    MemoMessage->SetParent(this);
    // The memo starts below the third label (top 36, height 13) and fills the rest of the client
    // area.
    MemoMessage->SetBounds(0, 56, ClientWidth(), ClientHeight() - 56);
    MemoMessage->SetColor(ui::clTeal);
    MemoMessage->OnDblClick = [this](ui::Control*) { MemoMessage->Clear(); };
}

DiagnosticWindow::DiagnosticWindow() {
    // Otherwise form_ stays null, and every method falls back to the stored position or does
    // nothing.
    if (qtApplicationOnThisThread()) {
        form_ = std::make_unique<TFormLogin>();
    }
}

DiagnosticWindow::~DiagnosticWindow() {
    // The host may have ended Qt's application before it unloads the library; the
    // widgets went with it.
    if (form_ != nullptr && QCoreApplication::instance() == nullptr) {
        (void)form_.release();
    }
}

void DiagnosticWindow::loadPosition(const std::filesystem::path& file) {
    const platform::IniFile ini(file);
    // Missing keys fall back to 100; the values are kept for when there is no form, and a form is
    // moved there with its size kept.
    top_ = ini.readInteger("Position", "Top", kDefaultPosition);
    left_ = ini.readInteger("Position", "Left", kDefaultPosition);
    if (form_ != nullptr) {
        form_->SetBounds(left_, top_, form_->Width(), form_->Height());
    }
}

void DiagnosticWindow::savePosition(const std::filesystem::path& file) {
    platform::IniFile ini(file);
    // With a form, its live position is saved, so the operator's moves are kept; without one, the
    // loaded or default values are written back.
    ini.writeInteger("Position", "Top", top());
    ini.writeInteger("Position", "Left", left());
    ini.save();
}

void DiagnosticWindow::note(const std::string& line) {
    // Standard error for a host that shows no window, the memo for one that does.
    std::fprintf(stderr, "Ondrel0: %s\n", line.c_str());
    if (form_ != nullptr) {
        form_->MemoMessage->AddLine(QString::fromStdString(line));
    }
}

void DiagnosticWindow::show(bool visible) {
    if (form_ != nullptr) {
        form_->SetVisible(visible);
    }
}

int DiagnosticWindow::top() const {
    return form_ != nullptr ? form_->Top() : top_;
}

int DiagnosticWindow::left() const {
    return form_ != nullptr ? form_->Left() : left_;
}

} // namespace recognition
