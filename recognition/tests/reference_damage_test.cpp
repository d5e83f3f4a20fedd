/*
 * Copies the installed reference set into a scratch folder, damages one file in one way, and runs
 * CM_INIT through a RecognitionLibrary object with standard error captured. init checks and strips
 * the library's prefix on each printed line. The damage test then compares those lines, in order,
 * with the lines of the diagnostic window's memo. Each damage starts from a fresh copy, so no two
 * damages pile up.
 */
#include "recognition/tests/recognition_test_support.h"

#include "platform/core/cp1251.h"
#include "platform/ui/memo.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// A reference set damaged in each of the ways a copy or a disk can damage it: the class it
// loses is named with why on standard error and in the "Login" window, the same lines in both.
namespace recognition {
namespace {

namespace fs = std::filesystem;
using platform::testing::readBytes;
using platform::testing::writeBytes;

constexpr int kFifty = 2; // FSK50_170, the band's 50 Bd station
const std::string kAlphabet = "Эталоны передач.ini";
const std::string kModel = "Model/a100_FSK50_170.sps";

std::string cp1251(const std::string& utf8) {
    return *platform::utf8ToCp1251(utf8);
}

// A fixed seed gives the same bytes on each run, and the file keeps its length.
void randomBytes(const fs::path& file) {
    std::mt19937 random(34);
    std::string bytes(readBytes(file).size(), '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    writeBytes(file, bytes);
}

// The file up to where `marker` first stands after `after`.
void cutBefore(const fs::path& file, const std::string& marker, const std::string& after = "") {
    const std::string bytes = readBytes(file);
    // Markers are searched for in CP1251, the files' encoding. With `after` empty, the search
    // starts at 0; if `after` is absent, the search from npos finds nothing and the assertion
    // fails.
    const size_t from = bytes.find(cp1251(after));
    const size_t at = bytes.find(cp1251(marker), from);
    ASSERT_NE(at, std::string::npos) << marker;
    writeBytes(file, bytes.substr(0, at));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // Blank lines are dropped, so they never count as a noted line.
        if (!line.empty()) {
            result.push_back(line);
        }
    }
    return result;
}

class DamagedReferenceSet : public ::testing::Test {
protected:
    DamagedReferenceSet() {
        fs::copy(INSTALLED_REFERENCE_SET, folder_.path(), fs::copy_options::recursive);
    }

    // CM_INIT against the folder: what went to standard error, without the library's prefix.
    std::vector<std::string> init(RecognitionLibrary& library) {
        // The job uses 11025 samples per second, one channel, and the name list kept in the
        // fixture.
        auto block = testing::setupBlock(host_.window(), 11025, {0}, &names_);
        ::testing::internal::CaptureStderr();
        const int32_t answer = library.MainCtrl(CM_INIT, block.data());
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, CR_OK);
        std::vector<std::string> noted;
        for (const std::string& line : lines(printed)) {
            EXPECT_EQ(line.rfind("Ondrel0: ", 0), 0u) << line;
            // 9 is the length of "Ondrel0: ".
            noted.push_back(line.substr(9));
        }
        return noted;
    }
    fs::path operator/(const std::string& name) const { return folder_ / name; }

