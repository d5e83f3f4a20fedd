// The receiver binding against the fake receiver link library: start, the clamp of
// every parameter, the log lines, the notifications and the sample rate.
#include "workstation/receivers/plr_m1_core.h"

#include "common/receiver_message.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/core/window.h"
#include "workstation/tests/fake_library_scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace workstation {
namespace {

using ::testing::ElementsAre;
using testing::FakeLibraryScope;
using ::testing::IsEmpty;
using testing::Sent;
using testing::sentOf;

// One recorded call of the binding's OnGetData handler; the defaulted equality lets ElementsAre
// compare whole records.
struct Notification {
    int32_t rpu;
    int32_t cmd;
    intptr_t param;
    bool operator==(const Notification&) const = default;
};

// A binding with one receiver, its log and its notifications.
class BoundBinding {
public:
    // The receiver count goes straight to TPlrM1Core: one receiver gives the library a WantedMask
    // of 1, two give 3.
    explicit BoundBinding(int32_t receivers = 1)
        : binding(std::make_unique<TPlrM1Core>(nullptr, receivers)) {
        // Each debug line is appended in arrival order, so the tests can compare the whole log
        // with ElementsAre.
        binding->OnMsgDebug = [this](const QString& line) { log.push_back(line.toStdString()); };
        binding->OnGetData = [this](int32_t rpu, int32_t cmd, intptr_t param) {
            notifications.push_back({rpu, cmd, param});
        };
    }

    // Posts one notification to the binding's window as the library does, and
    // dispatches it.
    void notify(uintptr_t wParam, intptr_t lParam) {
        // A fatal assertion here returns only from notify, not from the calling test. The loop
        // then drains and dispatches every queued message, so the notification has been handled
        // before notify returns.
        ASSERT_TRUE(platform::postMessage(binding->Handle(), WM_PLRM1, wParam, lParam));
        platform::Message message;
        while (platform::peekMessage(message, platform::PeekMode::Remove)) {
            platform::dispatchMessage(message);
        }
    }

    // Held by a unique_ptr so a test can reset it and watch what destroying the binding sends to
    // the library.
    std::unique_ptr<TPlrM1Core> binding;
    std::vector<std::string> log;
    std::vector<Notification> notifications;
};

// Init sends command 1 with no value, seen as Sent{0, 1, 0}. Destroying the binding must add
// exactly one more call, command 0 without a parameter.
TEST(ReceiverBinding, StartsTheLibraryOnItsOwnWindowAndStopsItWithCommandZero) {
    FakeLibraryScope fake;
    BoundBinding bound;
    bound.binding->Init();
    EXPECT_THAT(bound.log, ElementsAre("KM1 инициализация ОК !"));
    const TRpuInitParam init = fake.initParam();
    EXPECT_EQ(init.Wnd, bound.binding->Handle());
    EXPECT_EQ(init.MsgId, 1137u);
    EXPECT_EQ(init.WantedMask, 1u);
    EXPECT_THAT(sentOf(fake.calls()), ElementsAre(Sent{0, 1, 0}));

    bound.binding.reset();
    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back().cmd, 0);
    EXPECT_EQ(calls.back().hasParam, 0);
}

TEST(ReceiverBinding, AFailedStartIsLoggedAndTheBindingStaysBound) {
    FakeLibraryScope fake;
    // The fake answers the start with ThreadNotCreated. The log shows it as "= 2", and the later
    // SetAGC still goes out as {0, 11, 3}.
    fake.setResult(RpuCommand::RpuInit, RpuResult::ThreadNotCreated);
    BoundBinding bound;
    bound.binding->Init();
    bound.binding->SetAGC(0, 3);
    EXPECT_THAT(bound.log, ElementsAre("KM1 ошибка инициализации = 2"));
    EXPECT_THAT(sentOf(fake.calls()), ElementsAre(Sent{0, 1, 0}, Sent{0, 11, 3}));
}

