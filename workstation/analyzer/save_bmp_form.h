#pragma once

#include "platform/core/clock.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <QString>

#include <functional>

namespace display {
class TSmImage;
} // namespace display

// The window in which the operator checks a captured picture before it is saved: the
// picture stamped with the date and time, the operator's name and a comment, which the
// operator may change, and the file to write. It writes no file itself.
namespace workstation {

class TSaveBmpForm : public ui::Form {
public:
    explicit TSaveBmpForm(ui::Component* owner);

    // Each write also puts the text into its edit, which stamps again.
    const QString& OperatorName() const { return FOperatorName; }
    void SetOperatorName(const QString& value);
    const QString& Comment() const { return FComment; }
    void SetComment(const QString& value);
    const QString& SaveFileName() const { return FSaveFileName; }
    void SetSaveFileName(const QString& value);

    // Lays the window out around the picture (which the caller keeps) and stamps it.
    void Init(int left, int top, const ui::Bitmap& picture);
    // The stamped picture.
    const ui::Bitmap& Bmp() const { return FStamped; }
    const ui::WindowControls& Controls() const { return FControls; }

    // Characters of the comment's first line for a picture of that width.
    static int CommentLineLength(int pictureWidth);

    // Asked with the file name when the operator presses OK: false keeps the window open,
    // the picture and texts as they are, and puts the operator back in the file name.
    std::function<bool(const QString& fileName)> AcceptFileName;

private:
    void Stamp();
    void accept();

    ui::WindowControls FControls;
    const ui::Bitmap* FBmp = nullptr;
    ui::Bitmap FStamped;
    display::TSmImage* FIMG = nullptr;
    platform::LocalTime FTime;
    QString FOperatorName;
    QString FComment;
    QString FSaveFileName;
};

} // namespace workstation
