#pragma once

#include <array>
#include <cstdint>

#include "common/receiver_records.h"
#include "receiver_link/frame_encoder.h"

// What one reply frame of a receiver says, before the library applies it to the
// receiver's state. The parser keeps no state of its own: the level gate (the
// receiver's level-report and on bits, the shared one-in-seventeen counter), the
// data ring and the record slots belong to the library.
namespace usbpellor {

struct ParsedReply {
    enum class Kind {
        Ignored,      // unknown letter, or a fixed-length reply of another length
        Error,        // EV_ERROR: errorEvent and errorField name what failed
        Frequency,    // F: value = tuned frequency
        Level,        // L: value = level (the library still applies its gate)
        Announcement, // C: value = IF attenuation of the block that follows (0 to 120)
        DecodText,    // D: decod (Count as sent; the copy stops at a zero byte)
        SelfTest,     // O: selfTest
        State,        // S: state
        StopScan,     // A: stopScan
        Distortion,   // T: value
    };

    Kind kind = Kind::Ignored;
    int32_t errorEvent = 0;
    int32_t errorField = 0;
    int32_t value = 0;
    TPlrM1State state{};
    TPlrM1StopScan stopScan{};
    TDecodData decod{};
    // Bytes 2 to 63 of the frame and a NUL.
    std::array<char, plrm1::kSelfTestTextMax + 1> selfTest{};
};

// An L reply of the right length gives Level or Error (event 11) whatever the
// receiver's bits: a reply that the gate drops must be dropped whole, error included.
//
// The layouts are common/reply_frames.h, the ranges common/receiver_ranges.h. The
// reply length is (index of the first 0x03 at or after byte 1, within the 64
// bytes) - 3. Digits count c - '0' without validation, summed in 64 bits, so any
// byte gives a deterministic value. An Error names the failing reply's event code
// (10 F, 11 L, 12 S, 13 C, 14 T, 15 D, 20 A) and, for S and A, the first field out
// of range. A frame without any 0x03 has no length: the fixed-length replies (F,
// L, T, S, A) cannot match and are Ignored, while C, D and O, whose length is not
// checked, are parsed all the same (their fields lie inside the 64 bytes).
ParsedReply parseReply(const Frame& frame);

} // namespace usbpellor
