/*
 * Tests the diagnostic window that the recognition library builds: its fixed look, that it still
 * exists without lamp pictures, how CM_DEBUG shows and hides it, that a double click clears its
 * memo, and how its position is read from and written back to DBG_Pose.ini in the library's
 * folder. The fixture builds a library on a scratch folder while the lamp picture overrides exist,
 * and each test sends CM_INIT before any debug call.
 */
#include "recognition/tests/recognition_test_support.h"

#include "platform/ui/bitmap_image.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/resource_bitmaps.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace recognition {
namespace {

using platform::testing::readBytes;
using platform::testing::writeBytes;

// A square of the lamp's size in one colour, enough to supply a lamp picture.
QImage filled(QRgb colour) {
    QImage image(ui::BitmapLamp::kSize, ui::BitmapLamp::kSize, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Members are built in declaration order, so the overrides, folder and host all exist before
// library_ is built, and outlive it.
class DiagnosticWindowTest : public ::testing::Test {
protected:
    DiagnosticWindowTest() : library_(LibraryOptions{folder_.path(), {}, 5000}) {}

    // The program's lamp pictures, present while the library makes its windows.
    ui::ResourceBitmapOverride ledOff_{"LED_OFF", filled(qRgb(128, 0, 0))};
    ui::ResourceBitmapOverride ledOn_{"LED_ON", filled(qRgb(255, 255, 0))};

    // An ASSERT in this void helper ends only the helper, so a failed CM_INIT does not stop the
    // calling test.
    void init() {
        auto block = testing::setupBlock(host_.window(), 11025, {0, 1});
        ASSERT_EQ(library_.MainCtrl(CM_INIT, block.data()), CR_OK);
    }
    int32_t debug(int32_t channel, int32_t show) {
        TDebugParam param{channel, show};
        return library_.MainCtrl(CM_DEBUG, &param);
    }

    platform::testing::ScratchFolder folder_;
    testing::RecordingHost host_;
    RecognitionLibrary library_;
};

TEST_F(DiagnosticWindowTest, IsASmallTopmostWindowWithATealMemo) {
    TFormLogin* form = library_.diagnosticWindow().form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "Login");
    EXPECT_EQ(form->FormStyle(), ui::fsStayOnTop);
    EXPECT_EQ(form->Width(), 258);
    EXPECT_EQ(form->Height(), 436);
    // The window stays hidden until a CM_DEBUG call shows it.
    EXPECT_FALSE(form->Visible());
    ASSERT_NE(form->VrBmpImg_Runing, nullptr);
    EXPECT_EQ(form->VrBmpImg_Runing->Width(), 14);
    EXPECT_FALSE(form->VrBmpImg_Runing->On());
    EXPECT_EQ(form->MemoMessage->Color(), ui::clTeal);
    for (ui::Label* label : {form->LbPeriod, form->LbMax, form->LbMin}) {
        EXPECT_EQ(label->Alignment(), ui::taRightJustify);
        EXPECT_EQ(label->Caption(), "");
    }
}

// With no overrides there are no lamp pictures, so the form is still made but without its lamp
// control.
TEST(DiagnosticWindowWithoutLampPictures, HasNoLampButWorks) {
    platform::testing::ScratchFolder folder;
    RecognitionLibrary library(LibraryOptions{folder.path(), {}, 5000});
    ASSERT_NE(library.diagnosticWindow().form(), nullptr);
    EXPECT_EQ(library.diagnosticWindow().form()->VrBmpImg_Runing, nullptr);
}

TEST_F(DiagnosticWindowTest, DebugShowsAndHidesTheOneWindowWhateverTheChannel) {
    init();
    TFormLogin* form = library_.diagnosticWindow().form();
    EXPECT_EQ(debug(0, 1), CR_OK);
    // Any nonzero show value shows the window, and showing it again still returns CR_OK.
    EXPECT_EQ(debug(0, 7), CR_OK);
    EXPECT_TRUE(form->Visible());
    // Channel 1 is refused and leaves the window as it was.
    EXPECT_EQ(debug(1, 0), CR_BAD_CHANNEL) << "switched off";
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(debug(0, 0), CR_OK);
    EXPECT_FALSE(form->Visible());
}

TEST_F(DiagnosticWindowTest, ADoubleClickClearsTheMemo) {
    init();
    ASSERT_EQ(debug(0, 1), CR_OK);
    TFormLogin* form = library_.diagnosticWindow().form();
    // Waits until the window is exposed so that the double click reaches it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->MemoMessage->AddLine("RYRYRY");
    const QPoint inMemo(form->MemoMessage->Left() + 20, form->MemoMessage->Top() + 20);
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, inMemo);
    EXPECT_EQ(form->MemoMessage->Text(), "");
}

TEST_F(DiagnosticWindowTest, ThePositionComesFromItsFileAndGoesBackAtUninit) {
    init();
    TFormLogin* form = library_.diagnosticWindow().form();
    // With no position file, Top and Left both start at 100.
    EXPECT_EQ(form->Top(), 100) << "no file";
    EXPECT_EQ(form->Left(), 100);
    // SetBounds takes left before top, so Left becomes 321 and Top becomes 123.
    form->SetBounds(321, 123, form->Width(), form->Height());
    ASSERT_EQ(library_.MainCtrl(CM_UNINIT, nullptr), CR_OK);
    EXPECT_EQ(readBytes(folder_ / "DBG_Pose.ini"), "[Position]\r\nTop=123\r\nLeft=321\r\n");

    // A file holding a comment line and its keys in another order is read, and CM_UNINIT with the
    // position unchanged leaves it byte for byte as it was.
    writeBytes(folder_ / "DBG_Pose.ini", "; kept\r\n[Position]\r\nLeft=40\r\nTop=30\r\n");
    init();
    EXPECT_EQ(form->Top(), 30);
    EXPECT_EQ(form->Left(), 40);
    ASSERT_EQ(library_.MainCtrl(CM_UNINIT, nullptr), CR_OK);
    EXPECT_EQ(readBytes(folder_ / "DBG_Pose.ini"), "; kept\r\n[Position]\r\nLeft=40\r\nTop=30\r\n");
}

} // namespace
} // namespace recognition
