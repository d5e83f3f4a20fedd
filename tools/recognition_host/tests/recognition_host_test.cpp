#include "tools/recognition_host/host_options.h"

#include "common/ifs_header.h"
#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::testing::ScratchFolder;

// Runs the host in `folder` and answers what it printed and its exit status.
std::pair<std::string, int> runHost(const ScratchFolder& folder, const std::string& arguments) {
    const std::string command =
        "cd '" + folder.string() + "' && " RECOGNITION_HOST " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    return {output, WEXITSTATUS(status)};
}

int countLines(const std::string& text, const std::string& start) {
    int count = 0;
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        ++count;
    }
    return count;
}

// A recording of a steady tone, as the workstation writes one.
void writeRecording(const std::filesystem::path& path, int32_t samples, float rate = 11025.0f) {
    THeaderFile header{};
    std::memcpy(header.ID, kIfsMagic, 4);
    header.Size = samples;
    header.FreqSampling = rate;
    header.Kind = kIfsKind;
    header.IFreq = kIfsIFreq;
    header.Freq = 7000000;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (int32_t k = 0; k < samples; ++k) {
        const int16_t iq[2] = {static_cast<int16_t>(8000 * std::cos(0.3 * k)),
                               static_cast<int16_t>(8000 * std::sin(0.3 * k))};
        bytes.append(reinterpret_cast<const char*>(iq), sizeof iq);
    }
    platform::testing::writeBytes(path, bytes);
}

TEST(RecognitionHost, PrintsOneLinePerJobFromARecordingAndTheBand) {
    ScratchFolder folder;
    writeRecording(folder / "tone.ifs", 3 * 22528);
    auto [recorded, recordedStatus] =
        runHost(folder, "--ifs tone.ifs --jobs 2 --references " + folder.string());
    EXPECT_EQ(recordedStatus, 0) << recorded;
    EXPECT_EQ(countLines(recorded, "channel 0 tag "), 2) << recorded;
    // A steady tone is a carrier; with no alphabet in the folder it has no class number.
    EXPECT_NE(recorded.find("tag 2: class -, modulation 0 (carrier)"), std::string::npos)
        << recorded;

    auto [band, bandStatus] =
        runHost(folder, "--freq 5000000 --jobs 1 --channels 2 --duration 250");
    EXPECT_EQ(bandStatus, 0) << band;
    EXPECT_EQ(countLines(band, "channel 1 tag 2:"), 1) << band;

    auto [ranOut, ranOutStatus] = runHost(folder, "--ifs tone.ifs --jobs 4");
    EXPECT_EQ(ranOutStatus, 1);
    EXPECT_NE(ranOut.find("the recording ran out"), std::string::npos) << ranOut;
}

// A job at a rate no receiver gives would never gather its samples: such a recording is
// refused before any job starts, and the receivers' own rates are taken.
TEST(RecognitionHost, RefusesARecordingAtARateNoReceiverGives) {
    ScratchFolder folder;
    for (const float rate : {INFINITY, -INFINITY, NAN, 1e-30f, 0.0f, -11025.0f, 44100.0f}) {
        writeRecording(folder / "odd.ifs", 22528, rate);
        auto [output, status] = runHost(folder, "--ifs odd.ifs --jobs 1");
        EXPECT_EQ(status, 1) << rate;
        EXPECT_NE(output.find("is not one a receiver gives"), std::string::npos)
            << rate << ": " << output;
        EXPECT_EQ(countLines(output, "channel 0 tag "), 0) << rate;
    }
    for (const float rate : {11025.705f, 11031.539f}) {
        writeRecording(folder / "ok.ifs", 22528, rate);
        auto [output, status] = runHost(folder, "--ifs ok.ifs --jobs 1");
        EXPECT_EQ(status, 0) << rate << ": " << output;
    }
}

// Stations of the band's default scene, one job each, against the set every build
// installs, which the host finds without being told.
TEST(RecognitionHost, NamesTheDefaultScenesStationsFromTheInstalledSet) {
    ScratchFolder folder;
    const std::pair<const char*, const char*> stations[] = {
        {"5000000", "class 14 NON, modulation 0 (carrier)"},
        {"1832000", "class 13 CW, modulation 1"},
        // A keyed class posts its classifier number as the shift.
        {"7040000", "class 2 FSK50_170, modulation 3 (two-tone keying), speed 50, shift 2,"},
    };
    for (const auto& [frequency, expected] : stations) {
        auto [printed, status] = runHost(folder, std::string("--jobs 1 --freq ") + frequency);
        EXPECT_EQ(status, 0) << printed;
        EXPECT_NE(printed.find(expected), std::string::npos) << frequency << ": " << printed;
    }
    // The 50 Bd teletype, which the 45 Bd classes' spectra match about as well, job after job.
    auto [teletype, teletypeStatus] = runHost(folder, "--jobs 20 --freq 7040000");
    EXPECT_EQ(teletypeStatus, 0) << teletype;
    EXPECT_GE(countLines(teletype, "class 2 FSK50_170, modulation 3"), 19) << teletype;
    // With the diagnostic window, on Qt's offscreen platform, the result comes the same way.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto [shown, shownStatus] = runHost(folder, "--jobs 1 --freq 5000000 --debug-window");
    EXPECT_EQ(shownStatus, 0) << shown;
    EXPECT_NE(shown.find("class 14 NON"), std::string::npos) << shown;

    auto [missing, missingStatus] = runHost(folder, "--jobs 1 --references no-such-folder");
    EXPECT_EQ(missingStatus, 1);
    EXPECT_NE(
        missing.find("cannot read the reference set in " + (folder / "no-such-folder").string()),
        std::string::npos)
        << missing;
}

TEST(RecognitionHostOptions, ReadsTheReferenceSetFromTheFolderGivenTheCurrentOneOrTheInstalledOne) {
    ScratchFolder current;
    ScratchFolder program;
    const std::filesystem::path installed = program / "reference_set";
    std::filesystem::create_directories(program / "bin");
    const auto folderFor = [&](const std::string& given) {
        recognition_host::HostOptions options;
        options.referenceFolder = given;
        return recognition_host::referenceFolder(options, current.path(), program / "bin");
    };
    // Nothing installed: the current folder, alphabet or not.
    EXPECT_EQ(folderFor(""), current.path());
    std::filesystem::create_directories(installed);
    platform::testing::writeBytes(installed / recognition_host::kAlphabetFile, "[x]\r\n");
    EXPECT_EQ(folderFor(""), installed);
    EXPECT_EQ(folderFor("sets/a"), current / "sets" / "a");
    EXPECT_EQ(folderFor("/srv/set"), std::filesystem::path("/srv/set"));
    platform::testing::writeBytes(current / recognition_host::kAlphabetFile, "[x]\r\n");
    EXPECT_EQ(folderFor(""), current.path());
}

TEST(RecognitionHostOptions, RefusesWhatItCannotCarryOut) {
    const std::vector<std::vector<std::string>> refused = {
        {"--jobs", "0"},  {"--freq", "12"}, {"--duration", "abc"},
        {"--bogus", "1"}, {"--jobs"},       {"--scene", "a", "--ifs", "b"},
        {"--references"},
    };
    for (const auto& words : refused) {
        std::vector<std::string> texts = {"recognition_host"};
        texts.insert(texts.end(), words.begin(), words.end());
        std::vector<char*> arguments;
        for (auto& text : texts) {
            arguments.push_back(text.data());
        }
        std::string error;
        EXPECT_FALSE(recognition_host::parseOptions(arguments, error)) << words[0];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
