#include "tools/control_gallery/gallery_window.h"

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/memory_dc.h"

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gallery {
namespace {

// The gallery's screenshot, taken once on a virtual X server for all the checks.
class GallerySmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.filePath("gallery.png");
        QProcess gallery;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test itself draws offscreen; the gallery must meet a real X server.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("LSAN_OPTIONS",
                           QStringLiteral("suppressions=") + GALLERY_LEAK_SUPPRESSIONS);
        gallery.setProcessEnvironment(environment);
        gallery.setProcessChannelMode(QProcess::ForwardedChannels);
        gallery.start("xvfb-run",
                      {"-a", "-s", "-screen 0 1024x768x24", GALLERY_PROGRAM, "--screenshot", file});
        ASSERT_TRUE(gallery.waitForFinished(120000));
        ASSERT_EQ(gallery.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(gallery.exitCode(), 0);
        screenshot_ = new QImage(QImage(file).convertToFormat(QImage::Format_RGB32));
    }
    static void TearDownTestSuite() {
        delete screenshot_;
        screenshot_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(screenshot_, nullptr); }

    // The control's place in the window's client area.
    static QRect placeOf(const ui::Control& control) {
        QRect place(control.Left(), control.Top(), control.Width(), control.Height());
        for (const ui::Control* parent = control.Parent();
             parent != nullptr && parent->Parent() != nullptr; parent = parent->Parent()) {
            place.translate(parent->Left(), parent->Top());
        }
        return place;
    }

    static QImage* screenshot_;
    ui::Application application_;
    GalleryWindow window_ = makeGalleryWindow();
};

QImage* GallerySmokeTest::screenshot_ = nullptr;

TEST_F(GallerySmokeTest, TheScreenshotIsTheWindowsClientArea) {
    EXPECT_EQ(screenshot_->size(),
              QSize(window_.form->ClientWidth(), window_.form->ClientHeight()));
}

// Each readout is the face's own glyphs, pixel for pixel: drawn here by the same face
// on the same background, and in no colour but the two.
TEST_F(GallerySmokeTest, TheRasterFacesRenderPixelExact) {
    for (const DigitReadout& readout : kDigitReadouts) {
        SCOPED_TRACE(readout.name);
        const auto& label = window_.controls.get<ui::Label>(readout.name);
        ui::MemoryDC expected(label.Width(), label.Height());
        expected.Brush.Color = kDigitBackground;
        expected.FillRect({0, 0, label.Width(), label.Height()});
        expected.Font.Name = readout.face;
        expected.Font.Height = readout.cellHeight;
        expected.Font.Color = kDigitColor;
        expected.Brush.Style = ui::bsClear;
        expected.TextOut(0, 0, kDigits);
        EXPECT_EQ(label.Height(), readout.cellHeight);

        const QImage shown = screenshot_->copy(placeOf(label));
        EXPECT_EQ(shown, expected.image());
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                colours.insert(shown.pixel(x, y));
            }
        }
        EXPECT_EQ(colours, (QSet<QRgb>{ui::toQRgb(kDigitColor), ui::toQRgb(kDigitBackground)}));
    }
}

TEST_F(GallerySmokeTest, TheCyrillicTitleIsTheCaptionAndShowsInTheWindow) {
    EXPECT_EQ(window_.form->Caption(), QStringLiteral("Галерея элементов"));
    auto& title = window_.controls.get<ui::Label>("Title");
    EXPECT_EQ(title.Text(), window_.form->Caption());
    title.WMPaint(title.GetDeviceContext());
    const QImage shown = screenshot_->copy(placeOf(title));
    EXPECT_EQ(shown, title.Surface());
    // Text, not an empty label: the face's colour is on it.
    bool inked = false;
    for (int y = 0; y < shown.height() && !inked; ++y) {
        for (int x = 0; x < shown.width() && !inked; ++x) {
            inked = shown.pixel(x, y) == ui::toQRgb(title.Font().Color);
        }
    }
    EXPECT_TRUE(inked);
}

} // namespace
} // namespace gallery
