/*
 * Checks that GetCpuClockMHz returns a rate between 100 MHz and 10 GHz, and that the calling
 * thread's scheduling policy and priority and the process's nice value are the same after the call
 * as before.
 */
#include "workstation/post/cpu_clock.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace workstation {
namespace {

TEST(CpuClock, CountsTheProcessorsTicksAndLeavesThePrioritiesAsTheyWere) {
    int policyBefore = -1;
    sched_param paramBefore = {};
    // Read before the measurement so that any change it leaves behind shows up in the comparisons
    // below.
    pthread_getschedparam(pthread_self(), &policyBefore, &paramBefore);
    const int niceBefore = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));

    const double mhz = GetCpuClockMHz();

    // Any processor of this century runs between 100 MHz and 10 GHz.
    EXPECT_GT(mhz, 100.0);
    EXPECT_LT(mhz, 10000.0);
    int policyAfter = -1;
    sched_param paramAfter = {};
    pthread_getschedparam(pthread_self(), &policyAfter, &paramAfter);
    EXPECT_EQ(policyAfter, policyBefore);
    // Of sched_param, only sched_priority is compared.
    EXPECT_EQ(paramAfter.sched_priority, paramBefore.sched_priority);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())), niceBefore);
}

} // namespace
} // namespace workstation
