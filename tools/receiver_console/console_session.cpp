/*
 * Runs one console session on the calling thread. run creates a platform window whose callback
 * passes library notifications (WM_PLRM1) and the one-second rate timer to onMessage. It then
 * sends RpuInit with that window and the wanted receiver mask, and loops: it executes buffered
 * command lines, then polls the message wake fd, the stop fd and the input. Data blocks are only
 * counted in rates_ and reported once per timer tick. Other notifications and every library call
 * and result print one timestamped line each. Starts owed to newly connected receivers wait in
 * startsDue_ until dispatchWaiting has drained the queued messages.
 */
#include "tools/receiver_console/console_session.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <utility>

#include "common/receiver_message.h"
#include "common/receiver_records.h"
#include "platform/core/clock.h"
#include "platform/core/message_loop.h"
#include "platform/core/window.h"
#include "tools/receiver_console/code_names.h"
#include "tools/receiver_console/notification_text.h"

namespace console {

namespace {

// The timer id that onMessage tells apart among WM_TIMER messages.
constexpr uintptr_t kRateTimer = 1;
constexpr uint32_t kRatePeriodMs = 1000;
// Wide enough for every event name and most command names.
constexpr int kNameWidth = 20;

std::string receiverLabel(int receiver) {
    return "rx" + std::to_string(receiver);
}

// Reads the block back as 32-bit values; trailing bytes that do not fill a whole value are
// dropped.
std::vector<int32_t> valuesOf(const ControlCall& call) {
    std::vector<int32_t> values(call.param.size() / sizeof(int32_t));
    if (!values.empty()) {
        std::memcpy(values.data(), call.param.data(), values.size() * sizeof(int32_t));
    }
    return values;
}

// "-" stands for no values, so the column is never empty.
std::string valuesText(const std::vector<int32_t>& values) {
    std::string text;
    for (const int32_t value : values) {
        text += (text.empty() ? "" : " ") + std::to_string(value);
    }
    return text.empty() ? "-" : text;
}

// Each mask prints as three hex digits with one bit per receiver, as startLibrary builds
// WantedMask.
std::string masksText(const TRpuMasks& masks) {
    char text[96];
    std::snprintf(text, sizeof text, "wanted 0x%03X  connected 0x%03X  open failed 0x%03X",
                  masks.WantedMask, masks.ConnectedMask, masks.OpenFailedMask);
    return text;
}

} // namespace

// Commands go to the first receiver opened, or to 0 when the list is empty. Rates are measured
// from construction.
ConsoleSession::ConsoleSession(LinkLoader& loader, SessionOptions options, std::FILE* out)
    : loader_(loader), options_(std::move(options)), out_(out),
      currentReceiver_(options_.receivers.empty() ? 0 : options_.receivers.front()),
      rates_(platform::tickCount64()) {}

// Columns: local time to the millisecond, who left-aligned in four, what padded to kNameWidth,
// then the text. Every line is flushed so it shows at once even when out_ is a file or a pipe.
void ConsoleSession::print(std::string_view who, std::string_view what, std::string_view text) {
    const platform::LocalTime now = platform::localTime();
    std::fprintf(out_, "%02u:%02u:%02u.%03u  %-4.*s %-*.*s %.*s\n", now.hour, now.minute,
                 now.second, now.milliseconds, static_cast<int>(who.size()), who.data(), kNameWidth,
                 static_cast<int>(what.size()), what.data(), static_cast<int>(text.size()),
                 text.data());
    std::fflush(out_);
}

// Every message returns 0, including the ones not handled here.
intptr_t ConsoleSession::onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_PLRM1) {
        const plrm1::RpuWParam target = plrm1::unpackWParam(wParam);
        onNotification(target.nRpu, target.event, lParam);
    } else if (message == platform::WM_TIMER && wParam == kRateTimer) {
        printRates();
    }
    return 0;
}

void ConsoleSession::onNotification(int receiver, int32_t event, intptr_t lParam) {
    if (event == EV_DATA) {
        // lParam points to a TPlrM1Data here; only its AttIF is kept, and the block is counted.
        rates_.onBlock(receiver, reinterpret_cast<const TPlrM1Data*>(lParam)->AttIF);
        return;
    }
    print(receiverLabel(receiver), eventName(event), describeNotification(event, lParam));
    // The Start is queued rather than sent from inside the notification; dispatchWaiting sends it.
    if (event == EV_CONNECT && lParam == 1 && options_.startOnConnect != 0) {
        startsDue_.push_back(receiver);
    }
}

void ConsoleSession::printRates() {
    for (const DataRateMeter::Rate& rate : rates_.takeRates(platform::tickCount64())) {
        char text[64];
        std::snprintf(text, sizeof text, "%5.1f blocks/s  last AttIF %d dB", rate.blocksPerSecond,
                      rate.lastAttIF);
        print(receiverLabel(rate.receiver), eventName(EV_DATA), text);
    }
}

// Removes and dispatches every queued message. std::exchange takes the due list and leaves
// startsDue_ empty before any Start is sent.
void ConsoleSession::dispatchWaiting() {
    platform::Message message;
    while (platform::peekMessage(message, platform::PeekMode::Remove)) {
        platform::dispatchMessage(message);
    }
    // After what the connection posted, so that the lines keep the library's order.
    for (const int receiver : std::exchange(startsDue_, {})) {
        callLibrary(receiver, makeCall(RpuCommand::Start, std::array{options_.startOnConnect}));
    }
}

