#pragma once

#include "platform/core/library.h"
#include "workstation/tests/fake_receiver_link.h"

#include <filesystem>
#include <vector>

// One test's fake receiver link library: its folder is the program folder, so the
// binding loads it as "USBPellorM1.dll", and the test holds a reference of its own
// so that the calls stay readable after the binding unloaded it.
namespace workstation::testing {

class FakeLibraryScope {
public:
    explicit FakeLibraryScope(const std::filesystem::path& folder = FAKE_RECEIVER_LINK_DIR);
    ~FakeLibraryScope();
    FakeLibraryScope(const FakeLibraryScope&) = delete;
    FakeLibraryScope& operator=(const FakeLibraryScope&) = delete;

    std::vector<FakeReceiverCall> calls() const;
    TRpuInitParam initParam() const { return initParam_(); }
    void setResult(int32_t cmd, int32_t result) const { setResult_(cmd, result); }
    void post(int32_t rpu, int32_t event, intptr_t first, int32_t count) const {
        post_(rpu, event, first, count);
    }
    int32_t join() const { return join_(); }

private:
    platform::ModuleHandle library_;
    FakeCallCount callCount_ = nullptr;
    FakeCallAt callAt_ = nullptr;
    FakeInitParam initParam_ = nullptr;
    FakeSetResult setResult_ = nullptr;
    FakePost post_ = nullptr;
    FakeJoin join_ = nullptr;
};

// Calls compared as (receiver, command, value).
struct Sent {
    int32_t rpu;
    int32_t cmd;
    int32_t value;
    bool operator==(const Sent&) const = default;
};
std::vector<Sent> sentOf(const std::vector<FakeReceiverCall>& calls);
void PrintTo(const Sent& sent, std::ostream* out);

} // namespace workstation::testing
