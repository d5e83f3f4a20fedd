/*
 * Checks at start that the screen is at least 1024 by 768 pixels at 16 bits per pixel. If it is
 * not, a task-modal warning shows the current mode and the check answers false.
 */
#include "workstation/post/j_preamble.h"

#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"

#include <cstdint>

namespace workstation {

namespace {

constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 768;
constexpr int kMinBitsPerPixel = 16;
constexpr uint32_t kBoxStyle = ui::MB_TASKMODAL | ui::MB_ICONWARNING; // 0x2030

} // namespace

QString ScreenModeText(int width, int height, int bitsPerPixel) {
    // A depth outside 0 to 63 gives 0 colours, because a shift that wide does not fit a 64-bit
    // one. A depth of 16 gives 65536.
    const uint64_t colours =
        bitsPerPixel >= 0 && bitsPerPixel < 64 ? uint64_t{1} << bitsPerPixel : 0;
    return QStringLiteral("Программа должна работать в режиме 1024x768 and 16384 цветов\r"
                          "Текущие установки : размер экрана  %1 x %2, цветов %3")
        .arg(width)
        .arg(height)
        .arg(colours);
}

bool ScreenModeFits() {
    const ui::ScreenMetrics screen = ui::screenMetrics();
    if (screen.width >= kMinWidth && screen.height >= kMinHeight &&
        screen.depth >= kMinBitsPerPixel) {
        return true;
    }
    ui::messageBox(nullptr, ScreenModeText(screen.width, screen.height, screen.depth), QString(),
                   kBoxStyle);
    return false;
}

} // namespace workstation
