#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "driver/sim/control_client.h"
#include "driver/sim/device_folder.h"
#include "driver/sim/sim_server.h"
#include "driver/sim/tests/device_client.h"
#include "driver/sim/tests/scripted_band.h"
#include "platform/core/testing/scratch_folder.h"

namespace plnsim::test {

// A simulator serving receivers 0 and 1 from a folder of its own, on its own
// thread, its time running `speed` times as fast; every receiver hears a strong
// carrier at 10 MHz.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(20, false); }

    void start(double speed, bool stamp) {
        ServerOptions options;
        options.folder = folder;
        options.receivers = {0, 1};
        options.speed = speed;
        options.model.stamp = stamp;
        server = std::make_unique<SimServer>(
            options,
            [](int) {
                return std::make_unique<ScriptedBand>(
                    std::vector<ScriptedStation>{{10000000, 70, "CQ"}});
            },
            log);
        std::string error;
        ASSERT_TRUE(server->open(error)) << error;
        thread = std::thread([this] { server->run(); });
    }

    void TearDown() override {
        if (server) {
            server->stop();
            thread.join();
            server.reset();
        }
    }

    std::string devicePath(int receiver) const { return deviceSocketPath(folder, receiver); }

    // The simulator's whole answer to a fault command.
    std::string control(std::string_view line) {
        std::string error;
        const auto answer = sendControlCommand(folder, line, error);
        EXPECT_TRUE(answer) << error;
        return answer.value_or(error);
    }

    SimLog log{false, [](std::string_view) {}};
    const platform::testing::ScratchFolder scratch{"plnsim-test"};
    const std::string folder = scratch.string();
    std::unique_ptr<SimServer> server;
    std::thread thread;
};

} // namespace plnsim::test
