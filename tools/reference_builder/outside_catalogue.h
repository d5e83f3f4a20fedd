#pragma once

#include "tools/reference_builder/outside_conversion.h"

#include "recognition/recognition_records.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Transmissions of the alphabet's classes made by programs the project did not write
// (a software modem, a packet modem, a text-to-Morse program, a speech synthesiser, sox),
// in two disjoint parts: one the reference set is trained on, one held out to check it,
// with other texts, voices, speeds, offsets and seeds.
namespace reference_builder {

enum class OutsidePart { Training, HeldOut };

// What an outside program is asked to make, and how its audio is placed in a job.
struct OutsideRecipe {
    std::string label;
    int32_t expected = 0;             // the class number a right result names
    std::vector<std::string> program; // arguments; "OUT" stands for the audio file
    std::string input;                // its standard input, or a message file's text
    Placement placement;
    double baud = 0;           // as sent, 0 where the result gives no speed
    double shiftHz = 0;        // as sent, 0 where it gives no shift
    double widestOffsetHz = 0; // the signal still fits the job's band
};

// Noise alone: a recipe without a program; a right result names no keyed class.
constexpr int32_t kNoKeyedClass = -1;

struct OutsideJob {
    OutsideRecipe recipe;
    double offsetHz = 0;
    double snrDb = 30;
    double levelDb = 0; // under the strongest level
    uint64_t seed = 1;
};

std::vector<OutsideRecipe> outsideRecipes(OutsidePart part);
// Each recipe at a few offsets across its room and levels, and at `snrDb`.
std::vector<OutsideJob> outsideJobs(OutsidePart part, const std::vector<double>& snrDb);

// The programs' audio, made once per recipe in a run, in a scratch folder of its own.
class OutsideAudio {
public:
    explicit OutsideAudio(std::filesystem::path scratch);
    std::vector<recognition::TIQ> jobSamples(const OutsideJob& job);

private:
    const std::vector<float>& audioOf(const OutsideRecipe& recipe);
    std::filesystem::path scratch_;
    std::map<std::string, std::vector<float>> made_;
};

} // namespace reference_builder
