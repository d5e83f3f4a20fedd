#include "platform/core/raised_priority.h"

#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kHighestNice = -20;

} // namespace

RaisedPriority::RaisedPriority() {
    // getpriority answers -1 for a nice value of -1 as well as for an error.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    processKnown_ = errno == 0;
    if (processKnown_) {
        processNice_ = nice;
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(getpid()), kHighestNice);
    }
    threadKnown_ = pthread_getschedparam(pthread_self(), &threadPolicy_, &threadParam_) == 0;
    if (threadKnown_) {
        sched_param highest = {};
        highest.sched_priority = sched_get_priority_max(SCHED_FIFO);
        (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &highest);
    }
}

RaisedPriority::~RaisedPriority() {
    // The thread first, then the process, the reverse of raising them.
    if (threadKnown_) {
        (void)pthread_setschedparam(pthread_self(), threadPolicy_, &threadParam_);
    }
    if (processKnown_) {
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(getpid()), processNice_);
    }
}

} // namespace platform
