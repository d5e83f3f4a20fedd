#pragma once

#include "platform/ui/common_dialogs.h"
#include "platform/ui/win_control.h"

class QLineEdit;
class QToolButton;

// A file name with a browse button beside it that runs an open or save dialog.
// OnChange follows every change of the name, typed, chosen or written.
namespace ui {

class FileNameEdit : public WinControl {
public:
    explicit FileNameEdit(Component* owner);

    QString FileName() const { return Text(); }
    void SetFileName(const QString& name) { SetText(name); }
    QString Text() const override;
    void SetText(const QString& text) override;
    // FileDialogKind::Open or Save.
    void SetDialogKind(FileDialogKind kind) { dialogKind_ = kind; }
    // As the class library writes it: "Bmp file (*.bmp)|*.bmp".
    void SetFilter(const QString& filter) { filter_ = filter; }
    void SetInitialDir(const QString& dir) { initialDir_ = dir; }
    void SetDialogTitle(const QString& title) { dialogTitle_ = title; }
    // The names are the post's names on that drive ("d:\x.bmp"), its initial folder too:
    // the dialog opens in the drive's folder and hands such names back.
    void SetDrive(char letter) { drive_ = letter; }
    // What the browse button does.
    void browse();

    NotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* browseButton_;
    FileDialogKind dialogKind_ = FileDialogKind::Open;
    QString filter_;
    QString initialDir_;
    QString dialogTitle_;
    char drive_ = 0;
};

} // namespace ui
