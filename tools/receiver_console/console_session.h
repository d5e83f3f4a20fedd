#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/messages.h"
#include "tools/receiver_console/console_command.h"
#include "tools/receiver_console/data_rate.h"
#include "tools/receiver_console/line_reader.h"
#include "tools/receiver_console/link_loader.h"

// One run of the console on the calling thread: it makes the window that the
// library reports to, starts the library for the receivers asked, prints every
// notification and carries out typed commands, all on this one thread as the
// workstation does, and switches the library off at the end.
namespace console {

struct SessionOptions {
    std::vector<int> receivers{0};
    // Start value sent to each receiver whenever it connects, as the workstation
    // does; 0 sends nothing.
    int32_t startOnConnect = 0;
    // Show each command line read, so that a script's output reads on its own.
    bool echoCommands = false;
};

class ConsoleSession {
public:
    ConsoleSession(LinkLoader& loader, SessionOptions options, std::FILE* out);

    // Until quit, the end of the input or a readable stopFd (-1: none). The exit
    // status: 0, or 1 when the library could not be started.
    int run(LineReader& input, int stopFd);

private:
    intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void onNotification(int receiver, int32_t event, intptr_t lParam);
    void printRates();
    void dispatchWaiting();
    // False when the session ends.
    bool execute(const ConsoleCommand& command);
    void callLibrary(int receiver, const ControlCall& call);
    bool startLibrary();
    void stopLibrary();
    void print(std::string_view who, std::string_view what, std::string_view text);

    LinkLoader& loader_;
    const SessionOptions options_;
    std::FILE* out_;
    uint32_t window_ = 0;
    int currentReceiver_;
    DataRateMeter rates_;
    uint64_t waitUntilMs_ = 0;
    std::vector<int> startsDue_;
};

} // namespace console
