/*
 * Configures the three FFT engines (128, 256 and 1024 points, each with a Hanning window) and
 * opens a core window that hands each WM_TIMER's wParam, the channel number, to the timeout
 * callback; destruction closes that window.
 */
#include "recognition/self_wnd.h"

#include "platform/core/messages.h"
#include "platform/core/window.h"

namespace recognition {

namespace {

void setUpEngine(TEJFFT& engine, int32_t size, int32_t ampSize) {
    engine.SetSize(size);
    engine.SetAmpSize(ampSize);
    engine.SetWindow(wdHanning);
}

} // namespace

TFormServ::TFormServ(TimeoutProc channelTimeout) : channelTimeout_(std::move(channelTimeout)) {
    setUpEngine(EJFFT128, 128, 50);
    setUpEngine(EJFFT256, 256, 100);
    setUpEngine(EJFFT1024, 1024, 400);
    handle_ = platform::createWindow(
        [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
            // Every other message is ignored and answered with 0.
            if (message == platform::WM_TIMER) {
                channelTimeout_(static_cast<int32_t>(wParam));
            }
            return 0;
        });
}

TFormServ::~TFormServ() {
    platform::destroyWindow(handle_);
}

} // namespace recognition
