#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "driver/wire.h"

namespace plndev {

// What a scripted receiver sends back: reply frames and data blocks in the order
// given, all of them after an optional delay.
//
//     Response().reply("F14250000x")
//     Response().announce(40, numberedBlock(7)).after(std::chrono::milliseconds(50))
class Response {
public:
    // A reply frame by its text (textFrame), or as raw bytes.
    Response& reply(std::string_view text);
    Response& reply(const Frame& frame);
    Response& block(const Block& block);
    // A data announcement with the attenuation, then its block.
    Response& announce(int attenuation, const Block& block);
    Response& after(std::chrono::milliseconds delay);

    std::chrono::milliseconds delay() const { return delay_; }
    const std::vector<Message>& messages() const { return messages_; }

private:
    std::vector<Message> messages_;
    std::chrono::milliseconds delay_{0};
};

} // namespace plndev
