#include "workstation/tests/fake_library_scope.h"

#include "platform/core/paths.h"

#include <gtest/gtest.h>

#include <ostream>

namespace workstation::testing {

namespace {

template <typename Function>
Function bound(platform::ModuleHandle library, const char* name) {
    const auto function = platform::getProcAddress<Function>(library, name);
    EXPECT_NE(function, nullptr) << name;
    return function;
}

} // namespace

FakeLibraryScope::FakeLibraryScope(const std::filesystem::path& folder) {
    platform::setProgramFolder(folder);
    library_ = platform::loadLibrary((folder / "libUSBPellorM1.so").string());
    if (!library_) {
        ADD_FAILURE() << platform::libraryErrorLine("the fake receiver link library");
        return;
    }
    callCount_ = bound<FakeCallCount>(library_, "fake_call_count");
    callAt_ = bound<FakeCallAt>(library_, "fake_call");
    initParam_ = bound<FakeInitParam>(library_, "fake_init_param");
    setResult_ = bound<FakeSetResult>(library_, "fake_set_result");
    post_ = bound<FakePost>(library_, "fake_post");
    join_ = bound<FakeJoin>(library_, "fake_join");
    bound<FakeReset>(library_, "fake_reset")();
}

FakeLibraryScope::~FakeLibraryScope() {
    if (library_) {
        join_();
        platform::freeLibrary(library_);
    }
    platform::setProgramFolder({});
}

std::vector<FakeReceiverCall> FakeLibraryScope::calls() const {
    std::vector<FakeReceiverCall> all;
    for (int32_t i = 0, count = callCount_(); i < count; ++i) {
        all.push_back(callAt_(i));
    }
    return all;
}

std::vector<Sent> sentOf(const std::vector<FakeReceiverCall>& calls) {
    std::vector<Sent> sent;
    for (const FakeReceiverCall& call : calls) {
        sent.push_back({call.rpu, call.cmd, call.value});
    }
    return sent;
}

void PrintTo(const Sent& sent, std::ostream* out) {
    *out << "(rpu " << sent.rpu << ", cmd " << sent.cmd << ", " << sent.value << ")";
}

} // namespace workstation::testing
