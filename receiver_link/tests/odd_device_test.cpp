/*
 * Runs one parameterized test over five ways a device can misbehave: a late identity, an identity
 * that never comes, a refused identity, a refused first reply read, and a refused later reply
 * read. Each case installs an OddDevice for receiver 5, loads the library with a 200 ms identity
 * wait, and starts only that receiver. The test then compares the first notifications with the
 * expected ones, checks for silence where asked, and checks whether any open was closed again.
 */
#include <gtest/gtest.h>

#include "receiver_link/tests/link_harness.h"
#include "receiver_link/tests/odd_device.h"

namespace usbpellor::testing {

namespace {

using std::chrono::milliseconds;
using Notifications = std::vector<Notification>;

constexpr int kReceiver = 5;
// One hour, far beyond any test, so this identity never arrives.
constexpr milliseconds kForever{3600000};

struct OddCase {
    const char* what;
    OddAnswers answers;
    Notifications first; // what the receiver's first open gives
    bool thenQuiet;      // and nothing more while the watcher retries
};

// gtest uses this to print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const OddCase& odd, std::ostream* out) {
    *out << odd.what;
}

class OddDevices : public LinkHarness, public ::testing::WithParamInterface<OddCase> {};

} // namespace

// A receiver counts as connected only once its identity is in and its first reply
// read taken; one whose reply read is refused later is switched off.
TEST_P(OddDevices, AreConnectedOnlyWhenTheyCanBeHeard) {
    const OddCase& odd = GetParam();
    OddDevice device(kReceiver, odd.answers);
    LinkTimings timings = scaledTimings();
    // 200 ms lets the 50 ms late identity in, but not the one-hour one.
    timings.identityWaitMs = 200;
    load(timings);
    // The mask 1 << 5 = 32 selects receiver 5 alone.
    ASSERT_EQ(init(1u << kReceiver), RpuResult::Done);

    Notifications seen;
    for (size_t i = 0; i < odd.first.size(); ++i) {
        const auto next = window.next();
        ASSERT_TRUE(next.has_value()) << "notification " << i;
        seen.push_back(*next);
    }
    EXPECT_EQ(seen, odd.first);
    if (odd.thenQuiet) {
        EXPECT_TRUE(window.collect(kQuiet).empty());
    }
    // The case counts as connected only when its last expected notification is EV_RPU_TYPE 1. In
    // "later reply read refused" the list ends with EV_CONNECT 0, so that device must have been
    // closed.
    const bool connected = odd.first.back() == Notification{kReceiver, EV_RPU_TYPE, 1};
    EXPECT_EQ(device.closedOpens() > 0, !connected);
    uninit();
}

// The answers are given in field order: identity delay, reads answered, then refuse later reads.
// For example, {milliseconds(0), 1, true} answers one read with the frequency, then refuses the
// next.
INSTANTIATE_TEST_SUITE_P(
    Answers, OddDevices,
    ::testing::Values(OddCase{"late identity",
                              {milliseconds(50)},
                              {{kReceiver, EV_CONNECT, 1}, {kReceiver, EV_RPU_TYPE, 1}},
                              true},
                      OddCase{"identity never", {kForever}, {{kReceiver, EV_CONNECT, 0}}, true},
                      OddCase{"identity refused", {}, {{kReceiver, EV_CONNECT, 0}}, true},
                      OddCase{"first reply read refused",
                              {milliseconds(0), 0, true},
                              {{kReceiver, EV_CONNECT, 0}},
                              true},
                      OddCase{"later reply read refused",
                              {milliseconds(0), 1, true},
                              {{kReceiver, EV_CONNECT, 1},
                               {kReceiver, EV_RPU_TYPE, 1},
                               {kReceiver, EV_FREQUENCY, 14250000},
                               {kReceiver, EV_CONNECT, 0}},
                              false}),
    [](const auto& info) {
        // gtest test names allow no blanks, so "late identity" becomes "lateidentity".
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

} // namespace usbpellor::testing
