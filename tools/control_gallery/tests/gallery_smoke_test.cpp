#include "tools/control_gallery/analyzer_window.h"
#include "tools/control_gallery/display_window.h"
#include "tools/control_gallery/gallery_window.h"
#include "tools/control_gallery/tests/qt_widget_mask.h"

#include "display/histo.h"
#include "display/j_spectrum.h"
#include "display/level_disp.h"
#include "display/val_cod.h"

#include "platform/ui/application.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"
#include "platform/ui/memory_dc.h"

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gallery {
namespace {

// Runs the gallery with args on a virtual X server and answers its screenshot (a null
// image after a failed assertion).
QImage takeScreenshot(QStringList args) {
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString file = folder.filePath("gallery.png");
    QProcess gallery;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test itself draws offscreen; the gallery must meet a real X server.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("LSAN_OPTIONS", QStringLiteral("suppressions=") + GALLERY_LEAK_SUPPRESSIONS);
    gallery.setProcessEnvironment(environment);
    gallery.setProcessChannelMode(QProcess::ForwardedChannels);
    gallery.start("xvfb-run", QStringList{"-a", "-s", "-screen 0 1024x768x24", GALLERY_PROGRAM} +
                                  args + QStringList{"--screenshot", file});
    EXPECT_TRUE(gallery.waitForFinished(120000));
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gallery.exitCode(), 0);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The control's place in the window's client area.
QRect placeOf(const ui::Control& control) {
    QRect place(control.Left(), control.Top(), control.Width(), control.Height());
    for (const ui::Control* parent = control.Parent();
         parent != nullptr && parent->Parent() != nullptr; parent = parent->Parent()) {
        place.translate(parent->Left(), parent->Top());
    }
    return place;
}

// The colours a picture holds.
QSet<QRgb> coloursOf(const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            colours.insert(picture.pixel(x, y));
        }
    }
    return colours;
}

// The gallery's screenshot, taken once on a virtual X server for all the checks.
class GallerySmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screenshot_ = new QImage(takeScreenshot({})); }
    static void TearDownTestSuite() {
        delete screenshot_;
        screenshot_ = nullptr;
    }
    void SetUp() override { ASSERT_FALSE(screenshot_->isNull()); }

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
        EXPECT_EQ(coloursOf(shown),
                  (QSet<QRgb>{ui::toQRgb(kDigitColor), ui::toQRgb(kDigitBackground)}));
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

// The pictures by index, the lamps and the drawn indicators show at their size what they
// drew offscreen.
TEST_F(GallerySmokeTest, TheBitmapImagesAndIndicatorsShowTheirOwnPictures) {
    const ui::Control* shown[] = {
        &window_.controls.get<ui::BitmapImage>("Flag"),
        &window_.controls.get<ui::BitmapLamp>("LampListOff"),
        &window_.controls.get<ui::BitmapLamp>("LampListOn"),
        &window_.controls.get<ui::DigitDisplay>("Beat"),
        &window_.controls.get<ui::Gauge>("AmpIF"),
    };
    for (const ui::Control* control : shown) {
        SCOPED_TRACE(control->Name().toStdString());
        auto& drawn = const_cast<ui::Control&>(*control);
        drawn.WMPaint(drawn.GetDeviceContext());
        const QImage picture = drawn.Surface().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(screenshot_->copy(placeOf(*control)), picture);
        EXPECT_GE(coloursOf(picture).size(), 2);
    }
    EXPECT_NE(window_.controls.get<ui::BitmapLamp>("LampListOff").Surface(),
              window_.controls.get<ui::BitmapLamp>("LampListOn").Surface());
}

// The display controls' window, staged the same way here (offscreen) as in the gallery's
// screenshot: each control shows on the virtual screen exactly the picture it drew.
class DisplayGallerySmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screenshot_ = new QImage(takeScreenshot({"--indicators"})); }
    static void TearDownTestSuite() {
        delete screenshot_;
        screenshot_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(screenshot_->isNull());
        window_.form->Show();
        stageForScreenshot(window_);
        application_.ProcessMessages();
    }

    static QImage* screenshot_;
    ui::Application application_;
    DisplayWindow window_ = makeDisplayWindow();
};

