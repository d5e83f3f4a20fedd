#pragma once

#include "common/receiver_records.h"

#include <cstdint>

// The exports of the fake receiver link library that tests load beside the program in
// place of the real one: it records every call of its entry point, answers what the
// test programs, and posts notifications from a thread of its own.
extern "C" {

struct FakeReceiverCall {
    int32_t rpu;
    int32_t cmd;
    // The value the parameter pointed to (a record's first field); 0 for none.
    int32_t value;
    int32_t hasParam;
    // The whole record of a scan command (entry, range, start); zeros for the others.
    int32_t record[8];
};

int32_t fake_call_count();
FakeReceiverCall fake_call(int32_t index);
TRpuInitParam fake_init_param();
// Forgets the calls and the programmed results.
void fake_reset();
// What a command answers from now on, whatever its value.
void fake_set_result(int32_t cmd, int32_t result);
// From the library's own thread: posts WM_PLRM1 (rpu, event) with lParam first,
// first + 1, ... count times to the window of command 1. Returns at once.
void fake_post(int32_t rpu, int32_t event, intptr_t first, int32_t count);
// Waits for the posting thread; answers how many of its posts were refused.
int32_t fake_join();

using FakeCallCount = int32_t (*)();
using FakeCallAt = FakeReceiverCall (*)(int32_t);
using FakeInitParam = TRpuInitParam (*)();
using FakeReset = void (*)();
using FakeSetResult = void (*)(int32_t, int32_t);
using FakePost = void (*)(int32_t, int32_t, intptr_t, int32_t);
using FakeJoin = int32_t (*)();
}
