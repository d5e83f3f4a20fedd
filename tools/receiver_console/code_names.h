#pragma once

#include <cstdint>
#include <string>

// The names of the entry point's command codes, result codes and event codes, as
// the console prints them.
namespace console {

// "Frequency", "GetMasks"...; "command 40" for a code the library does not know.
std::string commandName(int32_t code);
// "Done", "OutOfRange"...; "result 5" for a code the library never answers. The -1
// of SetWantedMask and GetMasks means they did their work.
std::string resultName(int32_t command, int32_t result);
// "EV_DATA"...; "event 7" for a code the library never posts.
std::string eventName(int32_t event);

} // namespace console
