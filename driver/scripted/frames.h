#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/wire.h"

// Frames and blocks as tests write and read them.
namespace plndev {

// A frame as receivers and the link library lay it out: 0x02, the text, 0x03, then
// zeros. A text of more than 62 characters is cut.
Frame textFrame(std::string_view text);
// The bytes as given, zeros after them: for frames that break the layout on purpose.
Frame rawFrame(std::string_view bytes);
// The characters between byte 0 and the first 0x03 (up to the frame's end without one).
std::string frameText(const Frame& frame);

// The text of a data announcement: C, the IF attenuation in three digits, and the
// one character that receivers put before 0x03.
std::string announcementText(int attenuation);

// A block whose every sample carries number, so that a test tells blocks apart
// and sees them in order.
Block numberedBlock(uint32_t number);
uint32_t blockNumber(const Block& block);

} // namespace plndev