    platform::testing::ScratchFolder folder_{"damaged-reference-set"};
    testing::RecordingHost host_;
    TClassNameList names_{};
};

TEST_F(DamagedReferenceSet, TheWholeSetLoadsWithoutALine) {
    RecognitionLibrary library(LibraryOptions{folder_.path(), {}, 5000});
    EXPECT_TRUE(init(library).empty());
    // With nothing noted, the memo stays empty.
    EXPECT_EQ(library.diagnosticWindow().form()->MemoMessage->Text(), "");
    // Class 2 is loaded and listed under its own name.
    EXPECT_NE(library.alphabet().LoadedMask & 1u << kFifty, 0u);
    EXPECT_EQ(std::string(names_.Names[kFifty].Text, names_.Names[kFifty].Length), "FSK50_170");
}

TEST_F(DamagedReferenceSet, EachDamageNamesWhatIsLostOnStandardErrorAndInTheLoginWindow) {
    struct Damage {
        std::string kind;
        std::function<void()> apply;
        std::string named; // part of the line that must say it
    };
    // Each damage is matched by a part of its line. For random bytes in the alphabet, only the
    // quoted path is required, since what goes wrong depends on those bytes.
    const std::string alphabetPath = (*this / kAlphabet).string();
    const std::string section = "[FSK50_170]";
    const std::vector<Damage> damages = {
        {"alphabet random", [&] { randomBytes(*this / kAlphabet); },
         "the alphabet \"" + alphabetPath + "\""},
        {"alphabet empty", [&] { writeBytes(*this / kAlphabet, ""); },
         "the alphabet \"" + alphabetPath +
             "\" holds no class count \"Всего\"; no class is loaded"},
        {"alphabet cut", [&] { cutBefore(*this / kAlphabet, "2=FSK50_170"); },
         "reference class 2: no name in the alphabet; the class is left out"},
        {"parameters random", [&] { randomBytes(*this / "Par_trn.dat"); },
         "reference class 2 \"FSK50_170\": no section in \"Par_trn.dat\"; the class is left out"},
        {"parameters cut before the class", [&] { cutBefore(*this / "Par_trn.dat", section); },
         "reference class 2 \"FSK50_170\": no section in \"Par_trn.dat\"; the class is left out"},
        {"parameters cut in the class",
         [&] { cutBefore(*this / "Par_trn.dat", "Минимальные значения E", section); },
         "reference class 2 \"FSK50_170\": band not above 0; the class is left out"},
        {"model cut", [&] { writeBytes(*this / kModel, readBytes(*this / kModel).substr(0, 101)); },
         "reference class 2 \"FSK50_170\": model file \"" + kModel +
             "\" holds 101 bytes, not 202; the class is left out"},
        {"model a folder",
         [&] {
             // The model path becomes an empty folder.
             fs::remove(*this / kModel);
             fs::create_directory(*this / kModel);
         },
         "reference class 2 \"FSK50_170\": model file \"" + kModel +
             "\" is a folder; the class is left out"},
        {"model a dangling link",
         [&] {
             // A link to a file that does not exist.
             fs::remove(*this / kModel);
             fs::create_symlink("a100_gone.sps", *this / kModel);
         },
         "reference class 2 \"FSK50_170\": model file \"" + kModel +
             "\" is a link to nothing; the class is left out"},
        {"models gone",
         [&] {
             // The Model folder stays but holds no file.
             fs::remove_all(*this / "Model");
             fs::create_directory(*this / "Model");
         },
         "reference class 2 \"FSK50_170\": model file \"" + kModel +
             "\" is missing; the class is left out"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.kind);
        // Removing the folder before copying keeps earlier damage, such as a folder or link in
        // place of the model, from staying.
        fs::remove_all(folder_.path());
        fs::copy(INSTALLED_REFERENCE_SET, folder_.path(), fs::copy_options::recursive);
        damage.apply();
        RecognitionLibrary library(LibraryOptions{folder_.path(), {}, 5000});
        const std::vector<std::string> noted = init(library);
        EXPECT_EQ(library.alphabet().LoadedMask & 1u << kFifty, 0u) << "the class is lost";
        EXPECT_TRUE(std::any_of(
            noted.begin(), noted.end(),
            [&](const std::string& line) { return line.find(damage.named) != std::string::npos; }))
            << "wanted: " << damage.named << "\ngot:\n"
            << ::testing::PrintToString(noted);
        // The memo must hold exactly the printed lines, in the same order, with blank lines
        // dropped alike.
        EXPECT_EQ(lines(library.diagnosticWindow().form()->MemoMessage->Text().toStdString()),
                  noted);
    }
}

} // namespace
} // namespace recognition
