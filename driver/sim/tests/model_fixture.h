#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/sim/receiver_model.h"
#include "driver/sim/tests/frames.h"
#include "driver/sim/tests/scripted_band.h"

namespace plnsim::test {

using namespace std::chrono_literals;

// A receiver model on a scripted band and on time that moves only when the test
// says, linked to a driver from the start.
class ModelTest : public ::testing::Test {
protected:
    explicit ModelTest(std::vector<ScriptedStation> stations = {}, ModelOptions options = {},
                       size_t charsPerBlock = 1) {
        auto scripted = std::make_unique<ScriptedBand>(std::move(stations), 5, charsPerBlock);
        band = scripted.get();
        model = std::make_unique<ReceiverModel>(std::move(scripted), options);
        model->setLinked(true, now);
    }

    // Sends a command frame written from its text at the current time.
    void send(std::string_view text) { model->receive(commandFrame(text), now); }

    // Moves time on and returns what the receiver sent meanwhile.
    std::vector<Output> runFor(SimTime duration) {
        now += duration;
        model->advance(now);
        return model->takeOutput();
    }

    static std::vector<Output> repliesOf(const std::vector<Output>& outputs, char letter) {
        std::vector<Output> replies;
        for (const Output& output : outputs) {
            if (output.message.kind == plndev::Kind::Reply &&
                output.message.payload[1] == static_cast<uint8_t>(letter)) {
                replies.push_back(output);
            }
        }
        return replies;
    }

    static std::string text(const Output& output) { return printable(output.message.payload); }
    // A reply frame written from its text, as text() shows it.
    static std::string expected(std::string_view reply) { return printable(replyFrame(reply)); }

    SimTime now{1s};
    ScriptedBand* band = nullptr;
    std::unique_ptr<ReceiverModel> model;
};

} // namespace plnsim::test
