/*
 * Tests for the reference set: the committed set must match what the builder makes now, the
 * installed set must load into the recognition library with every class the builder defines, and
 * broken model text must stop the install with the file's name. `committedSet` keys every regular
 * file under `REFERENCE_SET_DIR` by its relative path, in the same map type the builder returns,
 * so the two sets are compared name by name in both directions. Each test works in its own scratch
 * folders.
 */
#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/reference_set.h"
#include "tools/reference_builder/reference_set_builder.h"

#include "platform/core/testing/scratch_folder.h"
#include "recognition/reference_classes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::testing::ScratchFolder;
using reference_builder::SetFiles;

// Reads the committed set from disk; directories are skipped and only regular files become
// entries.
SetFiles committedSet() {
    SetFiles files;
    const std::filesystem::path root = REFERENCE_SET_DIR;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // `generic_string` gives '/' separators, so a file in a subfolder gets the same key on
            // every platform as the builder's name for it.
            files[std::filesystem::relative(entry.path(), root).generic_string()] =
                platform::testing::readBytes(entry.path());
        }
    }
    return files;
}

// The set is committed as its generator makes it from fixed seeds: a change to the band,
// the library's front end or the builder that changes the set shows here, and the set is
// made again with `reference_builder generate`.
TEST(ReferenceSet, isWhatTheBuilderMakesNow) {
    const ScratchFolder scratch("reference-set-test");
    // The set is built into a scratch folder and compared against the committed copy.
    const SetFiles made = reference_builder::buildReferenceSet(scratch.path());
    const SetFiles committed = committedSet();
    // Every made file must be committed with identical bytes.
    for (const auto& [name, bytes] : made) {
        // ASSERT stops at the first missing name, so `committed.at` on the next line never throws
        // for a file that is absent.
        ASSERT_TRUE(committed.contains(name)) << name << " is not committed";
        EXPECT_TRUE(committed.at(name) == bytes) << name << " differs from what the builder makes";
    }
    // The reverse pass catches stale committed files that the builder no longer makes, which the
    // first loop cannot see.
    for (const auto& [name, bytes] : committed) {
        EXPECT_TRUE(made.contains(name)) << name << " is committed but not made";
    }
}

// Installs the committed set into a scratch folder and loads it as the library does, then checks
// each class record against the builder's own class definitions.
TEST(ReferenceSet, loadsIntoTheLibraryWithEveryClass) {
    const ScratchFolder installed("reference-set-test");
    reference_builder::installSet(REFERENCE_SET_DIR, installed.path());
    recognition::ReferenceAlphabet alphabet;
    // Zero-initialised, so any name slot the loader does not fill stays empty.
    recognition::TClassNameList names{};
    // An empty returned string means the loader had no message for the operator.
    EXPECT_TRUE(recognition::LoadTransmissionAlphabet(alphabet, installed.path(), &names).empty())
        << "no line for the operator";
    EXPECT_EQ(alphabet.ClassCount, reference_builder::classCount());
    for (const reference_builder::ClassDefinition& c : reference_builder::modelClasses()) {
        SCOPED_TRACE(c.name);
        // Each defined class must have its slot's bit set in the loaded mask.
        EXPECT_NE(alphabet.LoadedMask & recognition::classBit(c.slot), 0u);
        const recognition::TClassName& listed = names.Names[c.slot];
        // The listed name is built from its text and its stored length.
        EXPECT_EQ(std::string(listed.Text, listed.Length), c.name);
        const recognition::TTransmissionClass& record =
            alphabet.Classes[static_cast<size_t>(c.slot)];
        EXPECT_EQ(record.Number, c.slot);
        EXPECT_EQ(record.Modulation, c.modulation);
        // The class band is compared after the same float conversion the record holds, so the
        // equality is exact.
        EXPECT_EQ(record.Band, static_cast<float>(c.bandHz));
        EXPECT_EQ(record.CosLevels, reference_builder::kCosLevels);
        EXPECT_LT(record.CosMin, record.CosMax);
        EXPECT_LT(record.EMin, record.EMax);
        EXPECT_GT(record.ModelEnergy, 0.0f);
        // A reference spectrum is loaded exactly when the class definition says it has one.
        EXPECT_EQ(record.Reference.Count > 0, c.hasReferenceSpectrum());
    }
    // Slot 4 stays empty; the built-ins have their numbers and bits.
    EXPECT_EQ(alphabet.LoadedMask & recognition::classBit(4), 0u);
    const reference_builder::BuiltInNumbers builtIns = reference_builder::kBuiltIns;
    EXPECT_EQ(alphabet.ClassCW, builtIns.cw);
    EXPECT_EQ(alphabet.ClassNON, builtIns.non);
    EXPECT_EQ(alphabet.ClassAM, builtIns.am);
    EXPECT_EQ(alphabet.ClassSSB, builtIns.ssb);
    // The sideband model's window is centred on zero frequency, so its mirror is too.
    EXPECT_EQ(alphabet.UsbReference.StartBin, reference_builder::kSidebandStartBin);
    EXPECT_EQ(alphabet.UsbReference.BinCount, reference_builder::kSidebandBinCount);
    // The window sits symmetrically in 101 bins. For instance, a start of 30 with 41 bins leaves
    // 30 bins on each side, since 2 × 30 + 41 = 101.
    EXPECT_EQ(2 * alphabet.UsbReference.StartBin + alphabet.UsbReference.BinCount, 101);
    EXPECT_GT(alphabet.UsbReference.ModelEnergy, 0.0f);
    // The lower sideband model mirrors the upper one, so the two energies must be equal.
    EXPECT_FLOAT_EQ(alphabet.LsbReference.ModelEnergy, alphabet.UsbReference.ModelEnergy);
}

