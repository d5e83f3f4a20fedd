/*
 * A dialog shows a captured bitmap, stamped with the time, the operator's name and a comment, for
 * the operator to confirm before it is saved. The constructor builds the controls from
 * kSaveBmpDesign and wires the name and comment edits so that each change stores the text and
 * restamps. Init must be given the picture before anything is stamped, because Stamp does nothing
 * until then. Stamp draws on a copy of the caller's bitmap and shows it in IMG. OK closes with
 * mrOk only after AcceptFileName agrees, and Cancel closes with mrCancel.
 */
#include "workstation/analyzer/save_bmp_form.h"

#include "display/sm_image.h"
#include "platform/core/rounding.h"
#include "platform/ui/button.h"
#include "platform/ui/date_time_format.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_name_edit.h"
#include "platform/ui/keep_on_screen.h"
#include "platform/ui/label.h"

#include <array>
#include <cmath>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

// The window's font: Tahoma 8 points, 11 pixels at 96 pixels per inch.
constexpr int kFontPixels = 11;
// 11 × 72 / 96 = 8.25; CommentLineLength divides the picture width by this.
constexpr double kFontPoints = kFontPixels * 72.0 / 96.0;
// The stamp's text height; stamped lines are drawn 20 pixels apart.
constexpr int kStampHeight = 16;
constexpr char kPictureDrive = 'd';

// Places below the picture are set by Init; these are the sizes and texts.
// clang-format off
const std::array kSaveBmpDesign = {
    Row{.name = "IMG", .kind = make<display::TSmImage>},
    Row{.name = "laOperator", .kind = make<ui::Label>, .left = 10, .width = 84, .height = 14, .text = QStringLiteral("Оператор :"), .fontStyle = ui::fsBold, .fontColor = ui::clNavy},
    Row{.name = "laComment", .kind = make<ui::Label>, .left = 10, .width = 84, .height = 14, .text = QStringLiteral("Коментарий :"), .fontStyle = ui::fsBold, .fontColor = ui::clNavy},
    Row{.name = "laFileSave", .kind = make<ui::Label>, .left = 10, .width = 84, .height = 14, .text = QStringLiteral("Сохранить в :"), .fontStyle = ui::fsBold, .fontColor = ui::clNavy},
    Row{.name = "edOperator", .kind = make<ui::Edit>, .left = 96, .width = 350, .height = 21},
    Row{.name = "edComment", .kind = make<ui::Edit>, .left = 96, .width = 200, .height = 21},
    Row{.name = "edFileSave", .kind = make<ui::FileNameEdit>, .left = 96, .width = 200, .height = 21},
    Row{.name = "bbPrint", .kind = make<ui::Button>, .width = 75, .height = 25, .text = QStringLiteral("OK")},
    Row{.name = "bbCancel", .kind = make<ui::Button>, .width = 75, .height = 25, .text = QStringLiteral("Отмена")},
};
// clang-format on

bool isBlank(const QString& text) {
    // A name or comment of only spaces adds no stamped line.
    return text.trimmed().isEmpty();
}

} // namespace

TSaveBmpForm::TSaveBmpForm(ui::Component* owner) : ui::Form(owner) {
    SetCaption(QStringLiteral("Сохранить картинку"));
    SetBorderStyle(ui::bsDialog);
    SetColor(ui::clSilver);
    ui::Font font = Font();
    font.Name = QStringLiteral("Tahoma");
    font.Height = -kFontPixels;
    SetFont(font);
    // Controls are later looked up by these names, which must match the names in kSaveBmpDesign.
    FControls = ui::buildWindow(*this, kSaveBmpDesign);
    FIMG = &FControls.get<display::TSmImage>("IMG");
    // OK goes through accept instead of a fixed modal result, so AcceptFileName can keep the
    // window open.
    FControls.get<ui::Button>("bbPrint").OnClick = [this](ui::Control*) { accept(); };
    FControls.get<ui::Button>("bbCancel").SetModalResult(ui::mrCancel);
    auto& file = FControls.get<ui::FileNameEdit>("edFileSave");
    // The names are the post's, on drive D; so is the folder its dialog opens in.
    file.SetDrive(kPictureDrive);
    file.SetDialogKind(ui::FileDialogKind::Save);
    file.SetFilter(QStringLiteral("Bmp file (*.bmp)|*.bmp"));
    // The file name is not drawn on the picture, so a change here does not restamp.
    file.OnChange = [this, &file](ui::Control*) { FSaveFileName = file.FileName(); };
    auto& name = FControls.get<ui::Edit>("edOperator");
    // Each keystroke restamps the whole picture.
    name.OnChange = [this, &name](ui::Control*) {
        FOperatorName = name.Text();
        Stamp();
    };
    auto& comment = FControls.get<ui::Edit>("edComment");
    comment.OnChange = [this, &comment](ui::Control*) {
        FComment = comment.Text();
        Stamp();
    };
}

