/*
 * Opens a real file dialog on a temporary folder that holds one subfolder and one empty .bmp file,
 * reads the list's kind and date columns while the dialog is open, then rejects it. A timer set
 * before the modal call polls the active modal widget until its tree view lists both entries. The
 * collected strings are then checked against the Russian kind names and against the picture's
 * modification time in Qt's Russian short date format.
 */
#include "platform/ui/common_dialogs.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace ui {
namespace {

using ::testing::UnorderedElementsAre;

// A real dialog over a folder of one folder and one picture, read while it is open: the
// kinds and dates as the operator sees them in the list.
TEST(RussianFileList, KindsAndDatesOfTheFilesAreInRussian) {
    ApplicationScope application; // installs Qt's Russian translation
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Запись")));
    QFile picture(folder.filePath(QStringLiteral("shot.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();

    QStringList kinds;
    QStringList dates;
    // Runs from the event loop while the dialog is open, and re-arms itself every 20 ms until a
    // file dialog is modal, its tree view exists and its root lists at least the two entries.
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog != nullptr ? dialog->findChild<QTreeView*>() : nullptr;
        if (view == nullptr || view->model()->rowCount(view->rootIndex()) < 2) {
            QTimer::singleShot(20, look);
            return;
        }
        for (int row = 0; row < 2; ++row) {
            // Column 2 holds the kind and column 3 the date. The row order is not fixed, so the
            // checks below match the lists unordered or by containment.
            kinds << view->model()->index(row, 2, view->rootIndex()).data().toString();
            dates << view->model()->index(row, 3, view->rootIndex()).data().toString();
        }
        // Rejecting ends the dialog, so runFileDialog returns no path.
        dialog->reject();
    };
    // Queued before runFileDialog is called, so the first look happens once the dialog's loop is
    // running.
    QTimer::singleShot(0, look);
    FileDialogRequest request;
    request.initialDir = folder.path();
    EXPECT_EQ(runFileDialog(request), std::nullopt);

    EXPECT_THAT(kinds, UnorderedElementsAre(QStringLiteral("Папка"), QStringLiteral("Файл bmp")));
    // The expected date is produced by the same locale and short format that the list is expected
    // to use.
    const QString written = QLocale(QLocale::Russian, QLocale::Russia)
                                .toString(QFileInfo(picture).lastModified(), QLocale::ShortFormat);
    EXPECT_THAT(dates, ::testing::Contains(written));
}

} // namespace
} // namespace ui
