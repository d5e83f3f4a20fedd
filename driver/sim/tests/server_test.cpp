/*
 * Drives the simulator end to end through its sockets. The ServerTest fixture starts a server for
 * receivers 0 and 1 on its own thread. Each test opens DeviceClient connections at the device
 * sockets and writes command frames. It injects faults through text lines on the control channel,
 * each answered by a line starting "ok\n" or "error: ". It then checks the replies, the 'C'
 * announcements, each followed by its data block, and the status text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "driver/sim/block_stamp.h"
#include "driver/sim/tests/server_fixture.h"

namespace plnsim {
namespace {

using test::DeviceClient;
using test::printable;
using test::replyFrame;
using test::ServerTest;
using namespace std::chrono_literals;

// A successful stat means some file still exists at the path, which is how the tests see that
// unplug removed the socket file.
bool socketExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The F reply carries one more digit than the F command sent, so the expected frame is built from
// its own text rather than from the command.
TEST_F(ServerTest, AnswersHelloWithItsIdentityAndCommandsWithReplies) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    EXPECT_EQ(rx0.identity(), plndev::kReceiverIdentity);
    rx0.send("F14250000");
    const auto reply = rx0.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, plndev::Kind::Reply);
    EXPECT_EQ(printable(reply->payload), printable(replyFrame("F142500000")));
}

// Both frequencies are set before either receiver is asked with Y0, so state shared between
// receivers would show the later frequency in both S replies.
TEST_F(ServerTest, EachReceiverKeepsItsOwnSettings) {
    DeviceClient rx0;
    DeviceClient rx1;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    ASSERT_TRUE(rx1.open(devicePath(1)));
    rx0.send("F07040000");
    rx1.send("F21480000");
    rx0.send("Y0");
    rx1.send("Y0");
    const auto state0 = rx0.nextReply('S');
    const auto state1 = rx1.nextReply('S');
    ASSERT_TRUE(state0 && state1);
    EXPECT_EQ(test::readState(*state0)->Frequency, 7040000);
    EXPECT_EQ(test::readState(*state1)->Frequency, 21480000);
}

// The C reply after s1 shows the data run has started before the connection is dropped; after
// reopening, the next C reply and its block arrive with no new s1.
TEST_F(ServerTest, SettingsAndTheDataRunSurviveACloseAndReopen) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("J0");
    rx0.send("C045");
    rx0.send("s1");
    ASSERT_TRUE(rx0.nextReply('C'));
    rx0.close();

    ASSERT_TRUE(rx0.open(devicePath(0)));
    const auto announcement = rx0.nextReply('C');
    ASSERT_TRUE(announcement) << "data goes on without a new Start";
    // The attenuation set by C045 is read as three digits starting at offset 2 of the
    // announcement.
    EXPECT_EQ(test::readNumber(*announcement, 2, 3), 45);
    const auto block = rx0.next();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->kind, plndev::Kind::Data) << "the block follows its announcement";
    rx0.send("Y0");
    const auto state = rx0.nextReply('S');
    ASSERT_TRUE(state);
    EXPECT_EQ(test::readState(*state)->AttIF, 45);
}

// The refused second connection must leave the first one working, which the F round trip checks.
TEST_F(ServerTest, ASecondConnectionIsClosedAtOnce) {
    DeviceClient first;
    DeviceClient second;
    ASSERT_TRUE(first.open(devicePath(0)));
    EXPECT_FALSE(second.open(devicePath(0)));
    first.send("F05000000");
    EXPECT_TRUE(first.nextReply('F'));
}

// B12 is written before the unplug so that, after plug, the AttHF field of the state reply shows
// the receiver kept its settings across the unplug.
TEST_F(ServerTest, UnplugClosesTheConnectionAndRemovesTheSocketUntilPlug) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("B12");
    EXPECT_EQ(control("unplug 0"), "ok\n");
    EXPECT_TRUE(rx0.closedByPeer());
    EXPECT_FALSE(socketExists(devicePath(0)));
    EXPECT_FALSE(rx0.open(devicePath(0)));
    EXPECT_TRUE(control("status 0").find("unplugged") != std::string::npos);

    EXPECT_EQ(control("plug 0"), "ok\n");
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("Y0");
    const auto state = rx0.nextReply('S');
    ASSERT_TRUE(state);
    EXPECT_EQ(test::readState(*state)->AttHF, 12) << "the receiver kept its settings";
}

// The F frame is written while hung and Y0 after the unhang, so the first reply seen must be S,
// and its frequency must not be the one from the dropped F.
TEST_F(ServerTest, AHungReceiverAnswersNothingUntilUnhung) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    EXPECT_EQ(control("hang 0"), "ok\n");
    rx0.send("F14250000");
    EXPECT_EQ(control("unhang 0"), "ok\n");
    rx0.send("Y0");
    const auto reply = rx0.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload[1], 'S') << "the F written while hung was never answered";
    EXPECT_NE(test::readState(reply->payload)->Frequency, 14250000);
    EXPECT_EQ(rx0.acks(), 1u) << "only the frame written after the hang is acknowledged";
    EXPECT_NE(control("status 0").find("dropped while hung 1"), std::string::npos);
}

// The data run is started and its first announcement awaited before the hang, so an unchanged
// block count shows the hang stopped a run that was really going.
TEST_F(ServerTest, AHungReceiverStopsItsData) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("s1");
    ASSERT_TRUE(rx0.nextReply('C'));
    EXPECT_EQ(control("hang 0"), "ok\n");
    const auto blocksSent = [this] {
        const std::string status = control("status 0");
        const size_t at = status.find("blocks ");
        // The count starts right after the seven characters of "blocks " in the status text.
        return std::stoul(status.substr(at + 7));
    };
    const unsigned long before = blocksSent();
    std::this_thread::sleep_for(300ms); // about 60 blocks at this speed
    EXPECT_EQ(blocksSent(), before);
    EXPECT_EQ(control("unhang 0"), "ok\n");
    EXPECT_TRUE(rx0.nextReply('C')) << "the run goes on after the hang";
}

TEST_F(ServerTest, AStallStopsTheDataButNotTheLevels) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("s1");
    ASSERT_TRUE(rx0.nextReply('C'));
    EXPECT_EQ(control("stall 0"), "ok\n");
    // Five level replies in a row with no announcement or block between them.
    int levelsInARow = 0;
    // The counter drops back to zero on any other message, so the loop ends only after five
    // consecutive L replies, proving that no announcement or block came between them.
    while (levelsInARow < 5) {
        const auto message = rx0.next();
        ASSERT_TRUE(message) << "levels stopped during the stall";
        const bool level = message->kind == plndev::Kind::Reply && message->payload[1] == 'L';
        levelsInARow = level ? levelsInARow + 1 : 0;
    }
    EXPECT_EQ(control("unstall 0"), "ok\n");
    // After unstall the next announcement must again be followed by a data block.
    ASSERT_TRUE(rx0.nextReply('C'));
    const auto block = rx0.next();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->kind, plndev::Kind::Data);
}

// Each accepted bad command makes the next reply of that kind carry the given value. Fields are
// named or given by number, and every other field keeps its real value. A value that cannot be
// written into the reply is refused with an error naming the reply or the field.
TEST_F(ServerTest, BadRepliesCarryTheValueAskedFor) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("w20");
    rx0.send("Y0");
    ASSERT_TRUE(rx0.nextReply('S'));

    EXPECT_EQ(control("bad 0 S SquelchTime 0"), "ok\n");
    auto state = rx0.nextReply('S');
    ASSERT_TRUE(state);
    EXPECT_EQ(test::readState(*state)->SquelchTime, 0);
    EXPECT_EQ(test::readState(*state)->Frequency, 10000000) << "the other fields as they are";

    // The field given by number 5 is checked through BandIF.
    EXPECT_EQ(control("bad 0 S 5 31"), "ok\n");
    state = rx0.nextReply('S');
    ASSERT_TRUE(state);
    EXPECT_EQ(test::readState(*state)->BandIF, 31);

    EXPECT_EQ(control("bad 0 A Freq 999"), "ok\n");
    const auto stop = rx0.nextReply('A');
    ASSERT_TRUE(stop);
    // The A reply keeps its length of 27 while its Freq field carries the bad value.
    EXPECT_EQ(test::replyLength(*stop), 27u);
    EXPECT_EQ(test::readStopScan(*stop)->Freq, 999);

    EXPECT_EQ(control("bad 0 F 123456789"), "error: the value does not fit the F reply\n");
    EXPECT_EQ(control("bad 0 L -30"), "ok\n");
    EXPECT_EQ(printable(*rx0.nextReply('L')), printable(replyFrame("L-0300")));
    EXPECT_EQ(control("bad 0 D 9"), "ok\n");
    EXPECT_EQ(printable(*rx0.nextReply('D')), printable(replyFrame("D9ABCDEFGH")));
    EXPECT_EQ(control("bad 0 T 1000"), "error: the value does not fit the T reply\n");
    EXPECT_EQ(control("bad 0 S NoSuchField 1"), "error: no such field: NoSuchField\n");
    EXPECT_EQ(control("bad 0 S Frequency -1"), "error: the value does not fit field Frequency\n");
}

// The bad value applies to one announcement only: the one after it is at most 120 again.
TEST_F(ServerTest, ABadAttenuationAnnouncesTheNextBlock) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    EXPECT_EQ(control("bad 0 C 125"), "ok\nthe next data announcement carries 125\n");
    rx0.send("s2");
    const auto announcement = rx0.nextReply('C');
    ASSERT_TRUE(announcement);
    EXPECT_EQ(printable(*announcement), printable(replyFrame("C1250")));
    const auto block = rx0.next();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->kind, plndev::Kind::Data);
    const auto following = rx0.nextReply('C');
    ASSERT_TRUE(following);
    EXPECT_LE(test::readNumber(*following, 2, 3), 120);
}

// Raw bytes are given as hex pairs: the first line is a whole frame with its start and end marks,
// and it arrives as the same F reply the receiver would send.
TEST_F(ServerTest, RawFramesGoOutByteForByte) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    EXPECT_EQ(control("raw 0 02 46 31 34 32 35 30 30 30 30 03"), "ok\n");
    auto reply = rx0.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(printable(reply->payload), printable(replyFrame("F14250000")));

    // A whole frame without its end mark.
    EXPECT_EQ(control("raw 0 " + std::string(128, '4')), "ok\n");
    reply = rx0.next();
    ASSERT_TRUE(reply);
    // 128 hex digits make 64 bytes of 0x44; they arrive as one message even without an end mark.
    EXPECT_EQ(reply->payload, std::vector<uint8_t>(64, 0x44));

    // 130 digits would be 65 bytes, one over the limit.
    EXPECT_EQ(control("raw 0 " + std::string(130, '4')),
              "error: raw N HEX: 1 to 64 bytes as pairs of hex digits\n");
    EXPECT_EQ(control("raw 0 0G"), "error: not a hex digit in 0G\n");
}

// With flood on, s2 gets the fixed lead of blocks straight away, and after that exactly one block
// for each data read the client reports.
TEST_F(ServerTest, FloodSendsABlockForEachDataRead) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    EXPECT_EQ(control("flood 0 on"), "ok\n");
    rx0.send("s2");
    // The blocks come at once; then nothing more until the next read.
    const auto expectBlocks = [&rx0](int count) {
        // Only data messages count toward the total; the replies in between are skipped.
        for (int blocks = 0; blocks < count;) {
            const auto message = rx0.next();
            ASSERT_TRUE(message) << "only " << blocks << " of " << count << " blocks";
            blocks += message->kind == plndev::Kind::Data ? 1 : 0;
        }
        // Silence for 300 ms after the count shows the server sent no blocks beyond it.
        EXPECT_FALSE(rx0.next(300ms)) << "more than " << count << " blocks";
    };
    expectBlocks(static_cast<int>(ModelOptions{}.floodLead));
    // The program reads each block it was told of: one more block for each read.
    rx0.dataReads(1);
    expectBlocks(1);
    rx0.dataReads(3);
    expectBlocks(3);
    EXPECT_EQ(control("flood 0 off"), "ok\n");
    // With flood off, announcements come again on the sample clock without any reads.
    EXPECT_TRUE(rx0.nextReply('C')) << "back on the sample clock";
}

// The new identity is not applied to the open connection; the client sees 803 only in the hello of
// the next open.
TEST_F(ServerTest, IdentityChangesAtTheNextOpen) {
    DeviceClient rx1;
    ASSERT_TRUE(rx1.open(devicePath(1)));
    EXPECT_EQ(control("identity 1 803"), "ok\n");
    rx1.close();
    ASSERT_TRUE(rx1.open(devicePath(1)));
    EXPECT_EQ(rx1.identity(), 803u);
}

// Waiting for the S reply to Y0 ensures the server has handled every earlier frame before status
// is asked.
TEST_F(ServerTest, StatusReportsSettingsAndMalformedFrames) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("C140");
    rx0.send("F1425000");
    rx0.send("H05000");
    rx0.send("Y0");
    ASSERT_TRUE(rx0.nextReply('S'));
    const std::string status = control("status");
    // The status of the whole simulator lists receiver 0 first, then receiver 1.
    EXPECT_TRUE(status.starts_with("ok\nreceiver 0: plugged, connected, identity 804\n"));
    EXPECT_NE(status.find("BandIF=5000"), std::string::npos);
    // Of the three settings written, two are counted as malformed: one for a bad character and one
    // for being out of range.
    EXPECT_NE(status.find("malformed 2 ("), std::string::npos);
    EXPECT_NE(status.find("bad character 1"), std::string::npos);
    EXPECT_NE(status.find("out of range 1"), std::string::npos);
    EXPECT_NE(status.find("receiver 1: plugged, not connected"), std::string::npos);
}

// Each refusal names its cause: an unknown receiver, an unknown command, a bad flood argument, a
// missing receiver number, or extra words, quoted from the first one too many.
TEST_F(ServerTest, RefusesCommandsItDoesNotKnow) {
    EXPECT_EQ(control("hang 5"), "error: no receiver 5 in this simulator\n");
    EXPECT_EQ(control("explode 0"), "error: unknown command explode (try help)\n");
    EXPECT_EQ(control("flood 0 maybe"), "error: flood N on|off\n");
    EXPECT_EQ(control("hang"), "error: hang needs a receiver number\n");
    EXPECT_EQ(control("hang 0 1"), "error: too many words for hang N, from \"1\" on\n");
    EXPECT_TRUE(control("help").starts_with("ok\n"));
}

// Fast, but slow enough that a sanitized build on a loaded machine keeps up: a server
// that falls behind its drift-free schedule makes every overdue block in one go, and
// the backlog grows until it drops the connection.
class StampedServerTest : public ServerTest {
protected:
    // The base TearDown stops this server too; stamps make each block carry its sequence number,
    // read back with readBlockStamp.
    void SetUp() override { start(50, true); }
};

TEST_F(StampedServerTest, AMinuteOfBlocksArrivesInSequence) {
    DeviceClient rx0;
    ASSERT_TRUE(rx0.open(devicePath(0)));
    rx0.send("s2");
    // For example, a rate of R samples a second gives 60 × R / kSamplesPerBlock blocks, truncated.
    const size_t minuteOfBlocks =
        static_cast<size_t>(60 * band::sampleRateAt(10000000) / kSamplesPerBlock);
    uint32_t expected = 0;
    bool announced = false;
    while (expected < minuteOfBlocks) {
        const auto message = rx0.next();
        ASSERT_TRUE(message) << "after block " << expected;
        // Any reply while an announcement waits for its block is a failure. Level replies are
        // allowed only between a block and the next announcement.
        if (message->kind == plndev::Kind::Reply) {
            EXPECT_FALSE(announced) << "an announcement without its block";
            announced = message->payload[1] == 'C';
            continue;
        }
        ASSERT_EQ(message->kind, plndev::Kind::Data);
        EXPECT_TRUE(announced) << "a block without its announcement";
        announced = false;
        // Stamps count from 0, so any lost, repeated or reordered block breaks the equality.
        ASSERT_EQ(readBlockStamp(message->payload), expected);
        ++expected;
    }
}

} // namespace
} // namespace plnsim
