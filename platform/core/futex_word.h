#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// A 32-bit word that a thread sleeps on and another thread wakes it by, inside the
// core: the waits of waitable objects and of message queues. A sleeper decides to
// sleep under its own lock and sleeps after releasing it; a waker can then wake it
// after releasing the lock too, so that the woken thread does not run into a lock
// still held.
namespace platform {

// Sleeps while the word holds `asleep`, until woken or the deadline on the steady
// clock (none when null). False when the deadline passed. Any wake may be a stray
// one: the caller looks again at what it waits for.
bool sleepOnWord(std::atomic<uint32_t>& word, uint32_t asleep,
                 const std::chrono::steady_clock::time_point* deadline);

// Wakes one thread asleep on the word. Only the address is handed to the kernel:
// the word may belong to a wait that has ended meanwhile, and its memory to another
// sleeper, which then takes a stray wake.
void wakeWordSleeper(std::atomic<uint32_t>* word);

} // namespace platform
