#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The names of the entry point's command codes, result codes and event codes, as
// the console prints them.
namespace console {

// "Frequency", "GetMasks"...; "command 40" for a code the library does not know.
std::string commandName(int32_t code);
// A call's result as the console prints it, named by what it means for the call:
// the code and its name ("0 Done", "20 OutOfRange", "5 result 5" for a code the
// library never answers), or, where the command gives the code a meaning of its
// own, that meaning and the code: "Done (-1)" for SetWantedMask and GetMasks, which
// answer -1 once done, "AlreadyOn (1)" for RpuOnOff switching on (first value not 0)
// a receiver that is on.
std::string resultText(int32_t command, std::optional<int32_t> firstValue, int32_t result);
// "EV_DATA"...; "event 7" for a code the library never posts.
std::string eventName(int32_t event);

} // namespace console
