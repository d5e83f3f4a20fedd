// The picture of the spectrum area: captured black on white, stamped and checked in the
// picture window, written as a 1-bit Windows bitmap.
#include "workstation/analyzer/analyzer_form.h"

#include "workstation/analyzer/save_bmp_form.h"

#include "display/bi_state.h"
#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "platform/ui/bmp_file.h"
#include "platform/ui/date_time_format.h"
#include "platform/ui/format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/panel.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace workstation {
namespace {

// Rows left white under the panel for the stamp.
constexpr int kStampRows = 90;

class SaveFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a picture's name leads: a file dialog's Linux name as it is; a name on a drive
// only while it stays inside that drive's folder, whatever ".." it holds; nowhere else.
std::optional<std::filesystem::path> pictureFile(const std::string& name) {
    if (name.starts_with('/')) {
        return name;
    }
    return platform::pathInsideDrive(name);
}

// A file of any kind, a dangling link among them.
bool anythingAt(const std::filesystem::path& file) {
    std::error_code error;
    const auto kind = std::filesystem::symlink_status(file, error).type();
    return kind != std::filesystem::file_type::not_found &&
           kind != std::filesystem::file_type::none;
}

} // namespace

QString TAnalyzerForm::ProposedFileName() const {
    const QString time = ui::FormatDateTime(
        QStringLiteral("yyyy\"-\"mm\"-\"dd\"_\"hh\"ч\"nn\"м\"ss\"с\""), platform::localTime());
    return ui::Format("%s%s_%.1fкГц.bmp", {FSaveFilePath, time, FFrequency / 1000.0});
}

// The panel as it draws itself (not what the screen shows there: another window may lie
// over it), every exactly black pixel white and every other black.
ui::Bitmap TAnalyzerForm::capturePicture() const {
    const auto& log = control<ui::Control>("btxLog");
    auto& panel = control<ui::Panel>("paSpectr");
    const int width = log.Left() + log.Width() + 2;
    const int height = panel.Height();
    const QImage shown =
        panel.grab(QRect(0, 0, width, height)).toImage().convertToFormat(QImage::Format_RGB32);
    QImage picture(width, height + kStampRows, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < std::min(height, shown.height()); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < std::min(width, shown.width()); ++x) {
            to[x] = (from[x] & 0xFFFFFF) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    ui::Bitmap bitmap(picture);
    bitmap.SetPixelFormat(ui::pf1bit);
    return bitmap;
}

void TAnalyzerForm::SavePicture() {
    const ui::Bitmap picture = capturePicture();
    auto window = std::make_unique<TSaveBmpForm>(this);
    window->SetOperatorName(FOperatorName);
    window->SetComment(FSaveFileComment);
    FSaveFileName = ProposedFileName();
    window->SetSaveFileName(FSaveFileName);
    window->Init(FSaveBmpFormLeft, FSaveBmpFormTop, picture);
    // As a save dialog does: an existing file of any kind is replaced only when the operator
    // says so; "Нет" returns to the file name, the picture window and its capture kept.
    window->AcceptFileName = [&shown = *window](const QString& name) {
        const auto file = pictureFile(name.toStdString());
        return !file || !anythingAt(*file) ||
               ui::messageBox(&shown, name + QStringLiteral(" уже существует.\nЗаменить?"),
                              QStringLiteral("Сохранить картинку"),
                              ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES;
    };
    if (window->ShowModal() == ui::mrOk) {
        try {
            FSaveFileName = window->SaveFileName();
            savePictureFile(window->Bmp());
        } catch (const std::exception& failure) {
            // The picture window and the picture go; its place is not kept.
            ui::messageBox(this, QString::fromStdString(failure.what()),
                           QStringLiteral("Сохранить картинку"), ui::MB_OK | ui::MB_ICONSTOP);
            return;
        }
        FOperatorName = window->OperatorName();
        FSaveFileComment = window->Comment();
    }
    FSaveBmpFormLeft = window->Left();
    FSaveBmpFormTop = window->Top();
}

// The folder is taken before it is made, so the next capture proposes it even when
// making it failed.
void TAnalyzerForm::savePictureFile(const ui::Bitmap& picture) {
    const std::string name = FSaveFileName.toStdString();
    FSaveFilePath = QString::fromStdString(platform::folderOfPath(name));
    if (FSaveFileName.trimmed().isEmpty()) {
        throw SaveFailure("Не задано имя файла картинки");
    }
    const std::optional<std::filesystem::path> found = pictureFile(name);
    if (!found) {
        throw SaveFailure(name + ": имя файла вне папки диска");
    }
    const std::filesystem::path& file = *found;
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            throw SaveFailure(name + ": " + error.message());
        }
    }
    try {
        ui::writeBmpFile(file, picture.image(), 1);
    } catch (const std::exception& failure) {
        throw SaveFailure(name + ": " + failure.what());
    }
}

} // namespace workstation
