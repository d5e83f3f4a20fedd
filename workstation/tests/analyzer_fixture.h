#pragma once

#include "workstation/analyzer/analyzer_form.h"

#include "platform/ui/format_settings.h"
#include "platform/ui/key_state.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/testing/ui_test_support.h"
#include "platform/ui/virtual_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace workstation {

// A failed expectation names the command by its number.
inline void PrintTo(ChannelCommand command, std::ostream* out) {
    *out << commandCode(command);
}

} // namespace workstation

namespace workstation::test {

// One command the window raised, with a copy of the point it addressed (the record
// lives only during the call).
struct Command {
    ChannelCommand code{};
    intptr_t argument = 0;
    std::optional<TCommandPoint> point;
    bool operator==(const Command&) const = default;
};

inline bool carriesPoint(ChannelCommand code) {
    return code == ChannelCommand::ShowSetForm || code == ChannelCommand::ShowScanList ||
           code == ChannelCommand::ShowScanRange || code == ChannelCommand::ShowDecodWindow;
}

// The owner as the tests play it: records every command.
class RecordingOwner {
public:
    template <typename ChannelWindow>
    void attach(ChannelWindow& form) {
        form.OnCommand2Parent = [this](int32_t code, intptr_t argument) {
            Command command{channelCommand(code), argument, std::nullopt};
            if (carriesPoint(command.code)) {
                command.point = *reinterpret_cast<const TCommandPoint*>(argument);
                command.argument = 0;
            }
            commands.push_back(command);
        };
    }
    std::vector<ChannelCommand> codes() const {
        std::vector<ChannelCommand> result;
        for (const Command& command : commands) {
            result.push_back(command.code);
        }
        return result;
    }
    // The arguments of every command of that code, in order.
    std::vector<intptr_t> argumentsOf(ChannelCommand code) const {
        std::vector<intptr_t> result;
        for (const Command& command : commands) {
            if (command.code == code) {
                result.push_back(command.argument);
            }
        }
        return result;
    }
    std::vector<Command> commands;
};

// Format settings with a point and a blank, or with the Russian comma and no-break space.
inline ui::FormatSettings pointSettings() {
    ui::FormatSettings settings;
    settings.decimalSeparator = u'.';
    settings.thousandSeparator = u' ';
    return settings;
}

class FormatSettingsScope {
public:
    explicit FormatSettingsScope(const ui::FormatSettings& settings)
        : saved_(*ui::formatSettings()) {
        ui::setFormatSettings(settings);
    }
    ~FormatSettingsScope() { ui::setFormatSettings(saved_); }
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    ui::FormatSettings saved_;
};

class FakeKeyStateScope {
public:
    FakeKeyStateScope() { ui::setKeyState(&keys); }
    ~FakeKeyStateScope() { ui::setKeyState(nullptr); }
    FakeKeyStateScope(const FakeKeyStateScope&) = delete;
    FakeKeyStateScope& operator=(const FakeKeyStateScope&) = delete;
    ui::FakeKeyState keys;
};

// A fresh analyzer with the recording owner attached, on fake timers and pinned formats.
class AnalyzerTest : public ::testing::Test {
protected:
    AnalyzerTest() : formats(pointSettings()) {
        form = std::make_unique<TAnalyzerForm>(nullptr);
        owner.attach(*form);
    }
    // The state the channel leaves after its restore: the wide layout, gain above 70 dB.
    void likeTheChannel() {
        form->SetAmpIF(100);
        form->SetVSetkaShift(66);
        form->SetExtendedSpectr(true);
        owner.commands.clear();
    }
    template <typename ControlType>
    ControlType& control(std::string_view name) {
        return form->Controls().get<ControlType>(name);
    }

    ui::ApplicationScope application;
    ui::FakeTimersScope timers;
    FakeKeyStateScope keyState;
    FormatSettingsScope formats;
    std::unique_ptr<TAnalyzerForm> form;
    RecordingOwner owner;
};

} // namespace workstation::test