// One malformed case: a file name under `Model`, its text, and the message expected after that
// file's full path.
struct BadText {
    const char* file;
    const char* text;
    const char* error;
};

// Fixture for the parameterised cases listed at the end of this file.
class MalformedSetText : public testing::TestWithParam<BadText> {};

// A broken text file stops the install with its name, rather than leaving a model the
// library would take for a short one.
TEST_P(MalformedSetText, isRefusedWithItsName) {
    // `from` holds a minimal set and `to` receives the install. Both share a prefix and are
    // distinct folders.
    const ScratchFolder from("reference-set-test");
    const ScratchFolder to("reference-set-test");
    // Both top-level files get a single section header. The error the test expects comes from the
    // `Model` file written below.
    platform::testing::writeBytes(from / "Эталоны передач.ini", "[x]\r\n");
    platform::testing::writeBytes(from / "Par_trn.dat", "[x]\r\n");
    std::filesystem::create_directories(from / "Model");
    platform::testing::writeBytes(from / "Model" / GetParam().file, GetParam().text);
    try {
        reference_builder::installSet(from.path(), to.path());
        // Reaching this line means the install accepted the broken file.
        FAIL() << "installed";
    } catch (const std::runtime_error& error) {
        // The whole message is compared: the full path of the broken file followed by the expected
        // suffix, so any change to the wording breaks the test.
        EXPECT_EQ(std::string(error.what()),
                  (from / "Model" / GetParam().file).string() + GetParam().error);
    }
}

// The cases are: two values where a model holds 101; a count of 2 with one value; a count of 400
// with none; energy given before count; and a decimal comma, which is not read as a number.
INSTANTIATE_TEST_SUITE_P(Files, MalformedSetText,
                         testing::Values(BadText{"a100_X.sps.txt", "1\n2\n",
                                                 ": a model holds 101 values"},
                                         BadText{"Etl_X.esp.txt", "count 2\nenergy 1\n0.5\n",
                                                 ": the count does not match the values"},
                                         BadText{"Etl_X.esp.txt", "count 400\nenergy 1\n",
                                                 ": the count does not match the values"},
                                         BadText{"Etl_X.esp.txt", "energy 1\ncount 0\n",
                                                 ": a reference starts with its count and energy"},
                                         BadText{"Etl_X.esp.txt", "count 1\nenergy 1\n0,5\n",
                                                 ": '0,5' is not a number"}));

} // namespace
