#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/scripted/frames.h"
#include "driver/scripted/response.h"
#include "driver/wire.h"
#include "platform/core/file_descriptor.h"

namespace plndev {

// A receiver inside the test process, on the same socket protocol as the simulator
// (driver/PROTOCOL.md). The test states which frames come back for which command
// frames, sends replies and blocks whenever it likes, reads back every command
// frame the device received, and unplugs, hangs or floods the receiver.
//
//     ScriptedReceiver rx(folder, 0);
//     rx.whenLetter('F', [](const std::string& text) { return Response().reply(text + "x"); });
//     rx.whenText("s1", Response().announce(0, numberedBlock(1)));
//     ... the program opens "\\.\PlnDev0" and writes frames ...
//     ASSERT_TRUE(rx.waitForCommands(2));
//     EXPECT_EQ(rx.commandTexts()[0], "F14250000");
//
// Every member is safe from any thread. One thread per receiver serves the socket;
// rule answers run on it and must not call the receiver back.
class ScriptedReceiver {
public:
    using Answer = std::function<Response(const std::string& frameText)>;
    static constexpr std::chrono::milliseconds kWait{10000};

    // Listens on PlnDev<index> in folder (made when missing) at once. Throws
    // std::system_error when the socket cannot be made.
    ScriptedReceiver(std::filesystem::path folder, int index,
                     uint32_t identity = kReceiverIdentity);
    ~ScriptedReceiver();
    ScriptedReceiver(const ScriptedReceiver&) = delete;
    ScriptedReceiver& operator=(const ScriptedReceiver&) = delete;

    // Rules for the command frames received: the latest rule that matches a frame
    // answers it; a frame no rule matches gets no answer. By the frame's letter
    // (byte 1) or by its whole text (textFrame).
    void whenLetter(char letter, Response response);
    void whenLetter(char letter, Answer answer);
    void whenText(std::string_view text, Response response);
    void clearRules();

    // Sends now (after the response's delay): false, and nothing sent, while no
    // driver is connected or the receiver hangs.
    bool send(const Response& response);
    bool reply(std::string_view text);
    // Any bytes, whole messages or not: for short reads and broken headers.
    bool sendRaw(std::span<const uint8_t> bytes);

    // The command frames received since the receiver was made, in order.
    std::vector<Frame> commands() const;
    std::vector<std::string> commandTexts() const;
    bool waitForCommands(size_t count, std::chrono::milliseconds timeout = kWait) const;
    // Waits until a frame with this text has been received.
    bool waitForCommand(std::string_view text, std::chrono::milliseconds timeout = kWait) const;
    // The data reads the driver reported (DataRead messages, summed).
    uint64_t dataReads() const;
    bool waitForDataReads(uint64_t count, std::chrono::milliseconds timeout = kWait) const;
    // Waits until everything sent so far, delayed sends included, is in the socket.
    bool waitUntilSent(std::chrono::milliseconds timeout = kWait) const;
    bool isConnected() const;
    bool waitUntilConnected(bool connected = true, std::chrono::milliseconds timeout = kWait) const;

    // The receiver is unplugged: its connection ends (after what was sent so far)
    // and its socket is gone, so that opens fail until plug().
    void unplug();
    void plug();
    // The connection ends, after what was sent so far, as when the receiver's end
    // vanishes; the socket stays.
    void disconnect();
    // Stops answering anything (rules, sends, Hello, flood) until resume(); frames
    // are still received.
    void hang();
    void resume();
    // Sends a data announcement (attenuation 0) and a numbered block for every data
    // read the driver reports, keeping window blocks ahead of the reads.
    void flood(uint32_t window = 4);
    void stopFlood();
    // Blocks the flood has sent; they are numbered from 0 in that order.
    uint32_t floodBlocksSent() const;

private:
    struct Rule {
        std::optional<char> letter;
        std::optional<std::string> text;
        Answer answer;
    };
    struct Scheduled {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
    };
    enum class Ending { None, Disconnect, Unplug };

    void endConnection(Ending ending);
    void run();
    void serveLocked(std::unique_lock<std::mutex>& lock);
    void acceptLocked();
    // True when it took bytes and the connection stays.
    bool receiveLocked();
    bool handleLocked(const Message& message);
    void answerLocked(const Frame& frame);
    void queueLocked(std::vector<uint8_t> bytes, std::chrono::milliseconds delay);
    void floodLocked();
    void sendLocked();
    void flushBeforeClosingLocked();
    void dropConnectionLocked();
    int pollTimeoutLocked() const;
    void wake();

    const std::filesystem::path path_;
    const uint32_t identity_;
    platform::FileDescriptor wakeFd_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    platform::FileDescriptor listener_;
    platform::FileDescriptor connection_;
    MessageReader reader_;
    std::vector<uint8_t> outbound_;
    size_t outboundSent_ = 0;
    std::vector<Scheduled> scheduled_;
    std::vector<Rule> rules_;
    std::vector<Frame> commands_;
    uint64_t dataReads_ = 0;
    bool greeted_ = false; // the Hello exchange is done: the driver is connected
    bool hung_ = false;
    std::optional<uint32_t> floodWindow_;
    uint64_t floodCredit_ = 0;
    uint32_t floodBlocksSent_ = 0;
    Ending ending_ = Ending::None;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace plndev