TEST(ReceiverBinding, WithoutItsEntryPointEveryOperationAnswersMinusOneSilently) {
    // The fake library lacks its entry point. Init logs one line and the binding is not Bound;
    // afterwards RpuControl answers -1 and SetFrequency adds no log line.
    FakeLibraryScope fake(FAKE_RECEIVER_LINK_NO_ENTRY_DIR);
    BoundBinding bound;
    bound.binding->Init();
    EXPECT_THAT(bound.log, ElementsAre("KM1 can't find function \"Rpu8NControl\""));
    EXPECT_FALSE(bound.binding->Bound());
    int32_t value = 5;
    EXPECT_EQ(bound.binding->RpuControl(0, RpuCommand::AGC, &value), -1);
    bound.binding->SetFrequency(0, 7000000);
    EXPECT_EQ(bound.log.size(), 1u);
}

TEST(ReceiverBinding, ALibraryThatCannotBeLoadedGivesOneLineWithTheLoadersWords) {
    platform::testing::ScratchFolder folder;
    // Not a library at all: the loader refuses the file it finds in the program folder.
    std::ofstream(folder.path() / "libUSBPellorM1.so") << "not a library";
    platform::setProgramFolder(folder.path());
    BoundBinding bound;
    bound.binding->Init();
    // Restored before any ASSERT, so a failed assertion cannot leave later tests loading from the
    // scratch folder.
    platform::setProgramFolder({});
    ASSERT_EQ(bound.log.size(), 1u);
    EXPECT_THAT(bound.log.front(),
                ::testing::MatchesRegex("KM1 can't load USBPellorM1\\.dll : \\[126\\] \".*"
                                        "libUSBPellorM1\\.so.*\""));
    int32_t value = 5;
    EXPECT_EQ(bound.binding->RpuControl(0, RpuCommand::AGC, &value), -1);
    bound.binding->SetStart(0, 1);
    EXPECT_EQ(bound.log.size(), 1u);
}

// One table row: the name PrintTo shows, the operation to run, the calls expected after the start
// command, and the log lines expected.
struct OperationCase {
    const char* name;
    std::function<void(TPlrM1Core&)> operation;
    std::vector<Sent> sent;
    std::vector<std::string> log;
};

// GoogleTest finds this overload for parameter printing, so a failure names the row instead of
// dumping its bytes.
void PrintTo(const OperationCase& c, std::ostream* out) {
    *out << c.name;
}

class BindingOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(BindingOperation, LimitsSendsAndLogsAsTheTableSays) {
    FakeLibraryScope fake;
    BoundBinding bound;
    bound.binding->Init();
    // Init's own log line is cleared, leaving only the lines the row's operation produces.
    bound.log.clear();
    GetParam().operation(*bound.binding);
    auto sent = sentOf(fake.calls());
    // Init's command 1 always comes first (see the start test), so rows list only their own calls.
    sent.erase(sent.begin()); // command 1
    EXPECT_EQ(sent, GetParam().sent);
    EXPECT_EQ(bound.log, GetParam().log);
}

