/*
 * Checks how an event and a receiver number are packed into a message's wParam, and how an
 * out-of-range reply is packed into its error lParam. Each is checked against hand-built numbers
 * and then read back through the matching unpack function.
 */
#include "common/receiver_message.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using plrm1::packErrorLParam;
using plrm1::packWParam;
using plrm1::RpuErrorLParam;
using plrm1::RpuWParam;
using plrm1::unpackErrorLParam;
using plrm1::unpackWParam;

struct EventNumber {
    TPlrM1Event event;
    uintptr_t code;
};

// The number each event is expected to carry in the low half of wParam.
const EventNumber kEvents[] = {
    {EV_ERROR, 0},      {EV_CONNECT, 4},    {EV_FREQUENCY, 10},  {EV_AGC_LEVEL, 11},
    {EV_STATE, 12},     {EV_DATA, 13},      {EV_DISTORTION, 14}, {EV_DECOD, 15},
    {EV_SELF_TEST, 16}, {EV_STOP_SCAN, 20}, {EV_RPU_TYPE, 32},
};

TEST(ReceiverMessage, WParamCarriesReceiverPlusOneAboveTheEventCode) {
    for (int32_t nRpu = 0; nRpu < plrm1::kRpuCount; ++nRpu) {
        for (const EventNumber& e : kEvents) {
            const uintptr_t wParam = packWParam(nRpu, e.event);
            // For receiver 2 and EV_DATA the expected word is 3 * 0x10000 + 13 = 196621.
            EXPECT_EQ(wParam, (static_cast<uintptr_t>(nRpu) + 1) * 0x10000 + e.code)
                << "receiver " << nRpu << ", event " << e.code;
            EXPECT_EQ(unpackWParam(wParam), (RpuWParam{nRpu, e.event}))
                << "receiver " << nRpu << ", event " << e.code;
        }
    }
}

// The library never posts a high half of 0; a reader sees it as no receiver at all.
TEST(ReceiverMessage, HighHalfZeroIsNoReceiver) {
    EXPECT_EQ(unpackWParam(EV_DATA), (RpuWParam{-1, EV_DATA}));
}

TEST(ReceiverMessage, ErrorLParamNamesReplyFieldAndOutOfRange) {
    struct Case {
        TPlrM1Event event;
        int32_t field;
        intptr_t lParam;
    };
    // Each lParam is the event code shifted left 16, plus the field shifted left 8, plus 20; the
    // first case is (12 << 16) + (18 << 8) + 20 = 791060, with 12 the EV_STATE code listed in
    // kEvents.
    const Case cases[] = {
        {EV_STATE, 18, 791060}, // a state whose SquelchTime is 0
        {EV_STATE, 5, (12 << 16) + (5 << 8) + 20},
        {EV_STOP_SCAN, 8, (20 << 16) + (8 << 8) + 20},
        {EV_FREQUENCY, 0, (10 << 16) + 20},
        {EV_AGC_LEVEL, 0, (11 << 16) + 20},
        {EV_DATA, 0, (13 << 16) + 20},
        {EV_DECOD, 0, (15 << 16) + 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packErrorLParam(c.event, c.field), c.lParam) << c.event << "/" << c.field;
        EXPECT_EQ(unpackErrorLParam(c.lParam), (RpuErrorLParam{c.event, c.field, 20}))
            << c.event << "/" << c.field;
    }
}

} // namespace
