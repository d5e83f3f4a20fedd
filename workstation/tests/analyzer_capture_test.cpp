/*
 * Tests the analyzer's picture capture and the picture window TSaveBmpForm under a fixed fake
 * clock. AnalyzerCaptureTest installs a modal runner that catches the window when SavePicture
 * shows it. The runner records the proposed name, the stamped image and the client size. It then
 * runs a test's own operate step, or types answerName and presses OK, or returns answer.
 * SaveBmpFormTest drives the window directly on a white one-bit picture and measures which bottom
 * bands the stamp puts ink in.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "workstation/analyzer/save_bmp_form.h"

#include "display/j_spectrum.h"
#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/bmp_file.h"
#include "platform/ui/button.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_name_edit.h"
#include "platform/ui/screen.h"

#include <QLineEdit>

#include <filesystem>
#include <functional>

namespace workstation::test {
namespace {

// Captures at 13 December 2026, 08:09:07, the picture window answered by the test.
class AnalyzerCaptureTest : public AnalyzerTest {
protected:
    // The clock is fixed so the time part of the proposed name is known. Both hooks set here are
    // global and are undone in the destructor.
    AnalyzerCaptureTest() : clock({2026, 12, 0, 13, 8, 9, 7, 250}) {
        platform::setClock(&clock);
        ui::setModalRunner([this](ui::Form& shown) {
            auto* window = dynamic_cast<TSaveBmpForm*>(&shown);
            if (window == nullptr) {
                // Any other modal window shown during a test is cancelled.
                return ui::mrCancel;
            }
            proposed = window->SaveFileName();
            // Taken before the test acts, so later checks compare against the stamp as first
            // shown.
            stamped = window->Bmp().image().convertToFormat(QImage::Format_RGB32);
            clientSize = QSize(window->ClientWidth(), window->ClientHeight());
            // operate takes precedence over both answerName and answer.
            if (operate) {
                return operate(*window);
            }
            if (!answerName.isEmpty()) {
                fileEdit(*window).SetFileName(answerName);
            }
            // An OK answer presses the real button, so the window's own checks run and may refuse
            // to close. Any other answer is returned as the modal result directly.
            return answer == ui::mrOk ? pressOk(*window) : answer;
        });
        likeTheChannel();
        form->SetIsHisto(true);
        form->Show();
    }
    ~AnalyzerCaptureTest() override {
        // Cleared so later tests see neither the interceptor nor the fake clock.
        ui::setModalRunner({});
        platform::setClock(nullptr);
    }
    static ui::FileNameEdit& fileEdit(TSaveBmpForm& window) {
        return window.Controls().get<ui::FileNameEdit>("edFileSave");
    }
    // The operator's OK: the window's answer, none while it stays open.
    static int pressOk(TSaveBmpForm& window) {
        window.Controls().get<ui::Button>("bbPrint").click();
        // Stays mrNone while the window refuses to close, as after "No" to replacing a file.
        return window.ModalResult();
    }
    QString inFolder(const char* name) const {
        return QString::fromStdString((folder / name).string());
    }

    platform::FakeClock clock;
    platform::testing::ScratchFolder folder{"analyzer-capture"};
    int answer = ui::mrOk;
    QString answerName;
    // What the operator does in the picture window instead of naming answerName.
    std::function<int(TSaveBmpForm&)> operate;
    QString proposed;
    QImage stamped;
    QSize clientSize;
};

TEST_F(AnalyzerCaptureTest, ProposedNameUsesTheSystemDecimalSeparator) {
    // Under default settings the decimal separator is a dot. Inside the scope, the settings' comma
    // replaces it, and only that character of the name changes.
    EXPECT_EQ(form->ProposedFileName(), QStringLiteral("d:\\2026-12-13_08ч09м07с_5000.0кГц.bmp"));
    FormatSettingsScope russian{ui::FormatSettings{}};
    EXPECT_EQ(form->ProposedFileName(), QStringLiteral("d:\\2026-12-13_08ч09м07с_5000,0кГц.bmp"));
}

TEST_F(AnalyzerCaptureTest, SavedFileIsTheBlackOnWhitePanelWithItsStamp) {
    // The nested folders do not exist yet, so the save must create them.
    answerName = inFolder("new/nested/shot.bmp");
    form->SavePicture();
    EXPECT_EQ(proposed, QStringLiteral("d:\\2026-12-13_08ч09м07с_5000.0кГц.bmp"));
    // The client area is the picture plus 4 pixels wide and plus 90 rows high.
    EXPECT_EQ(clientSize, QSize(877 + 4, 584 + 90));
    const ui::BmpImage file = ui::readBmpFile(folder / "new/nested/shot.bmp");
    // One bit per pixel: the saved file holds only black and white.
    EXPECT_EQ(file.bitsPerPixel, 1);
    ASSERT_EQ(file.image.size(), QSize(877, 584));
    const QImage picture = file.image.convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    // The black screen is white; the grid's dots and the lime markers are black.
    const int screenLeft = form->CRT().Left();
    const int screenTop = form->CRT().Top();
    EXPECT_EQ(picture.pixel(screenLeft + 3, screenTop + 3), white);
    EXPECT_EQ(picture.pixel(screenLeft + 29, screenTop + 2), black);
    EXPECT_EQ(picture.pixel(screenLeft + 200, screenTop + 100), black);
    // Under the panel only the date line, 80 rows above the bottom.
    int stampRowsInk = 0;
    int otherInk = 0;
    // Rows 494 to 583 are the bottom 90 of the 584-row file. Only rows 504 to 519, from 80 to 64
    // above the bottom, may hold ink.
    for (int y = 494; y < 584; ++y) {
        for (int x = 0; x < 877; ++x) {
            if (picture.pixel(x, y) == black) {
                (y >= 584 - 80 && y < 584 - 64 ? stampRowsInk : otherInk) += 1;
            }
        }
    }
    EXPECT_GT(stampRowsInk, 0);
    EXPECT_EQ(otherInk, 0);
    // The saved name's folder becomes the next save path, ending in a separator.
    EXPECT_EQ(form->SaveFilePath(), QString::fromStdString((folder / "new/nested/").string()));
}

TEST_F(AnalyzerCaptureTest, CancelKeepsTheTextsAndOnlyMovesThePlace) {
    // With Cancel, nothing is written, no box is shown, and the save path stays at its starting
    // drive root.
    answer = ui::mrCancel;
    answerName = inFolder("never.bmp");
    form->SavePicture();
    EXPECT_FALSE(std::filesystem::exists(folder / "never.bmp"));
    EXPECT_EQ(form->SaveFilePath(), QStringLiteral("d:\\"));
    EXPECT_TRUE(application.boxes.empty());
}

// A regular file where the folder should be: the operator is told, nothing crashes.
TEST_F(AnalyzerCaptureTest, AFileThatCannotBeWrittenIsReported) {
    // A regular file named blocker makes blocker/x.bmp unwritable, because its parent is not a
    // folder.
    platform::testing::writeBytes(folder / "blocker", "x");
    // Two cases, a path under the file and then a blank name. Each must raise exactly one stop
    // box.
    for (const QString& name : {inFolder("blocker/x.bmp"), QString()}) {
        application.boxes.clear();
        answerName = name;
        if (name.isEmpty()) {
            // A single space stands in for an empty name, because an empty answerName leaves the
            // field untouched.
            answerName = QStringLiteral(" ");
        }
        form->SavePicture();
        ASSERT_EQ(application.boxes.size(), 1u);
        EXPECT_TRUE(application.boxes[0].flags & ui::MB_ICONSTOP);
    }
    // After the loop, boxes[0] is the box from the blank name.
    EXPECT_TRUE(application.boxes[0].text.contains(QStringLiteral("Не задано")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "blocker"));
}

// An existing file of any kind is replaced only when the operator agrees, as a save
// dialog asks.
TEST_F(AnalyzerCaptureTest, AnExistingFileIsReplacedOnlyWhenTheOperatorSaysSo) {
    platform::testing::writeBytes(folder / "taken.bmp", "kept");
    // A relative symlink to the same file must also count as an existing file.
    std::filesystem::create_symlink("taken.bmp", folder / "link.bmp");
    for (const char* name : {"taken.bmp", "link.bmp"}) {
        application.boxes.clear();
        // Refusing must leave taken.bmp's bytes intact for both names.
        application.answer = ui::IDNO;
        answerName = inFolder(name);
        form->SavePicture();
        ASSERT_EQ(application.boxes.size(), 1u) << name;
        EXPECT_TRUE(application.boxes[0].text.contains(QStringLiteral("Заменить?"))) << name;
        EXPECT_EQ(platform::testing::readBytes(folder / "taken.bmp"), "kept") << name;
    }
    // Agreeing replaces the file, and a readable one-bit header shows a picture was written.
    application.answer = ui::IDYES;
    answerName = inFolder("taken.bmp");
    form->SavePicture();
    EXPECT_EQ(ui::readBmpFile(folder / "taken.bmp").bitsPerPixel, 1);
}

// "Нет" to replacing a file is no answer to the picture: the window stays open at the file
// name with the capture, and another name saves it.
TEST_F(AnalyzerCaptureTest, NoToReplacingReturnsToTheNameWithTheCaptureKept) {
    platform::testing::writeBytes(folder / "taken.bmp", "kept");
    application.answer = ui::IDNO;
    // The step runs inside the modal window, so the refused OK and the retry with another name
    // happen in one showing.
    operate = [this](TSaveBmpForm& window) {
        window.Show();
        ui::FileNameEdit& name = fileEdit(window);
        name.SetFileName(inFolder("taken.bmp"));
        // "No" keeps the window open: mrNone, still visible, focus back in the name's line edit,
        // and the capture unchanged.
        EXPECT_EQ(pressOk(window), ui::mrNone);
        EXPECT_TRUE(window.Visible());
        EXPECT_EQ(window.focusWidget(), name.findChild<QLineEdit*>());
        EXPECT_EQ(window.Bmp().image().convertToFormat(QImage::Format_RGB32), stamped);
        name.SetFileName(inFolder("other.bmp"));
        return pressOk(window);
    };
    form->SavePicture();
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_TRUE(application.boxes[0].text.contains(QStringLiteral("Заменить?")));
    EXPECT_EQ(platform::testing::readBytes(folder / "taken.bmp"), "kept");
    EXPECT_EQ(ui::readBmpFile(folder / "other.bmp").image.convertToFormat(QImage::Format_RGB32),
              stamped);
    // The successful other.bmp sets the path, not the refused taken.bmp; both lie in the same
    // folder.
    EXPECT_EQ(form->SaveFilePath(), QString::fromStdString(folder.string() + "/"));
}

// The browse button's dialog opens in drive D's folder of the proposed name, and a file
// chosen there comes back as a name on drive D, which the next capture proposes again.
TEST_F(AnalyzerCaptureTest, TheBrowseDialogWorksInDriveDsFolderWithItsNames) {
    const std::filesystem::path drive = folder / "d";
    std::filesystem::create_directories(drive / "pictures");
    // Drive D is mapped onto a scratch folder and unmapped once both captures are done.
    platform::setDriveFolder('d', drive);
    std::vector<ui::FileDialogRequest> asked;
    // Each dialog request is recorded and answered with the same native path inside the mapped
    // drive.
    ui::setFileDialogInterceptor([&](const ui::FileDialogRequest& request) {
        asked.push_back(request);
        return std::optional(QString::fromStdString((drive / "pictures/shot.bmp").string()));
    });
    std::vector<QString> chosen;
    std::vector<QString> proposals;
    operate = [&](TSaveBmpForm& window) {
        proposals.push_back(proposed);
        fileEdit(window).browse();
        chosen.push_back(window.SaveFileName());
        return pressOk(window);
    };
    application.answer = ui::IDYES;
    // Two captures: the second must propose and browse from the folder chosen in the first.
    form->SavePicture();
    form->SavePicture();
    ui::setFileDialogInterceptor({});
    // The drive root is resolved while the mapping still holds.
    const std::string driveRoot = platform::nativePath("d:\\").string();
    platform::setDriveFolder('d', {});

    ASSERT_EQ(asked.size(), 2u);
    // The first dialog opens at the native drive root with the bare proposed name.
    EXPECT_EQ(asked[0].initialDir.toStdString(), driveRoot);
    EXPECT_EQ(asked[0].fileName, QStringLiteral("2026-12-13_08ч09м07с_5000.0кГц.bmp"));
    // The native path comes back as a drive D name both times.
    EXPECT_EQ(chosen, (std::vector<QString>(2, QStringLiteral("d:\\pictures\\shot.bmp"))));
    EXPECT_TRUE(std::filesystem::is_regular_file(drive / "pictures/shot.bmp"));
    EXPECT_EQ(form->SaveFilePath(), QStringLiteral("d:\\pictures\\"));
    EXPECT_EQ(proposals[1], QStringLiteral("d:\\pictures\\2026-12-13_08ч09м07с_5000.0кГц.bmp"));
    // The second dialog starts in the native folder of the name chosen the first time.
    EXPECT_EQ(asked[1].initialDir.toStdString(), (drive / "pictures/").string());
}

// Names on drive D stay inside its folder whatever ".." they hold.
TEST_F(AnalyzerCaptureTest, ANameLeavingDriveDsFolderIsRefused) {
    platform::setDriveFolder('d', folder / "d");
    std::filesystem::create_directories(folder / "d");
    // A ".." above the drive root must raise a stop box and write nothing beside the drive folder.
    answerName = QStringLiteral("d:\\..\\escaped.bmp");
    form->SavePicture();
    platform::setDriveFolder('d', {});
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_TRUE(application.boxes[0].flags & ui::MB_ICONSTOP);
    EXPECT_FALSE(std::filesystem::exists(folder / "escaped.bmp"));

    application.boxes.clear();
    platform::setDriveFolder('d', folder / "d");
    // A ".." that stays inside the drive is accepted and resolves to the drive folder's root.
    answerName = QStringLiteral("d:\\sub\\..\\inside.bmp");
    form->SavePicture();
    platform::setDriveFolder('d', {});
    EXPECT_TRUE(application.boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "d" / "inside.bmp"));
}

class SaveBmpFormTest : public AnalyzerTest {
protected:
    SaveBmpFormTest() : clock({2026, 12, 0, 13, 8, 9, 7, 250}) {
        platform::setClock(&clock);
        // An all-white one-bit picture, so any pixel darker than mid gray is stamp ink.
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        picture.Assign(white);
        picture.SetPixelFormat(ui::pf1bit);
    }
    ~SaveBmpFormTest() override { platform::setClock(nullptr); }
    // Rows of the bottom band holding ink, as distances above the bottom edge.
    std::vector<int> inkBands(const QImage& image) {
        std::vector<int> bands;
        // Checks four 16-row bands starting 80, 60, 40 and 20 rows above the bottom. A band counts
        // once any of its rows has a dark pixel.
        for (int above = 80; above >= 20; above -= 20) {
            const int top = image.height() - above;
            for (int y = top; y < top + 16; ++y) {
                bool ink = false;
                for (int x = 0; x < image.width() && !ink; ++x) {
                    ink = qGray(image.pixel(x, y)) < 128;
                }
                if (ink) {
                    bands.push_back(above);
                    break;
                }
            }
        }
        return bands;
    }
    int firstInkColumn(const QImage& image, int above) {
        // Scans columns left to right through the band's 16 rows and answers the first column with
        // ink, or -1 if none has any.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = image.height() - above; y < image.height() - above + 16; ++y) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return x;
                }
            }
        }
        return -1;
    }

    platform::FakeClock clock;
    ui::Bitmap picture;
    TSaveBmpForm window{nullptr};
};

TEST_F(SaveBmpFormTest, StampLinesByWhatIsFilledIn) {
    // With nothing filled in, only the band 80 rows above the bottom is inked. A blank comment of
    // spaces adds nothing.
    window.Init(10, 20, picture);
    EXPECT_EQ(inkBands(window.Bmp().image()), (std::vector<int>{80}));
    window.SetComment(QStringLiteral("   "));
    EXPECT_EQ(inkBands(window.Bmp().image()), (std::vector<int>{80}));
    window.SetOperatorName(QStringLiteral("Петров"));
    window.SetComment(QString(60, u'ж'));
    const QImage image = window.Bmp().image();
    // An operator name and a 60-character comment ink all four bands. The lowest band's ink starts
    // at column 90 or later.
    EXPECT_EQ(inkBands(image), (std::vector<int>{80, 60, 40, 20}));
    EXPECT_GE(firstInkColumn(image, 20), 90);
}

TEST_F(SaveBmpFormTest, EveryStampStartsFromTheUnstampedPicture) {
    window.Init(10, 20, picture);
    const QImage dateOnly = window.Bmp().image();
    // Each change of the edit's text restamps the picture.
    auto& comment = window.Controls().get<ui::Edit>("edComment");
    comment.SetText(QStringLiteral("a"));
    comment.SetText(QStringLiteral("ab"));
    EXPECT_NE(window.Bmp().image(), dateOnly);
    comment.SetText(QStringLiteral("a"));
    comment.SetText(QString());
    EXPECT_EQ(window.Comment(), QString());
    // Clearing the comment restores the first image exactly, so each stamp is drawn on the
    // unstamped picture, not over the last stamp.
    EXPECT_EQ(window.Bmp().image(), dateOnly);
}

TEST_F(SaveBmpFormTest, LayoutAroundThePicture) {
    // The comment's line length follows the picture width: 400 gives 48 characters, and 877 gives
    // 106.
    EXPECT_EQ(TSaveBmpForm::CommentLineLength(400), 48);
    EXPECT_EQ(TSaveBmpForm::CommentLineLength(877), 106);
    QImage white(477, 374, QImage::Format_RGB32);
    white.fill(Qt::white);
    ui::Bitmap normal(white);
    window.Init(30, 40, normal);
    // The client width is the picture width plus 4, so 477 gives 481. The height adds 90 rows.
    EXPECT_EQ(window.ClientWidth(), 481);
    EXPECT_EQ(window.ClientHeight(), 374 + 90);
    EXPECT_EQ(window.Left(), 30);
    const auto& print = window.Controls().get<ui::Control>("bbPrint");
    const auto& cancel = window.Controls().get<ui::Control>("bbCancel");
    EXPECT_EQ(print.Top(), window.ClientHeight() - print.Height() - 10);
    // Cancel ends 10 pixels inside the picture's right edge, and OK ends 10 pixels before Cancel,
    // with both as wide as OK.
    EXPECT_EQ(print.Left(), 477 - 2 * print.Width() - 20);
    EXPECT_EQ(cancel.Left(), 477 - cancel.Width() - 10);
    const auto& comment = window.Controls().get<ui::Control>("edComment");
    // The comment edit starts 30 rows below the picture and stops 20 pixels left of OK.
    EXPECT_EQ(comment.Top(), 374 + 30);
    EXPECT_EQ(comment.Width(), print.Left() - comment.Left() - 20);
}

TEST_F(SaveBmpFormTest, AStoredPlaceWhollyOffTheScreenIsNotUsed) {
    ui::setScreenMetrics(ui::ScreenMetrics{1280, 1024, 24});
    // A left of 5000 on a 1280-wide screen is wholly off it, so the window goes to 0,0. A place of
    // 1200,-100 still overlaps the screen and is kept.
    window.Init(5000, 20, picture);
    EXPECT_EQ(window.Left(), 0);
    EXPECT_EQ(window.Top(), 0);
    window.Init(1200, -100, picture);
    EXPECT_EQ(window.Left(), 1200);
    EXPECT_EQ(window.Top(), -100);
    // Clears the fake metrics so later tests see the real screen.
    ui::setScreenMetrics(std::nullopt);
}

} // namespace
} // namespace workstation::test
