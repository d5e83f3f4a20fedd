/*
 * Runs every held-out outside job at 30 and 10 dB through a single LibraryRunner on the installed
 * set and builds a text report from the results. Each job gives one line with the class or
 * modulation code that came back, the speed and spacing, and their percentage error against what
 * was sent. The same loop fills a tally per transmission and ratio and a count per ratio, which
 * are printed after the job lines. Helper functions name class numbers, judge whether a result is
 * right, and format the errors.
 */
#include "tools/reference_builder/outside_accuracy.h"

#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/library_runner.h"
#include "tools/reference_builder/outside_catalogue.h"

#include "recognition/modulation_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace reference_builder {

namespace {

// Stands in as the class number of a job that got no result; it differs from every slot, the
// built-ins and kNoKeyedClass.
constexpr int32_t kNoResult = -2;

// Keyed means a model class slot or the CW built-in. Noise answered with carrier, AM, SSB or no
// result therefore counts as right.
bool isKeyed(int32_t number) {
    for (const ClassDefinition& c : modelClasses()) {
        if (c.slot == number) {
            return true;
        }
    }
    return number == kBuiltIns.cw;
}

// Model classes are searched first, then the built-ins; any number in neither is printed as its
// digits.
std::string classNameOf(int32_t number) {
    for (const ClassDefinition& c : modelClasses()) {
        if (c.slot == number) {
            return c.name;
        }
    }
    const std::map<int32_t, std::string> builtIns = {{kBuiltIns.cw, "CW"},
                                                     {kBuiltIns.non, "carrier"},
                                                     {kBuiltIns.am, "AM"},
                                                     {kBuiltIns.ssb, "SSB"},
                                                     {kNoResult, "no result"}};
    const auto found = builtIns.find(number);
    return found == builtIns.end() ? std::to_string(number) : found->second;
}

// With no class, what the modulation path made of the job.
std::string describe(const std::optional<recognition::TRecognResult>& result) {
    if (!result) {
        return classNameOf(kNoResult);
    }
    // A named class wins; only without one is the modulation code ClassVM described.
    if (result->ClassVP != recognition::kNoClass) {
        return classNameOf(result->ClassVP);
    }
    const std::map<int32_t, std::string> codes = {
        {recognition::ModulationCode::Unusable, "unusable"},
        {recognition::ModulationCode::Undecided, "undecided"},
        {recognition::ModulationCode::StrongWideBand, "strong wide"},
        {0, "mod 0"},
        {1, "mod 1"},
        {2, "mod 2"},
        {3, "mod 3"},
        {4, "mod 4"}};
    const auto found = codes.find(result->ClassVM);
    // A code not in the map prints in the same "mod N" form as the listed ones.
    return found == codes.end() ? "mod " + std::to_string(result->ClassVM) : found->second;
}

// AM whose sidebands sink into the noise reads as its carrier; noise must name no keyed
// class.
bool isRight(const OutsideJob& job, int32_t got) {
    if (job.recipe.expected == kNoKeyedClass) {
        return !isKeyed(got);
    }
    // For example, AM at 10 dB answered as carrier is right, but the same answer at 30 dB is a
    // miss.
    return got == job.recipe.expected ||
           (job.recipe.expected == kBuiltIns.am && job.snrDb <= 10 && got == kBuiltIns.non);
}

// Empty when either figure is not positive, which leaves the column blank. Sending 50 and
// measuring 48 gives "-4.0%".
std::string errorPercent(int32_t measured, double sent) {
    if (sent <= 0 || measured <= 0) {
        return "";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%+.1f%%", 100.0 * (measured - sent) / sent);
    return text;
}

// The tally of one transmission at one ratio. instead counts each wrong answer by its described
// text and keeps them sorted by that text.
struct RowTally {
    int right = 0;
    int jobs = 0;
    std::map<std::string, int> instead;

    // For example, 5 right of 6 with one "mod 2" prints "5/6 mod 2 1".
    std::string text() const {
        std::string t = std::to_string(right) + "/" + std::to_string(jobs);
        for (const auto& [what, count] : instead) {
            t += " " + what + " " + std::to_string(count);
        }
        return t;
    }
};

} // namespace

std::string outsideAccuracyTable(const std::filesystem::path& installedSet,
                                 const std::filesystem::path& scratch) {
    LibraryRunner runner(installedSet);
    OutsideAudio audio(scratch);
    std::string out = "\nHeld-out transmissions made by outside programs\n";
    char line[256];
    out += "(got: the class, else the modulation code; the speed given and the spacing the\n"
           "library measured, then their error against what was sent)\n";
    std::snprintf(line, sizeof line, "%-34s %6s %4s  %-14s %5s %7s %8s %8s\n", "sent", "offset",
                  "dB", "got", "speed", "spacing", "speed", "spacing");
    out += line;
    // Keyed by ratio and read in reverse later, so 30 dB prints before 10 dB.
    std::map<double, std::pair<int, int>> rightOf; // ratio → right, jobs
    std::vector<std::string> labels;               // in the order sent
    std::map<std::pair<std::string, double>, RowTally> rows;
    for (const OutsideJob& job : outsideJobs(OutsidePart::HeldOut, {30.0, 10.0})) {
        const auto result = runner.run(audio.jobSamples(job));
        // A class's keying test posts the class's number as the shift: the spacing it
        // measured is the library's own figure.
        const int32_t spacing = result ? runner.lastFigures().MeasuredSpacing : 0;
        const int32_t got = result ? result->ClassVP : kNoResult;
        const bool right = isRight(job, got);
        // Errors are shown only for right answers to recipes with a sent speed. Morse, speech,
        // four-phase packets, the carrier and noise have baud 0.
        const bool rightClassWithFigures = right && job.recipe.baud > 0;
        // result->Speed is dereferenced only under rightClassWithFigures, which needs a positive
        // baud; a right answer without a result can only come from noise, whose baud is 0.
        std::snprintf(
            line, sizeof line, "%-34s %+6.0f %4.0f  %-14s %5d %7d %8s %8s%s\n",
            job.recipe.label.c_str(), job.offsetHz, job.snrDb, describe(result).c_str(),
            result ? result->Speed : 0, spacing,
            rightClassWithFigures ? errorPercent(result->Speed, job.recipe.baud).c_str() : "",
            rightClassWithFigures ? errorPercent(spacing, job.recipe.shiftHz).c_str() : "",
            right ? "" : "  MISSED");
        out += line;
        // operator[] creates a zeroed pair the first time a ratio is seen.
        auto& [rights, jobs] = rightOf[job.snrDb];
        rights += right ? 1 : 0;
        ++jobs;
        // Kept separately because rows, being a map, would list labels alphabetically rather than
        // in the order sent.
        if (std::find(labels.begin(), labels.end(), job.recipe.label) == labels.end()) {
            labels.push_back(job.recipe.label);
        }
        RowTally& row = rows[{job.recipe.label, job.snrDb}];
        row.right += right ? 1 : 0;
        ++row.jobs;
        if (!right) {
            ++row.instead[describe(result)];
        }
    }
    out += "\nPer transmission: right of its jobs, and what came back instead\n";
    std::snprintf(line, sizeof line, "%-34s %-28s %-28s\n", "sent", "at 30 dB", "at 10 dB");
    out += line;
    for (const std::string& label : labels) {
        // A ratio a label never met prints as an empty tally, "0/0".
        std::snprintf(line, sizeof line, "%-34s %-28s %-28s\n", label.c_str(),
                      rows[{label, 30.0}].text().c_str(), rows[{label, 10.0}].text().c_str());
        out += line;
    }
    for (auto it = rightOf.rbegin(); it != rightOf.rend(); ++it) {
        std::snprintf(line, sizeof line, "right at %.0f dB: %d/%d\n", it->first, it->second.first,
                      it->second.second);
        out += line;
    }
    return out;
}

} // namespace reference_builder