void ConsoleSession::callLibrary(int receiver, const ControlCall& call) {
    // The library receives a copy of the block, so what it writes (GetMasks) does not alter call.
    // An empty block is passed as nullptr.
    std::vector<uint8_t> param = call.param;
    const int32_t result =
        loader_.control(receiver, call.command, param.empty() ? nullptr : param.data());
    // GetMasks's block is what the library writes, not what was given.
    const bool masks = call.command == RpuCommand::GetMasks && param.size() == sizeof(TRpuMasks);
    // The values shown are the ones sent. The first one, if any, goes to resultText with the
    // result.
    const std::vector<int32_t> values = valuesOf(call);
    const auto first = values.empty() ? std::nullopt : std::optional(values.front());
    std::string text =
        (masks ? "-" : valuesText(values)) + "  -> " + resultText(call.command, first, result);
    if (masks) {
        TRpuMasks masks;
        std::memcpy(&masks, param.data(), sizeof masks);
        text += "  " + masksText(masks);
    }
    print(receiverLabel(receiver), commandName(call.command), text);
}

// Errors are only printed and the session goes on. Only Quit returns false. Wait only sets a
// deadline, which run uses to stop reading input until then.
bool ConsoleSession::execute(const ConsoleCommand& command) {
    switch (command.kind) {
    case ConsoleCommand::Kind::Nothing:
        return true;
    case ConsoleCommand::Kind::Control:
        for (const ControlCall& call : command.calls) {
            callLibrary(currentReceiver_, call);
        }
        return true;
    case ConsoleCommand::Kind::SelectReceiver:
        currentReceiver_ = command.receiver;
        print("", "commands go to", receiverLabel(currentReceiver_));
        return true;
    case ConsoleCommand::Kind::Wait:
        waitUntilMs_ = platform::tickCount64() + command.waitMs;
        return true;
    case ConsoleCommand::Kind::Help:
        std::fputs(helpText().c_str(), out_);
        std::fflush(out_);
        return true;
    case ConsoleCommand::Kind::Error:
        print("", "?", command.error);
        return true;
    case ConsoleCommand::Kind::Quit:
        return false;
    }
    return true;
}

bool ConsoleSession::startLibrary() {
    TRpuInitParam init{window_, WM_PLRM1, 0};
    for (const int receiver : options_.receivers) {
        // One bit per receiver: receivers {0,1,4} give 0x013.
        init.WantedMask |= 1u << receiver;
    }
    // RpuInit goes to receiver 0 with the window, the message and the mask, and the session counts
    // as started only when the result is Done.
    const int32_t result = loader_.control(0, RpuCommand::RpuInit, &init);
    char text[64];
    std::snprintf(text, sizeof text, "window %u, mask 0x%03X  -> ", init.Wnd, init.WantedMask);
    print("", commandName(RpuCommand::RpuInit),
          text + resultText(RpuCommand::RpuInit, std::nullopt, result));
    return result == RpuResult::Done;
}

void ConsoleSession::stopLibrary() {
    const int32_t result = loader_.control(0, RpuCommand::RpuUninit, nullptr);
    print("", commandName(RpuCommand::RpuUninit),
          "-  -> " + resultText(RpuCommand::RpuUninit, std::nullopt, result));
    // What the switch-off posted still points into the library: show it before the
    // library goes.
    dispatchWaiting();
    // Reports the last interval's rates, which already include the blocks dispatched just before.
    printRates();
}

int ConsoleSession::run(LineReader& input, int stopFd) {
    window_ = platform::createWindow(
        [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return onMessage(message, wParam, lParam);
        });
    platform::setWindowTimer(window_, kRateTimer, kRatePeriodMs);
    if (!startLibrary()) {
        platform::destroyWindow(window_);
        return 1;
    }
    bool running = true;
    while (running) {
        const uint64_t now = platform::tickCount64();
        // While waiting, no lines are read, but notifications are still shown.
        const bool waiting = now < waitUntilMs_;
        // Lines already read are carried out before more input is read.
        if (!waiting) {
            // Each line is followed by dispatchWaiting, so the notifications it caused print
            // before the next line is read.
            if (const auto line = input.nextLine()) {
                const ConsoleCommand command = parseCommand(*line);
                if (options_.echoCommands && command.kind != ConsoleCommand::Kind::Nothing) {
                    print("", ">", *line);
                }
                running = execute(command);
                dispatchWaiting();
                continue;
            }
            // Leaving here still goes through stopLibrary.
            if (input.finished()) {
                break;
            }
        }
        // A descriptor of -1 is ignored by poll: during a wait the input is not watched, and
        // stopFd -1 means no stop descriptor. The timeout is the time left of the wait, otherwise
        // poll blocks until something is readable.
        pollfd fds[3] = {{platform::messageWakeFd(), POLLIN, 0},
                         {stopFd, POLLIN, 0},
                         {waiting ? -1 : input.fd(), POLLIN, 0}};
        const int timeoutMs = waiting ? static_cast<int>(waitUntilMs_ - now) : -1;
        // An interrupted poll only goes round the loop again; any other failure ends the session.
        if (::poll(fds, 3, timeoutMs) < 0 && errno != EINTR) {
            break;
        }
        if (fds[0].revents != 0) {
            dispatchWaiting();
        }
        if (fds[1].revents != 0) {
            break;
        }
        if (fds[2].revents != 0) {
            input.readAvailable();
        }
    }
    // Every path that started the library ends here, so RpuUninit is always sent before the window
    // goes.
    stopLibrary();
    platform::destroyWindow(window_);
    return 0;
}

} // namespace console
