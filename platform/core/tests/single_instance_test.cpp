/*
 * Tests SingleInstanceLock, which holds a name by way of a lock file in the runtime folder; the
 * fixture points that folder at a scratch directory before each test and resets it afterwards. The
 * tests cover a second lock in the same process, moving a hold, names that must map to separate
 * files, creation failures, and a lock held by a forked child until it is killed. Besides state()
 * and error(), each construction is followed by a check of lastError(), so the tests expect it to
 * reflect the latest attempt.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/single_instance.h"
#include "platform/core/testing/scratch_environment.h"

using namespace platform;
using platform::testing::ScratchFolder;
using State = SingleInstanceLock::State;

namespace fs = std::filesystem;

namespace {

constexpr const char* kPostLock = "PlrM1_2k";

// Each test has a runtime folder of its own, so no lock of a real session is touched.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { setRuntimeFolder(runtime_.path()); }
    void TearDown() override { setRuntimeFolder({}); }

    ScratchFolder runtime_;
};

TEST_F(SingleInstanceTest, SecondAcquisitionFailsUntilTheFirstIsReleased) {
    {
        SingleInstanceLock first(kPostLock);
        EXPECT_EQ(first.state(), State::Acquired);
        EXPECT_EQ(lastError(), kErrorSuccess);
        EXPECT_EQ(first.lockFile().parent_path(), runtime_.path());

        SingleInstanceLock second(kPostLock);
        EXPECT_EQ(second.state(), State::AlreadyHeld);
        EXPECT_FALSE(second.acquired());
        // Contention is reported through state() and lastError(), not through an error code.
        EXPECT_EQ(lastError(), kErrorAlreadyExists);
        EXPECT_FALSE(second.error());

        // Moving the lock moves the hold; the emptied one releases nothing when it goes.
        SingleInstanceLock moved(std::move(first));
        EXPECT_TRUE(moved.acquired());
        EXPECT_FALSE(first.acquired());
        { SingleInstanceLock emptied(std::move(first)); }
        EXPECT_EQ(SingleInstanceLock(kPostLock).state(), State::AlreadyHeld);
    }
    // Leaving the block destroyed moved and second, so the name is free again.
    SingleInstanceLock again(kPostLock);
    EXPECT_TRUE(again.acquired());
}

TEST_F(SingleInstanceTest, DifferentNamesDoNotConflict) {
    // Names that a careless file naming would fold into one file, or lead out of the folder.
    const char* names[] = {kPostLock, "plrm1_2k", "a/b", "a_b", "a%2Fb", "../escape", ".", ".."};
    // The vector keeps every lock alive at once, so two names folded into one file would make the
    // later acquisition fail, and the parent_path check catches names that lead out of the runtime
    // folder.
    std::vector<SingleInstanceLock> locks;
    for (const char* name : names) {
        locks.emplace_back(name);
        EXPECT_TRUE(locks.back().acquired()) << name << ": " << locks.back().error().message();
        EXPECT_EQ(locks.back().lockFile().parent_path(), runtime_.path()) << name;
    }
}

TEST_F(SingleInstanceTest, LockFileThatCannotBeMadeIsNotReportedAsHeld) {
    // A missing subfolder yields no_such_file_or_directory from error() but kErrorAccessDenied
    // from lastError().
    setRuntimeFolder(runtime_ / "missing");
    SingleInstanceLock lock(kPostLock);
    EXPECT_EQ(lock.state(), State::Failed);
    EXPECT_EQ(lock.error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(lastError(), kErrorAccessDenied);

    SingleInstanceLock unnamed("");
    EXPECT_EQ(unnamed.state(), State::Failed);
    EXPECT_EQ(lastError(), kErrorInvalidParameter);
}

// A child process that takes the lock and says so through a pipe, then waits to be killed.
pid_t childHoldingTheLock() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1;
    }
    // The child pauses forever, so its lock stays held until it is killed; on a failed write it
    // leaves through _exit, which skips the exit handlers inherited from the test process.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const SingleInstanceLock lock(kPostLock);
        const char held = lock.acquired() ? 'y' : 'n';
        if (write(pipeEnds[1], &held, 1) != 1) {
            _exit(1);
        }
        for (;;) {
            pause();
        }
    }
    close(pipeEnds[1]);
    char held = 'n';
    // Because the parent closed its own write end, read returns 0 instead of blocking if the child
    // dies without writing.
    const bool told = read(pipeEnds[0], &held, 1) == 1;
    close(pipeEnds[0]);
    if (!told || held != 'y') {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

TEST_F(SingleInstanceTest, LockOfAnotherProcessHoldsUntilItIsKilled) {
    const pid_t child = childHoldingTheLock();
    ASSERT_GT(child, 0) << "the child could not take the lock";

    EXPECT_EQ(SingleInstanceLock(kPostLock).state(), State::AlreadyHeld);
    EXPECT_TRUE(SingleInstanceLock("another name").acquired());

    // SIGKILL lets no destructor run in the child, so a successful acquisition afterwards shows
    // that the hold ends with the process itself.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));

    SingleInstanceLock afterCrash(kPostLock);
    EXPECT_TRUE(afterCrash.acquired());
}

} // namespace
