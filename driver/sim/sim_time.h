#pragma once

#include <chrono>

namespace plnsim {

// The receiver model's time: nanoseconds on a scale its driver chooses (a test's
// own counter, or the server's steady clock times the speed factor).
using SimTime = std::chrono::nanoseconds;

} // namespace plnsim