// Out-of-range values are clamped, never refused. For example, ThrAGC -5 goes out as 0 and Squelch
// 0x85 keeps its low seven bits, 0x85 & 0x7F = 5. AttHF 44 is passed through, and the fake's error
// 14 is logged; 46 is clamped to 45 with no log line.
const OperationCase kOperations[] = {
    {"ThrAGC below its range", [](TPlrM1Core& b) { b.SetThrAGC(0, -5); }, {{0, 10, 0}}, {}},
    {"RegimDemod above its range", [](TPlrM1Core& b) { b.SetRegimDemod(0, 7); }, {{0, 3, 93}}, {}},
    {"RegimDemodEx above its range",
     [](TPlrM1Core& b) { b.SetRegimDemodEx(0, 150); },
     {{0, 3, 99}},
     {}},
    {"Squelch keeps seven bits", [](TPlrM1Core& b) { b.SetSquelch(0, 0x85); }, {{0, 21, 5}}, {}},
    {"Frequency limits",
     [](TPlrM1Core& b) {
         // Frequencies are held within 1000000 and 30000000 Hz: 5 goes out as 1000000, and
         // 40000000 as 30000000.
         b.SetFrequency(0, 5);
         b.SetFrequency(0, 40000000);
     },
     {{0, 2, 1000000}, {0, 2, 30000000}},
     {}},
    {"BeatTone, Stlg, Vtlg, BandIF, BandLF",
     [](TPlrM1Core& b) {
         // BeatTone -4000 goes out as -3000, Stlg 10000 as 9999, Vtlg -1 as 0, BandIF 31 as 32 and
         // BandLF 3 as 2.
         b.SetBeatTone(0, -4000);
         b.SetStlg(0, 10000);
         b.SetVtlg(0, -1);
         b.SetBandIF(0, 31);
         b.SetBandLF(0, 3);
     },
     {{0, 4, -3000}, {0, 5, 9999}, {0, 6, 0}, {0, 7, 32}, {0, 8, 2}},
     {}},
    {"AGC, AttIF, AmplLF, RefGen, Input, ShiftSB",
     [](TPlrM1Core& b) {
         // AGC 7 goes out as 6, AttIF 120 as 119, AmplLF 41 as 40, RefGen -1 as 0, Input 9 as 6
         // and ShiftSB 999 as 1000.
         b.SetAGC(0, 7);
         b.SetAttIF(0, 120);
         b.SetAmplLF(0, 41);
         b.SetRefGen(0, -1);
         b.SetInput(0, 9);
         b.SetShiftSB(0, 999);
     },
     {{0, 11, 6}, {0, 13, 119}, {0, 14, 40}, {0, 15, 0}, {0, 16, 6}, {0, 19, 1000}},
     {}},
    {"SquelchThr and SquelchTime",
     [](TPlrM1Core& b) {
         // SquelchThr -10 goes out as -9, and SquelchTime 0 as 1.
         b.SetSquelchThr(0, -10);
         b.SetSquelchTime(0, 0);
     },
     {{0, 22, -9}, {0, 23, 1}},
     {}},
    {"Start 256 is 0 and stops the LF gain",
     [](TPlrM1Core& b) { b.SetStart(0, 256); },
     {{0, 24, 0}, {0, 14, 0}},
     {}},
    {"Start sends the stored LF gain",
     [](TPlrM1Core& b) {
         // The LF gain is sent at once and also stored. Starting sends command 24 and then the
         // stored 12 again; a start of 256 counts as 0 and sends an LF gain of 0.
         b.SetAmplLF(0, 12);
         b.SetStart(0, 1);
     },
     {{0, 14, 12}, {0, 24, 1}, {0, 14, 12}},
     {}},
    {"CW conditioner on and off by its low byte",
     [](TPlrM1Core& b) {
         // A value of 2, with a nonzero low byte, goes out as 1; 256, whose low byte is zero, goes
         // out as 3.
         b.SetCWSignalConditioner(0, 2);
         b.SetCWSignalConditioner(0, 256);
     },
     {{0, 36, 1}, {0, 36, 3}},
     {}},
    {"AttHF the library refuses",
     [](TPlrM1Core& b) { b.SetAttHF(0, 44); },
     {{0, 12, 44}},
     {"func PellorM1 Rpu= 0, Cmd= 12, Error = 14"}},
    {"AttHF above its range", [](TPlrM1Core& b) { b.SetAttHF(0, 46); }, {{0, 12, 45}}, {}},
    {"SSB without shift, which the library does not know",
     [](TPlrM1Core& b) { b.SetSSBWithoutShift(0, 0x81); },
     {{0, 40, 1}},
     {"func PellorM1 Rpu= 0, Cmd= 40, Error = FFFFFFFF"}},
    {"commands without a value and with records",
     [](TPlrM1Core& b) {
         // Commands without a value send 0. Each record call reports the record's first member, so
         // the channel gives 3, the range 1000000, the start 1 and the decoder parameters 2.
         b.GetStateRpu(0);
         b.StopScanning(0);
         b.ContinueScanning(0, 77);
         TScanChannel channel{3, 7000000, 3000, 0, 0, 0, 100, 10};
         b.AddScanChannel(0, channel);
         TScan_Range range{1000000, 2000000, 1000, 100, 10};
         b.AddScanRange(0, range);
         TScanStartParam start{1, 0, 1, 0, 5};
         b.StartScanning(0, start);
         TDecodParams decod{2, 0, 0, 0, 0, 0, 0};
         b.DecodParams(0, decod);
     },
     {{0, 17, 0}, {0, 32, 0}, {0, 33, 77}, {0, 29, 3}, {0, 30, 1000000}, {0, 31, 1}, {0, 35, 2}},
     {}},
    {"a receiver the binding does not have",
     [](TPlrM1Core& b) {
         // With one receiver, index 1 and index -1 are both outside it: nothing is sent and
         // nothing is logged.
         b.SetFrequency(1, 7000000);
         b.SetStart(-1, 1);
         b.SetAttHF(1, 3);
         b.GetStateRpu(1);
         b.ContinueScanning(1, 1);
     },
     {},
     {}},
    {"ResendThrAGC limits the index to its receivers",
     [](TPlrM1Core& b) {
         // Index 5 is limited to the binding's receivers, so receiver 0's stored 12 is sent again.
         b.SetThrAGC(0, 12);
         b.ResendThrAGC(5);
     },
     {{0, 10, 12}, {0, 10, 12}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, BindingOperation, ::testing::ValuesIn(kOperations));

TEST(ReceiverBinding, TheLibraryReadsTheSlotThatKeepsTheLastValueSent) {
    FakeLibraryScope fake;
    // Each receiver keeps its own last threshold. Resending receiver 1 sends 7, even though 4 was
    // sent more recently to receiver 0.
    BoundBinding bound(2);
    bound.binding->Init();
    EXPECT_EQ(fake.initParam().WantedMask, 3u);
    bound.binding->SetThrAGC(1, 7);
    bound.binding->SetThrAGC(0, 4);
    bound.binding->ResendThrAGC(1);
    auto sent = sentOf(fake.calls());
    EXPECT_THAT(std::vector(sent.begin() + 1, sent.end()),
                ElementsAre(Sent{1, 10, 7}, Sent{0, 10, 4}, Sent{1, 10, 7}));
}

TEST(ReceiverBinding, NotificationsAreLoggedAndHandedOnByTheirCode) {
    FakeLibraryScope fake;
    BoundBinding bound;
    bound.binding->Init();
    // This stores a threshold that the connect notification must send again.
    bound.binding->SetThrAGC(0, 9);
    bound.log.clear();

    // The second post differs only in its upper half and reaches neither the handler nor the log.
    // Code 42 is unknown, so it is logged and not handed on.
    bound.notify(0x0001000D, 0x1234);
    bound.notify(0x0000000D, 0x1234);
    bound.notify(0x0001002A, 5);
    bound.notify(0x00010004, 1);
    bound.notify(0x00010004, 0);
    bound.notify(0x00010000, plrm1::packErrorLParam(EV_STATE, 3));
    bound.notify(0x0001000B, -29);
    bound.notify(0x00010020, 1);

    EXPECT_THAT(bound.notifications,
                ElementsAre(Notification{0, 13, 0x1234}, Notification{0, 4, 1},
                            Notification{0, 4, 0}, Notification{0, 0, 0x000C0314},
                            Notification{0, 11, -29}, Notification{0, 32, 1}));
    EXPECT_THAT(bound.log, ElementsAre("wmPellorM1 unknow command 42, rpu= 0",
                                       "wmPellorM1 DeviceConnect = 1, rpu= 0",
                                       "wmPellorM1 DeviceConnect = 0, rpu= 0",
                                       "wmPellorM1 Error = 0xC0314, rpu= 0"));
    // The connect re-sent the stored threshold.
    const auto sent = sentOf(fake.calls());
    // Skips Init's command 1 and SetThrAGC's own send, leaving only the resend that the connect
    // caused.
    EXPECT_THAT(std::vector(sent.begin() + 2, sent.end()), ElementsAre(Sent{0, 10, 9}));
}

// A data announcement the library refused leaves its block unread: the binding counts it
// lost, as it counts a dropped block, so that a recording splits at the gap; other refused
// replies lose no block.
TEST(ReceiverBinding, ARefusedDataAnnouncementCountsItsBlockLost) {
    FakeLibraryScope fake;
    BoundBinding bound;
    bound.binding->Init();
    // Posts an error notification whose lParam names the event the library refused.
    const auto refused = [&](int32_t nRpu, int32_t event) {
        bound.notify(plrm1::packWParam(nRpu, EV_ERROR), plrm1::packErrorLParam(event, 0));
    };
    refused(0, EV_STATE);
    refused(0, EV_FREQUENCY);
    EXPECT_EQ(bound.binding->LostBlocks(0), 0);
    // Only refused data announcements count. Two on receiver 0 give 2, and receiver 1 keeps its
    // own count of 1.
    refused(0, EV_DATA);
    refused(0, EV_DATA);
    refused(1, EV_DATA);
    EXPECT_EQ(bound.binding->LostBlocks(0), 2);
    EXPECT_EQ(bound.binding->LostBlocks(1), 1);
}

TEST(ReceiverBinding, EveryHandedOnCodeReachesTheHandlerAndNoOther) {
    FakeLibraryScope fake;
    BoundBinding bound;
    bound.binding->Init();
    std::vector<int32_t> handed;
    // Posts every code from 0 to 40 with a zero parameter; only eleven of them are expected to
    // reach the handler.
    for (int32_t code = 0; code <= 40; ++code) {
        bound.notify(plrm1::packWParam(0, code), 0);
    }
    for (const Notification& n : bound.notifications) {
        handed.push_back(n.cmd);
    }
    EXPECT_THAT(handed, ElementsAre(0, 4, 10, 11, 12, 13, 14, 15, 16, 20, 32));
}

// A frequency and the exact bit pattern its float sample rate must have.
struct RateCase {
    int32_t frequency;
    uint32_t bits;
};

TEST(SampleRateByFreq, IsBitExactAtEveryEndOfTheSevenRanges) {
    // The rate takes one of two values. Each range end in the table is paired with the pattern on
    // its side, and comparing bits leaves no float tolerance.
    constexpr uint32_t in = 0x462C5E28;
    constexpr uint32_t out = 0x462C46D2;
    const RateCase cases[] = {
        {999999, out},   {1000000, in},   {3930361, in},   {3930362, out},  {4051476, out},
        {4051477, in},   {5190794, in},   {5190795, out},  {5401968, out},  {5401969, in},
        {7645408, in},   {7645409, out},  {8102952, out},  {8102953, in},   {10019575, in},
        {10019576, out}, {10803936, out}, {10803937, in},  {14558746, in},  {14558747, out},
        {16205904, out}, {16205905, in},  {18862609, in},  {18862610, out}, {21607872, out},
        {21607873, in},  {26921283, in},  {26921284, out}, {30000000, out},
    };
    for (const RateCase& c : cases) {
        // Streaming the frequency names the range end that failed.
        EXPECT_EQ(std::bit_cast<uint32_t>(SampleRateByFreq(c.frequency)), c.bits) << c.frequency;
    }
    // The same two rates written as floats: 3930361 Hz gives about 11031.539, and one hertz higher
    // gives about 11025.705.
    EXPECT_FLOAT_EQ(SampleRateByFreq(3930361), 11031.539f);
    EXPECT_FLOAT_EQ(SampleRateByFreq(3930362), 11025.705f);
}

} // namespace
} // namespace workstation
