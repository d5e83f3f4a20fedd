/*
 * Runs each body on a detached POSIX thread owned by a ThreadObject, a Waitable whose handle is
 * signalled when the body returns. createThread registers the object, points its self field at it
 * and starts the thread. entry then moves that reference into the thread, so the object outlives
 * the thread's run even if every handle is closed. createThread returns once the thread has
 * recorded its kernel id. Priority and affinity calls reach the thread only between its start and
 * end, under the state mutex that guards those flags.
 */
#include "platform/core/thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> creationsUntilFailure{0};

// Counts down one per call with a compare-exchange loop, and only the call that moves the count
// from 1 to 0 fails. After failThreadCreation(2), the first call gives false, the second true and
// later calls false.
bool creationShouldFail() {
    int remaining = creationsUntilFailure.load();
    while (remaining > 0) {
        if (creationsUntilFailure.compare_exchange_weak(remaining, remaining - 1)) {
            return remaining == 1;
        }
    }
    return false;
}

int niceFor(ThreadPriority priority) {
    switch (priority) {
    case ThreadPriority::Idle:
        return 19;
    case ThreadPriority::Lowest:
        return 10;
    case ThreadPriority::BelowNormal:
        return 5;
    case ThreadPriority::Normal:
        return 0;
    case ThreadPriority::AboveNormal:
        return -5;
    case ThreadPriority::Highest:
        return -10;
    case ThreadPriority::TimeCritical:
        return -20;
    }
    return 0;
}

} // namespace

class ThreadObject : public Waitable {
public:
    explicit ThreadObject(std::function<void()> body, bool suspended)
        : body_(std::move(body)), suspended_(suspended) {}

    static void* entry(void* arg);

    // Applies an operation to the system thread while it runs; after it ended the
    // request is simply accepted, as there is nothing left to change.
    template <class Operation>
    void whileRunning(Operation operation) {
        std::lock_guard lock(stateMutex_);
        if (started_ && !ended_) {
            operation(tid_);
        }
    }

    void resume() {
        std::lock_guard lock(stateMutex_);
        suspended_ = false;
        stateChanged_.notify_all();
    }

    void waitUntilStarted() {
        std::unique_lock lock(stateMutex_);
        stateChanged_.wait(lock, [this] { return started_; });
    }

    std::string name;
    std::shared_ptr<ThreadObject> self; // keeps the object alive while the thread runs

protected:
    bool isSignalledLocked() const override { return signalled_; }

private:
    void run();

    std::function<void()> body_;
    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    bool suspended_;
    bool started_ = false;
    bool ended_ = false;
    pid_t tid_ = 0;
    bool signalled_ = false; // guarded by the wait lock
};

void* ThreadObject::entry(void* arg) {
    auto* object = static_cast<ThreadObject*>(arg);
    // Moving self out clears the object's reference to itself, so this thread's share is dropped
    // when entry returns.
    std::shared_ptr<ThreadObject> keep = std::move(object->self);
    keep->run();
    return nullptr;
}

void ThreadObject::run() {
    if (!name.empty()) {
        // The 15-byte cut fits the kernel's 16-byte thread name limit with its terminating zero.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    }
    {
        std::unique_lock lock(stateMutex_);
        tid_ = static_cast<pid_t>(syscall(SYS_gettid));
        started_ = true;
        stateChanged_.notify_all();
        // started_ is set before this suspension wait, so waitUntilStarted also returns for a
        // suspended thread.
        stateChanged_.wait(lock, [this] { return !suspended_; });
    }
    try {
        body_();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thread '%s' ended by an exception: %s\n", name.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "thread '%s' ended by an exception\n", name.c_str());
    }
    // The body's captures are released before the handle is signalled, so a woken waiter no longer
    // shares them with this thread.
    body_ = nullptr;
    {
        std::lock_guard lock(stateMutex_);
        // After this, whileRunning stops using tid_, which the system may give to another thread
        // once this one exits.
        ended_ = true;
    }
    {
        std::lock_guard lock(waitLock());
        signalled_ = true;
        wakeWaitersLocked();
    }
    // The wakes queued under the wait lock are made here, after that lock is released.
    giveWakes();
}

Handle createThread(std::function<void()> body, const ThreadOptions& options) {
    if (creationShouldFail()) {
        setLastError(kErrorNotEnoughMemory);
        return kNullHandle;
    }
    auto object = std::make_shared<ThreadObject>(std::move(body), options.suspended);
    object->name = options.name;
    const Handle handle = registerObject(object);
    if (handle == kNullHandle) {
        return kNullHandle;
    }
    // Set only after registration succeeded, so the early return above frees the object with its
    // last reference.
    object->self = object;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, &ThreadObject::entry, object.get());
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // No thread took self, so it is dropped here to break the self-reference before the handle
        // is closed.
        object->self.reset();
        closeHandle(handle);
        setLastError(kErrorNotEnoughMemory);
        return kNullHandle;
    }
    // Waiting until tid_ is known lets a priority or affinity call made right after creation reach
    // the thread.
    object->waitUntilStarted();
    return handle;
}

bool resumeThread(Handle thread) {
    auto object = lookupAs<ThreadObject>(thread);
    if (!object) {
        return false;
    }
    object->resume();
    return true;
}

bool setThreadPriority(Handle thread, ThreadPriority priority) {
    auto object = lookupAs<ThreadObject>(thread);
    if (!object) {
        return false;
    }
    object->whileRunning([priority](pid_t tid) {
        // Raising priority may be refused without the right to do so; that is fine.
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceFor(priority));
    });
    return true;
}

bool setThreadAffinity(Handle thread, uint64_t mask) {
    auto object = lookupAs<ThreadObject>(thread);
    if (!object) {
        return false;
    }
    if (mask == 0) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    object->whileRunning([mask](pid_t tid) {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Example: mask 5 selects processors 0 and 2.
        for (unsigned i = 0; i < 64; ++i) {
            if (mask & (uint64_t{1} << i)) {
                CPU_SET(i, &set);
            }
        }
        // A processor the machine lacks leaves the thread where it was.
        sched_setaffinity(tid, sizeof(set), &set);
    });
    return true;
}

uint32_t currentThreadId() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

void sleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void failThreadCreation(int nth) {
    // A negative nth turns the hook off, as 0 does.
    creationsUntilFailure.store(nth > 0 ? nth : 0);
}

} // namespace platform
