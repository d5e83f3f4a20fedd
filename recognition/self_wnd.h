#pragma once

#include "recognition/ejfft.h"

#include <cstdint>
#include <functional>

// TFormServ (module SelfWnd): the library's hidden service window. It is only a core
// window of the loading thread, whose timers are the channels' watchdogs (timer number =
// channel), and the owner of the three FFT engines every analysis uses.
namespace recognition {

class TFormServ {
public:
    using TimeoutProc = std::function<void(int32_t channel)>;

    explicit TFormServ(TimeoutProc channelTimeout);
    ~TFormServ();
    TFormServ(const TFormServ&) = delete;
    TFormServ& operator=(const TFormServ&) = delete;

    uint32_t Handle() const { return handle_; }

    TEJFFT EJFFT128;
    TEJFFT EJFFT256;
    TEJFFT EJFFT1024;

private:
    TimeoutProc channelTimeout_;
    uint32_t handle_ = 0;
};

} // namespace recognition
