/*
 * Measures how well an installed reference set recognises held-out transmissions. Each row kind is
 * synthesised at four signal-to-noise ratios and run through the library runner. The class number
 * that comes back is tallied against the number expected. sentKinds and columns fix the rows and
 * columns once, and cell and count format each entry as a four-character field. accuracyTables
 * walks ratio, then row, then seed, appending one confusion table per ratio to a single text.
 */
#include "tools/reference_builder/accuracy_table.h"

#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/library_runner.h"
#include "tools/reference_builder/transmissions.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace reference_builder {

namespace {

// One table row: its printed label, the signal to synthesise, and the class number that counts as
// a hit.
struct SentKind {
    std::string label;
    band::Station signal;
    int32_t expected;
};

band::Station plain(band::StationKind kind) {
    band::Station station;
    station.kind = kind;
    return station;
}

// The 12 model classes expect their own slots, Morse at 10, 25 and 40 wpm expects the CW number,
// and USB and LSB share the SSB number, so there are 19 rows.
std::vector<SentKind> sentKinds() {
    std::vector<SentKind> kinds;
    for (const ClassDefinition& c : modelClasses()) {
        kinds.push_back({c.name, c.signal, c.slot});
    }
    for (const int wpm : {10, 25, 40}) {
        band::Station morse = plain(band::StationKind::Morse);
        morse.speed = wpm;
        morse.text = "CQ CQ DE R3XYZ R3XYZ PSE K";
        kinds.push_back({"CW" + std::to_string(wpm) + "wpm", morse, kBuiltIns.cw});
    }
    kinds.push_back({"carrier", plain(band::StationKind::Carrier), kBuiltIns.non});
    kinds.push_back({"AM", plain(band::StationKind::Am), kBuiltIns.am});
    kinds.push_back({"USB", plain(band::StationKind::UsbVoice), kBuiltIns.ssb});
    kinds.push_back({"LSB", plain(band::StationKind::LsbVoice), kBuiltIns.ssb});
    return kinds;
}

// The columns: every class number that can come back, then "none".
std::vector<int32_t> columns() {
    std::vector<int32_t> numbers;
    for (const ClassDefinition& c : modelClasses()) {
        numbers.push_back(c.slot);
    }
    for (const int32_t n : {kBuiltIns.cw, kBuiltIns.non, kBuiltIns.am, kBuiltIns.ssb}) {
        numbers.push_back(n);
    }
    return numbers;
}

// Right-aligns the text in four characters; anything past 15 characters is cut off by the buffer.
std::string cell(const std::string& text) {
    char padded[16];
    std::snprintf(padded, sizeof padded, "%4s", text.c_str());
    return padded;
}

// Zero prints as a dot so that non-empty cells stand out.
std::string count(int jobs) {
    return cell(jobs == 0 ? "." : std::to_string(jobs));
}

} // namespace

std::string accuracyTables(const std::filesystem::path& installedSet, int seeds) {
    LibraryRunner runner(installedSet);
    const std::vector<SentKind> kinds = sentKinds();
    const std::vector<int32_t> numbers = columns();
    std::string out = "Rows: the class sent; columns: the class number that came back ("
                      "\"-\": none or another); " +
                      std::to_string(seeds) + " job(s) a row and ratio.\n";
    for (const ClassDefinition& c : modelClasses()) {
        out += "  " + std::to_string(c.slot) + " " + c.name + "\n";
    }
    out += "  " + std::to_string(kBuiltIns.cw) + " CW, " + std::to_string(kBuiltIns.non) +
           " NON, " + std::to_string(kBuiltIns.am) + " AM, " + std::to_string(kBuiltIns.ssb) +
           " SSB\n";
    for (const double snr : {10.0, 20.0, 30.0, 40.0}) {
        char heading[64];
        std::snprintf(heading, sizeof heading, "\n%.0f dB\n%-14s", snr, "sent \\ got");
        out += heading;
        for (const int32_t n : numbers) {
            out += cell(std::to_string(n));
        }
        out += "   -   hits\n";
        int hits = 0;
        int jobs = 0;
        // hits and jobs restart at each ratio, so the closing rate covers that ratio alone; with 5
        // seeds it is out of 95 jobs.
        for (size_t k = 0; k < kinds.size(); ++k) {
            std::map<int32_t, int> got;
            int other = 0;
            for (int s = 0; s < seeds; ++s) {
                // The seed ignores the ratio, so row k with seed s gets 50000 + 100k + s at every
                // ratio, e.g. 50203 for row 2, seed 3.
                const TransmissionJob job{kinds[k].signal, 0.0, snr,
                                          50000u + 100u * k + static_cast<uint64_t>(s)};
                const auto result = runner.run(transmissionSamples(job));
                // A missing result becomes -1, which no column holds, so it lands in the "-" count
                // along with any unlisted number.
                const int32_t number = result ? result->ClassVP : -1;
                if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
                    ++got[number];
                } else {
                    ++other;
                }
                hits += number == kinds[k].expected ? 1 : 0;
                ++jobs;
            }
            char label[32];
            std::snprintf(label, sizeof label, "%-14s", kinds[k].label.c_str());
            out += label;
            int rowHits = 0;
            for (const int32_t n : numbers) {
                out += count(got[n]);
                // Every expected number is one of the columns, so the row hits add up to the
                // per-job hits.
                rowHits += n == kinds[k].expected ? got[n] : 0;
            }
            out +=
                count(other) + "  " + std::to_string(rowHits) + "/" + std::to_string(seeds) + "\n";
        }
        out += "hit rate " + std::to_string(hits) + "/" + std::to_string(jobs) + "\n";
    }
    return out;
}

} // namespace reference_builder
