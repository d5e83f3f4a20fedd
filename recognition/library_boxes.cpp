/*
 * Formats the watchdog's channel-timeout text and shows it, or an FFT resize message, in an error
 * box with a single OK button; the timeout box belongs to the host window handle given, the FFT
 * box to none.
 */
#include "recognition/library_boxes.h"

#include "platform/ui/library_message_box.h"
#include "platform/ui/message_box.h"

#include <cstdio>

namespace recognition {

std::string channelTimeoutText(int32_t channel, int32_t jobsDone, int32_t jobCount,
                               int32_t samplePos) {
    // snprintf cuts a longer text to 159 characters plus the terminator; the channel is shown
    // counted from 1.
    char text[160];
    std::snprintf(text, sizeof text, "Канал №%d не отвечает.\r\n b=%d, a=%d index=%d", channel + 1,
                  jobsDone, jobCount, samplePos);
    return text;
}

void showChannelTimeout(uint32_t hostWnd, std::string_view text) {
    ui::libraryMessageBox(hostWnd,
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                          QStringLiteral("Error"), ui::MB_OK | ui::MB_ICONERROR);
}

void showFftResizeError(std::string_view message) {
    ui::libraryMessageBox(0,
                          QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())),
                          QStringLiteral("DU-1"), ui::MB_OK | ui::MB_ICONERROR);
}

} // namespace recognition
