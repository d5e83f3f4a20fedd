/*
 * Sleeps and wakes threads on a 32-bit atomic word through the Linux futex call, in its
 * process-private form.
 */
#include "platform/core/futex_word.h"

#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

uint32_t* kernelWord(std::atomic<uint32_t>* word) {
    // The kernel treats the address as a plain 32-bit int, so the atomic must have exactly that
    // layout and need no hidden lock.
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free);
    return reinterpret_cast<uint32_t*>(word);
}

} // namespace

bool sleepOnWord(std::atomic<uint32_t>& word, uint32_t asleep,
                 const std::chrono::steady_clock::time_point* deadline) {
    // The steady clock is CLOCK_MONOTONIC, the clock of an absolute FUTEX_WAIT_BITSET.
    timespec until{};
    // The absolute deadline is split into whole seconds and the remaining nanoseconds: 12.5 s on
    // the steady clock becomes tv_sec 12, tv_nsec 500000000.
    if (deadline != nullptr) {
        const auto since = deadline->time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        until.tv_sec = static_cast<time_t>(seconds.count());
        until.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count());
    }
    const long result =
        ::syscall(SYS_futex, kernelWord(&word), FUTEX_WAIT_BITSET_PRIVATE, asleep,
                  deadline != nullptr ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
    // Only ETIMEDOUT reports the deadline. A wake, a word that no longer held `asleep`, or an
    // interrupt each return true.
    return result == 0 || errno != ETIMEDOUT;
}

void wakeWordSleeper(std::atomic<uint32_t>* word) {
    ::syscall(SYS_futex, kernelWord(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace platform
