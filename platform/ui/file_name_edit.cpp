/*
 * A line edit with a "..." tool button at its right. The button runs an open or save dialog seeded
 * from the current name, and a chosen name is written back through SetText, which fires OnChange
 * like typing does. resizeEvent keeps the button at a fixed width at the right edge and gives the
 * rest to the edit.
 */
#include "platform/ui/file_name_edit.h"

#include "platform/core/paths.h"
#include "platform/ui/exception_guard.h"

#include <QLineEdit>
#include <QToolButton>

namespace ui {

namespace {

constexpr int kButtonWidth = 21;

} // namespace

FileNameEdit::FileNameEdit(Component* owner)
    : WinControl(owner), edit_(new QLineEdit), browseButton_(new QToolButton(this)) {
    SetColor(clWindow);
    hostWidget(edit_);
    browseButton_->setText(QStringLiteral("..."));
    // With no focus policy the button never takes focus, so clicking it leaves focus where it was.
    browseButton_->setFocusPolicy(Qt::NoFocus);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    QObject::connect(browseButton_, &QToolButton::clicked,
                     [this] { guarded([this] { browse(); }); });
    QObject::connect(edit_, &QLineEdit::textChanged, [this] {
        guarded([this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

QString FileNameEdit::Text() const {
    return edit_->text();
}

void FileNameEdit::SetText(const QString& text) {
    edit_->setText(text);
}

void FileNameEdit::browse() {
    // Split as the post writes names too: "d:\x.bmp" is the file x.bmp in the folder "d:\".
    const std::string name = Text().toStdString();
    const std::string folder = platform::folderOfPath(name);
    FileDialogRequest request;
    request.kind = dialogKind_;
    request.owner = window();
    request.title = dialogTitle_;
    request.filter = filter_;
    // An empty name opens the configured initial folder; otherwise the dialog opens in the name's
    // own folder.
    request.initialDir = name.empty() ? initialDir_ : QString::fromStdString(folder);
    // The file name is what follows the folder's length in the name.
    request.fileName = QString::fromStdString(name.substr(folder.size()));
    // A drive letter other than 0 sends the request to the drive dialog, which works with the
    // post's names on that drive.
    const std::optional<QString> chosen =
        drive_ != 0 ? runDriveFileDialog(request, drive_) : runFileDialog(request);
    // A cancelled dialog gives no name, so the text and OnChange are left alone.
    if (chosen) {
        SetText(*chosen);
    }
}

void FileNameEdit::resizeEvent(QResizeEvent* event) {
    WinControl::resizeEvent(event);
    // The edit leaves room for the button at the right.
    edit_->setGeometry(0, 0, std::max(Width() - kButtonWidth, 0), Height());
    // The max with 0 keeps both geometries non-negative in a control narrower than the button: at
    // width 15 the edit is 0 wide and the button starts at x = 0.
    browseButton_->setGeometry(std::max(Width() - kButtonWidth, 0), 0, kButtonWidth, Height());
}

} // namespace ui
