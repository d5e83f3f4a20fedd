/*
 * Loads the fake receiver link library from a test folder, binds its recording exports to function
 * pointers, and clears what it recorded, so each test starts with no calls and no programmed
 * results. The destructor waits for any posting thread, unloads the library and empties the
 * program folder again. calls() reads the recorded entry-point calls one by one through the bound
 * count and indexed getters. sentOf reduces them to (receiver, command, value) triples that gtest
 * prints through PrintTo.
 */
#include "workstation/tests/fake_library_scope.h"

#include "platform/core/library_binding.h"
#include "platform/core/paths.h"

#include <gtest/gtest.h>

#include <ostream>

namespace workstation::testing {

FakeLibraryScope::FakeLibraryScope(const std::filesystem::path& folder) {
    // The program folder is set before binding, and the destructor sets it back to empty, so the
    // setting lasts only as long as this scope.
    platform::setProgramFolder(folder);
    FakeReset reset = nullptr;
    // reset is bound into a local because only the constructor calls it; the other pointers are
    // kept for the accessors.
    const platform::LibraryBinding binding = platform::bindLibrary(
        (folder / "libUSBPellorM1.so").string(), {{"fake_call_count", callCount_},
                                                  {"fake_call", callAt_},
                                                  {"fake_init_param", initParam_},
                                                  {"fake_set_result", setResult_},
                                                  {"fake_post", post_},
                                                  {"fake_join", join_},
                                                  {"fake_reset", reset}});
    library_ = binding.module;
    // A failed binding records a test failure without throwing, and the reset is skipped.
    if (!binding.bound()) {
        ADD_FAILURE() << "the fake receiver link library: " << binding.errorLine;
        return;
    }
    reset();
}

FakeLibraryScope::~FakeLibraryScope() {
    // Joining before freeing lets a thread started by post finish while the library that holds its
    // code is still loaded.
    if (join_ != nullptr) {
        join_();
    }
    if (library_) {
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
