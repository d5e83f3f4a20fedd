#include "platform/core/raised_priority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

struct Scheduling {
    int policy = -1;
    int priority = -1;
    int nice = 0;
    bool operator==(const Scheduling&) const = default;
};

Scheduling schedulingNow() {
    Scheduling now;
    sched_param param = {};
    pthread_getschedparam(pthread_self(), &now.policy, &param);
    now.priority = param.sched_priority;
    now.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return now;
}

// With the right to raise them (as root) both change inside; either way they come
// back as they were.
TEST(RaisedPriority, LeavesTheThreadAndTheProcessAsTheyWere) {
    const Scheduling before = schedulingNow();
    Scheduling inside;
    {
        const RaisedPriority raised;
        inside = schedulingNow();
    }
    EXPECT_EQ(schedulingNow(), before);
    if (inside.policy == SCHED_FIFO) {
        EXPECT_EQ(inside.priority, sched_get_priority_max(SCHED_FIFO));
    } else {
        EXPECT_EQ(inside.policy, before.policy); // refused: nothing changed
    }
}

} // namespace
} // namespace platform
