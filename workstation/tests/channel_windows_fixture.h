#pragma once

#include "workstation/tests/analyzer_fixture.h"

#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/core/window.h"

#include <QWheelEvent>

#include <string>
#include <utility>
#include <vector>

// What the settings panel, decoder and scan windows need in their tests: a channel window
// that keeps what is posted to it, a program folder of the test's own, and a wheel notch.
namespace workstation::test {

// One message posted to the channel's window, with a copy of the text it carried.
struct Posted {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::u16string text;
    bool operator==(const Posted&) const = default;
};

// The channel's window as the scan windows see it: messages 1200 and 1201 with wParam 2
// or 3 carry the address of a file name, read while the message is dispatched.
class ChannelWindow {
public:
    ChannelWindow()
        : handle_(platform::createWindow(
              [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) {
                  Posted posted{message, wParam, lParam, {}};
                  if (wParam == 2 || wParam == 3) {
                      posted.text = reinterpret_cast<const char16_t*>(lParam);
                      posted.lParam = 0;
                  }
                  received_.push_back(posted);
                  return 0;
              })) {}
    ~ChannelWindow() { platform::destroyWindow(handle_); }
    ChannelWindow(const ChannelWindow&) = delete;
    ChannelWindow& operator=(const ChannelWindow&) = delete;

    uint32_t handle() const { return handle_; }
    // Dispatches what waits, then what arrived.
    const std::vector<Posted>& received() {
        platform::Message message;
        while (platform::peekMessage(message, platform::PeekMode::Remove)) {
            platform::dispatchMessage(message);
        }
        return received_;
    }

private:
    std::vector<Posted> received_;
    uint32_t handle_;
};

// The program folder in a scratch folder for the life of the object.
class ProgramFolderScope {
public:
    ProgramFolderScope() { platform::setProgramFolder(folder.path()); }
    explicit ProgramFolderScope(const std::filesystem::path& programFolder) {
        platform::setProgramFolder(programFolder);
    }
    ~ProgramFolderScope() { platform::setProgramFolder({}); }
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

    platform::testing::ScratchFolder folder{"sorventa-windows"};
};

// The commands a recording owner got, as (code, argument), the code a number as the
// event carried it.
using Call = std::pair<int32_t, intptr_t>;
inline std::vector<Call> calls(const RecordingOwner& owner) {
    std::vector<Call> result;
    for (const Command& command : owner.commands) {
        result.emplace_back(commandCode(command.code), command.argument);
    }
    return result;
}

// The operator's click with the left button.
inline void clickOn(ui::Control& control) {
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2, 2));
}

// A wheel notch over a control, as the window filter hands it to the form.
inline bool wheelOver(ui::Form& form, ui::Control& target, int delta,
                      Qt::KeyboardModifiers modifiers = {}) {
    const QPoint global = target.mapToGlobal(QPoint(target.width() / 2, target.height() / 2));
    QWheelEvent event(QPointF(), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    return form.wheelFromWindow(event);
}

} // namespace workstation::test
