/*
 * Drives a ReceiverModel over the default band scene in 100 ms steps of simulated time for 40 s.
 * First it sends three command frames at time zero, including a tune to the call's frequency and
 * "s2". It then checks that some data block carries a nonzero byte and that the decoder's reply
 * frames spell the Morse call.
 */
#include "driver/sim/band_signal_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/sim/receiver_model.h"
#include "driver/sim/tests/frames.h"

namespace plnsim {
namespace {

using namespace std::chrono_literals;

// The receiver on the built-in band: tuned to the Morse call at 10.0012 MHz, its
// decoder sends what the station keys.
TEST(ReceiverOnTheBand, DecodesTheMorseCallOfTheBuiltInScene) {
    ReceiverModel model(std::make_unique<BandSignalSource>(band::defaultScene()), {});
    SimTime now = 0s;
    model.setLinked(true, now);
    for (const char* command : {"F10001200", "O1000000", "s2"}) {
        model.receive(test::commandFrame(command), now);
    }
    std::string decoded;
    bool heardSomething = false;
    for (; now < 40s; now += 100ms) {
        model.advance(now);
        for (const Output& output : model.takeOutput()) {
            const auto& bytes = output.message.payload;
            if (output.message.kind == plndev::Kind::Data) {
                heardSomething = heardSomething || std::any_of(bytes.begin(), bytes.end(),
                                                               [](uint8_t b) { return b != 0; });
            } else if (bytes[1] == 'D') {
                // A decoder reply has 'D' at byte 1 and a character count as an ASCII digit at
                // byte 2, with the text starting at byte 3. For example, a count of '5' takes
                // bytes 3 through 7.
                decoded.append(bytes.begin() + 3, bytes.begin() + 3 + (bytes[2] - '0'));
            }
        }
    }
    EXPECT_TRUE(heardSomething);
    EXPECT_NE(decoded.find("CQ CQ DE R3XYZ R3XYZ K"), std::string::npos) << decoded;
}

} // namespace
} // namespace plnsim
