/*
 * The constructor opens the log in the given folder, the destructor runs RpuUninit unless it
 * already ran, and each notification goes to the window and message id stored by command 1.
 */
#include "receiver_link/link_library.h"

#include "common/receiver_message.h"
#include "platform/core/message_loop.h"

namespace usbpellor {

namespace {

constexpr const char* kLogFileName = "PellorLog.log";

} // namespace

LinkLibrary::LinkLibrary(const std::filesystem::path& folder, const LinkTimings& timings)
    : timings_(timings) {
    log_.open(folder / kLogFileName);
}

LinkLibrary::~LinkLibrary() {
    if (!uninitDone_) {
        RpuUninit();
    }
}

ReceiverState* LinkLibrary::receiverAt(int32_t receiver) {
    // receiverBit is zero outside 0 to 8, so -1 or 9 gives null instead of indexing past
    // receivers_.
    return receiverBit(receiver) != 0 ? &receivers_[receiver] : nullptr;
}

void LinkLibrary::PostRpuMessage(int32_t receiver, int32_t event, intptr_t lParam) {
    postMessage(plrm1::packWParam(receiver, event), lParam);
}

void LinkLibrary::postMessage(uintptr_t wParam, intptr_t lParam) {
    // A window that is gone or full loses the notification; nothing waits for it.
    platform::postMessage(window_.load(), messageId_.load(), wParam, lParam);
}

void LinkLibrary::PostRpuError(int32_t receiver, int32_t event, int32_t field) {
    // Errors go out as EV_ERROR, with the failing event and field both packed into lParam.
    PostRpuMessage(receiver, EV_ERROR, plrm1::packErrorLParam(event, field));
}

} // namespace usbpellor
