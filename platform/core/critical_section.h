#pragma once

#include <mutex>

namespace platform {

// A lock that the owning thread may enter again, as the system's critical
// sections allow; usable with std::lock_guard.
class CriticalSection {
public:
    void enter() { mutex_.lock(); }
    bool tryEnter() { return mutex_.try_lock(); }
    void leave() { mutex_.unlock(); }

    void lock() { enter(); }
    bool try_lock() { return tryEnter(); }
    void unlock() { leave(); }

private:
    std::recursive_mutex mutex_;
};

} // namespace platform