void TSaveBmpForm::SetOperatorName(const QString& value) {
    FOperatorName = value;
    FControls.get<ui::Edit>("edOperator").SetText(value);
}

void TSaveBmpForm::SetComment(const QString& value) {
    FComment = value;
    FControls.get<ui::Edit>("edComment").SetText(value);
}

void TSaveBmpForm::SetSaveFileName(const QString& value) {
    FSaveFileName = value;
    FControls.get<ui::FileNameEdit>("edFileSave").SetFileName(value);
}

// The result is rounded. For example, a width of 800 gives 800 / 8.25 ≈ 96.97, which rounds to 97
// characters.
int TSaveBmpForm::CommentLineLength(int pictureWidth) {
    return platform::roundToInt(pictureWidth / kFontPoints);
}

void TSaveBmpForm::Init(int left, int top, const ui::Bitmap& picture) {
    FBmp = &picture;
    const int width = picture.Width();
    const int height = picture.Height();
    // The window is 10 pixels wider and 115 taller than the picture, leaving room for three rows
    // and the buttons. For example, a 640×480 picture gives a 650×595 window.
    const QPoint place = ui::placeOnScreen(left, top, width + 10, height + 115, QPoint(0, 0));
    SetBounds(place.x(), place.y(), width + 10, height + 115);
    FIMG->SetBounds(0, 0, width, height);
    // The time is taken once here; later restamps from typing keep it.
    FTime = platform::localTime();
    Stamp();

    auto& print = FControls.get<ui::Control>("bbPrint");
    auto& cancel = FControls.get<ui::Control>("bbCancel");
    const int buttonTop = ClientHeight() - print.Height() - 10;
    // For example, with a 640-wide picture and 75-wide buttons, OK goes at 470 and Cancel at 555,
    // which leaves a 10-pixel gap between them.
    print.SetBounds(width - 2 * print.Width() - 20, buttonTop, print.Width(), print.Height());
    cancel.SetBounds(width - cancel.Width() - 10, buttonTop, cancel.Width(), cancel.Height());

    // The rows start 5 pixels below the picture and are 25 pixels apart.
    int labelTop = height + 5;
    for (const auto& [label, edit] :
         {std::pair{"laOperator", "edOperator"}, std::pair{"laComment", "edComment"},
          std::pair{"laFileSave", "edFileSave"}}) {
        FControls.get<ui::Control>(label).SetTop(labelTop);
        FControls.get<ui::Control>(edit).SetTop(labelTop);
        labelTop += 25;
    }
    auto& comment = FControls.get<ui::Control>("edComment");
    // For example, with a picture 640 wide this is 470 - 96 - 20 = 354. The operator edit keeps
    // its design width of 350.
    const int editWidth = print.Left() - comment.Left() - 20;
    comment.SetWidth(editWidth);
    FControls.get<ui::Control>("edFileSave").SetWidth(editWidth);
}

void TSaveBmpForm::accept() {
    // With no AcceptFileName set, OK closes the window at once.
    if (AcceptFileName && !AcceptFileName(FSaveFileName)) {
        FControls.get<ui::FileNameEdit>("edFileSave").SetFocus();
        return;
    }
    SetModalResult(ui::mrOk);
}

// Every stamp starts from the unstamped picture, so no text of an earlier stamp stays.
void TSaveBmpForm::Stamp() {
    if (FBmp == nullptr) {
        return;
    }
    FStamped = *FBmp;
    const int height = FStamped.Height();
    ui::Canvas& canvas = FStamped.Canvas();
    canvas.Font.Height = kStampHeight;
    int y = 80;
    canvas.TextOut(
        10, height - y,
        ui::FormatDateTime(QStringLiteral("\"Дата : \"dddddd\"  \"hh:nn:ss:zzz"), FTime));
    if (!isBlank(FOperatorName)) {
        y -= 20;
        canvas.TextOut(10, height - y, QStringLiteral("Оператор : ") + FOperatorName);
    }
    if (!isBlank(FComment)) {
        y -= 20;
        const int lineLength = CommentLineLength(FStamped.Width());
        const QString label = QStringLiteral("Коментарий : ");
        // A longer comment is split after lineLength characters, and the remainder goes on one
        // more line at x = 90 without further splitting. For example, with a limit of 97, a
        // 150-character comment gives lines of 97 and 53 characters.
        if (FComment.size() < lineLength) {
            canvas.TextOut(10, height - y, label + FComment);
        } else {
            canvas.TextOut(10, height - y, label + FComment.left(lineLength));
            y -= 20;
            canvas.TextOut(90, height - y, FComment.mid(lineLength));
        }
    }
    FIMG->Picture().Assign(FStamped.image());
}

} // namespace workstation
