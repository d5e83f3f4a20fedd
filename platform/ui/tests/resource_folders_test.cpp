// The class library has no pictures or faces of its own: it finds them in the folders
// that the program registers. These folders are made here, on disk, with pictures and
// a face whose every pixel is known.
#include "platform/ui/resource_folders.h"

#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/bitmap_faces/bdf_writer.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/system_fonts.h"

#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::testing::ScratchFolder;

// Fixed at Format_RGB32 so that a picture read back can be compared pixel for pixel after it is
// converted to the same format.
QImage plain(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString folderName(const ScratchFolder& folder) {
    return QString::fromStdString(folder.string());
}

// Pictures go into a pictures subfolder and are saved as PNG under the given name.
void putPicture(const ScratchFolder& folder, const char* name, const QImage& image) {
    std::filesystem::create_directories(folder / "pictures");
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "pictures" / name).string()), "PNG"));
}

// A face of one blank glyph is enough to be installed and found by its family.
void putFace(const ScratchFolder& folder, const std::string& family) {
    // The face has only a space glyph, is written as BDF text and is saved as fonts/face.bdf.
    const ui::generator::GlyphBitmap blank(4, 6);
    const ui::generator::BitmapFace face{family, 4, 6, 5, U' ', {{U' ', blank}}};
    std::filesystem::create_directories(folder / "fonts");
    platform::testing::writeBytes(folder / "fonts" / "face.bdf", ui::generator::bdfText(face));
}

// Asks Qt's font database whether the family is present.
bool faceInstalled(const char* family) {
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

// Both folders hold a SHARED picture, so the test shows which one wins the lookup. Lookup is by
// name without regard to case.
TEST(ResourceFoldersTest, FindsAPictureInTheFirstRegisteredFolderThatHasIt) {
    const ScratchFolder first("ui-resources-first");
    const ScratchFolder second("ui-resources-second");
    putPicture(first, "SHARED.png", plain(2, 2, qRgb(255, 0, 0)));
    putPicture(second, "SHARED.png", plain(3, 3, qRgb(0, 0, 255)));
    putPicture(second, "ONLY_SECOND.png", plain(4, 1, qRgb(0, 255, 0)));
    // Throws before any folder is registered, even though the files already exist on disk.
    EXPECT_THROW(ui::resourceBitmap("SHARED"), ui::ResourceNotFound);

    ui::addResourceFolder(folderName(first));
    ui::addResourceFolder(folderName(second));
    // Registering the first folder again adds no second entry and does not move it behind the
    // second folder.
    ui::addResourceFolder(folderName(first));

    EXPECT_EQ(ui::resourceFolders().count(folderName(first)), 1);
    // The red 2 x 2 picture from the first folder comes back, not the blue 3 x 3 one from the
    // second.
    EXPECT_EQ(ui::resourceBitmap("shared").convertToFormat(QImage::Format_RGB32),
              plain(2, 2, qRgb(255, 0, 0)));
    EXPECT_EQ(ui::resourceBitmap("ONLY_SECOND").size(), QSize(4, 1));
    EXPECT_THROW(ui::resourceBitmap("NOWHERE"), ui::ResourceNotFound);
}

// A folder's faces are installed when a SystemFonts is constructed or when the folder is added
// while one lives. They are removed again when that SystemFonts is destroyed.
TEST(ResourceFoldersTest, InstallsTheFacesOfAFolderRegisteredWhileTheFontsLive) {
    const ScratchFolder early("ui-resources-early");
    const ScratchFolder late("ui-resources-late");
    putFace(early, "Registered Early");
    putFace(late, "Registered Late");
    ui::addResourceFolder(folderName(early));
    {
        // Constructing it installs the faces of the folders registered so far.
        const ui::SystemFonts fonts;
        EXPECT_TRUE(faceInstalled("Registered Early"));
        EXPECT_FALSE(faceInstalled("Registered Late"));

        // Added while fonts lives, so the face is installed at once and appears in
        // fonts.families().
        ui::addResourceFolder(folderName(late));
        EXPECT_TRUE(faceInstalled("Registered Late"));
        EXPECT_TRUE(fonts.families().contains("Registered Late"));
    }
    // Both faces leave the font database once fonts goes out of scope, although both folders are
    // still registered.
    EXPECT_FALSE(faceInstalled("Registered Early"));
    EXPECT_FALSE(faceInstalled("Registered Late"));
}

} // namespace