QImage* DisplayGallerySmokeTest::screenshot_ = nullptr;

TEST_F(DisplayGallerySmokeTest, EachDisplayControlShowsItsOwnPicture) {
    EXPECT_EQ(screenshot_->size(),
              QSize(window_.form->ClientWidth(), window_.form->ClientHeight()));
    std::vector<const ui::Control*> shown;
    for (const char* name : kPanelNames) {
        shown.push_back(&window_.controls.get<display::TJSpectrum>(name));
    }
    shown.push_back(&window_.controls.get<display::TLevelDisp>("Level"));
    shown.push_back(&window_.controls.get<display::TValCod>("Knob"));
    shown.push_back(&window_.controls.get<display::TACF>("Acf"));
    for (const ui::Control* control : shown) {
        SCOPED_TRACE(control->Name().toStdString());
        const QImage picture = control->Surface().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(screenshot_->copy(placeOf(*control)), picture);
        EXPECT_GT(coloursOf(picture).size(), 2);
    }
}

// The four kinds side by side, each recognisable by what only it draws.
TEST_F(DisplayGallerySmokeTest, ThePanelsShowTheFourKinds) {
    const auto region = [this](const char* name) {
        return screenshot_->copy(placeOf(window_.controls.get<display::TJSpectrum>(name)));
    };
    const QRgb trace = ui::toQRgb(ui::clLime);
    const auto litInRow = [trace](const QImage& picture, int y) {
        int lit = 0;
        for (int x = 0; x < picture.width(); ++x) {
            lit += picture.pixel(x, y) == trace ? 1 : 0;
        }
        return lit;
    };
    // Bars fill the bottom row under every point; a line trace touches it only where the
    // noise floor does, which it never does.
    EXPECT_EQ(litInRow(region("SpectrumPanel"), kPanelHeight - 1), kPanelWidth);
    EXPECT_EQ(litInRow(region("WavePanel"), kPanelHeight - 1), 0);
    // The scroll history's colour scale and the waterfall's dim older traces show only there.
    const QSet<QRgb> scroll = coloursOf(region("ScrollPanel"));
    const QSet<QRgb> waterfall = coloursOf(region("WaterFallPanel"));
    EXPECT_TRUE(waterfall.contains(ui::toQRgb(ui::clGreen)));
    EXPECT_FALSE(coloursOf(region("SpectrumPanel")).contains(ui::toQRgb(ui::clGreen)));
    EXPECT_GT(scroll.size(), 4);
}

// The analyzer's spectrum panel shows on the virtual screen exactly the picture it draws
// here, offscreen, after the same frames.
class AnalyzerGallerySmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screenshot_ = new QImage(takeScreenshot({"--analyzer"})); }
    static void TearDownTestSuite() {
        delete screenshot_;
        screenshot_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(screenshot_->isNull());
        window_.form->Show();
        stageAnalyzerForScreenshot(window_);
        application_.ProcessMessages();
    }

    static QImage* screenshot_;
    ui::Application application_;
    AnalyzerWindow window_ = makeAnalyzerWindow(true);
};

QImage* AnalyzerGallerySmokeTest::screenshot_ = nullptr;

TEST_F(AnalyzerGallerySmokeTest, TheSpectrumPanelShowsWhatItDrew) {
    EXPECT_EQ(screenshot_->size(), QSize(1082, 613));
    auto& panel = window_.form->Controls().get<ui::Control>("paSpectr");
    const QImage drawn = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The track bars' grooves are Qt's, drawn lit or grey as the gallery's window happens to
    // be active when it is grabbed: only what the controls draw is compared.
    EXPECT_EQ(withoutQtWidgets(screenshot_->copy(placeOf(panel)), panel),
              withoutQtWidgets(drawn, panel));
    EXPECT_GT(coloursOf(drawn).size(), 4);
}

} // namespace
} // namespace gallery
