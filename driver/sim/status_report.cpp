/*
 * Builds the text returned by statusReport for one station. A header line gives plug and
 * connection state and the identity. Indented lines then give the faults; the run mode with sample
 * rate, attenuation and level; every field listed in kStateFields; the other settings; the decoder
 * fields; the scanner; and the counters. Each helper formats one part, and every line ends with a
 * newline.
 */
#include "driver/sim/status_report.h"

#include <cstdio>

#include "common/receiver_ranges.h"

namespace plnsim {

namespace {

std::string yesNo(bool value) {
    return value ? "yes" : "no";
}

std::string runText(const ReceiverModel& model) {
    switch (model.runMode()) {
    case RunMode::Off:
        return "off";
    case RunMode::WithLevels:
        return "on (Start 1: data and levels)";
    case RunMode::DataOnly:
        return "on (Start 2: data only)";
    }
    // Reached only if runMode yields a value outside the three named cases.
    return "?";
}

std::string stateText(const TPlrM1State& state) {
    std::string text;
    for (const auto& field : plrm1::kStateFields) {
        // Walks the field table through pointers to members, so a field added to kStateFields
        // appears here with no change, as " name=value".
        text += " " + std::string(field.name) + "=" + std::to_string(state.*field.member);
    }
    return text;
}

std::string scanText(const Scanner& scanner) {
    size_t stored = 0;
    for (const auto& entry : scanner.channels()) {
        // Entries are optional; only those that are set count as stored.
        stored += entry ? 1 : 0;
    }
    std::string text = std::to_string(stored) + " list entries";
    // The range appears only when one is set.
    if (const auto& range = scanner.range()) {
        text += ", range " + std::to_string(range->FreqB) + " to " + std::to_string(range->FreqE) +
                " Hz step " + std::to_string(range->Step);
    }
    // Before the first start there is no current step to show, so the text ends after the counts.
    if (!scanner.started()) {
        return text + "; never started";
    }
    const ScanStep step = scanner.current();
    text += std::string("; ") + (scanner.active() ? "scanning" : "paused") + " " +
            (scanner.byRange() ? "the range" : "the list") + (scanner.down() ? " down" : " up") +
            (scanner.findOn() ? " with find" : "") + ", at " + std::to_string(step.frequency) +
            " Hz";
    // The entry number applies only to list scans; a range scan shows the frequency alone.
    if (!scanner.byRange()) {
        text += " (entry " + std::to_string(step.number) + ")";
    }
    return text;
}

std::string countersText(const ModelCounters& c) {
    // frames[0] counts accepted frames. Each index from 1 to kFrameVerdictCount - 1 counts one
    // malformed verdict, listed by verdictName inside the parentheses after the total.
    std::string text = "frames: accepted " + std::to_string(c.frames[0]) + ", malformed " +
                       std::to_string(c.malformed()) + " (";
    for (size_t i = 1; i < kFrameVerdictCount; ++i) {
        text += std::string(i > 1 ? ", " : "") +
                std::string(verdictName(static_cast<FrameVerdict>(i))) + " " +
                std::to_string(c.frames[i]);
    }
    return text + "), dropped while hung " + std::to_string(c.ignoredWhileHung) +
           "\n  sent: replies " + std::to_string(c.replies) + ", blocks " +
           std::to_string(c.blocks) + "; not sent: " + std::to_string(c.dropped) +
           " (no connection or hung), blocks stalled " + std::to_string(c.stalled);
}

} // namespace

std::string statusReport(const ReceiverStation& station) {
    const ReceiverModel& model = station.model();
    const ReceiverSettings& s = model.settings();
    const auto& d = s.decoder;
    char rate[64];
    // The rate is shown with three decimals.
    std::snprintf(rate, sizeof rate, "%.3f", model.sampleRate());
    std::string text = "receiver " + std::to_string(station.index()) + ": " +
                       (station.plugged() ? "plugged" : "unplugged") + ", " +
                       (station.connected() ? "connected" : "not connected") + ", identity " +
                       std::to_string(station.identity()) + "\n";
    text += "  faults: hung " + yesNo(model.hung()) + ", stalled " + yesNo(model.stalled()) +
            ", flood " + yesNo(model.flooding()) + "\n";
    text += "  run: " + runText(model) + ", " + rate + " samples/s, IF attenuation in force " +
            std::to_string(model.attenuationInForce()) + " dB, level " +
            std::to_string(model.signalLevel()) + " dB\n";
    text += "  state:" + stateText(s.state) + "\n";
    text += "  other: Cmd20=" + std::to_string(s.cmd20) + " Cmd26=" + std::to_string(s.cmd26) +
            " Cmd27=" + std::to_string(s.cmd27) + " Cmd28=" + std::to_string(s.cmd28) +
            " CWSignalConditioner=" + std::to_string(s.cwConditioner) +
            " Cmd37=" + std::to_string(s.cmd37) + "\n";
    text += "  decoder: Regim=" + std::to_string(d.Regim) +
            " SizeSign=" + std::to_string(d.SizeSign) + " TypeWork=" + std::to_string(d.TypeWork) +
            " Code=" + std::to_string(d.Code) + " Control=" + std::to_string(d.Control) +
            " InPC=" + std::to_string(d.InPC) + " Alphabet=" + std::to_string(d.Alphabet) + "\n";
    text += "  scan: " + scanText(model.scanner()) + "\n";
    text += "  " + countersText(model.counters()) + "\n";
    return text;
}

} // namespace plnsim
