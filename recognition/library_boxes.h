#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The two message boxes the library raises: the watchdog's, owned by the host's
// window, and the FFT engine's, without owner and from whichever thread resized it.
namespace recognition {

// "Канал №<channel + 1> не отвечает." and the job counters on a second line.
std::string channelTimeoutText(int32_t channel, int32_t jobsDone, int32_t jobCount,
                               int32_t samplePos);
void showChannelTimeout(uint32_t hostWnd, std::string_view text);
void showFftResizeError(std::string_view message);

} // namespace recognition
