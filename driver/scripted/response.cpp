/*
 * Each call appends wire messages to messages_ and returns *this, so calls chain.
 */
#include "driver/scripted/response.h"

#include "driver/scripted/frames.h"

namespace plndev {

Response& Response::reply(std::string_view text) {
    return reply(textFrame(text));
}

Response& Response::reply(const Frame& frame) {
    messages_.push_back(frameMessage(Kind::Reply, frame));
    return *this;
}

Response& Response::block(const Block& block) {
    messages_.push_back(frameMessage(Kind::Data, block));
    return *this;
}

Response& Response::announce(int attenuation, const Block& block) {
    return reply(announcementText(attenuation)).block(block);
}

// A later call replaces the delay, which applies to the whole response.
Response& Response::after(std::chrono::milliseconds delay) {
    delay_ = delay;
    return *this;
}

} // namespace plndev
