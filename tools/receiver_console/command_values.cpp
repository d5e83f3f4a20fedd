/*
 * Names the 32-bit values each command code reads, in parameter-block order. Four commands are
 * listed by hand; every other code takes its names from its command frame's layout, placed by each
 * field's value index. A code with neither gives nullopt.
 */
#include "tools/receiver_console/command_values.h"

#include "common/command_frames.h"
#include "common/receiver_codes.h"

namespace console {

std::optional<std::vector<std::string_view>> parameterFields(int32_t code) {
    using namespace RpuCommand;
    switch (code) {
    case RpuUninit:
    case GetMasks:
        return std::vector<std::string_view>{};
    case RpuInit:
        return std::vector<std::string_view>{"Wnd", "MsgId", "WantedMask"};
    case RpuOnOff:
        return std::vector<std::string_view>{"On"};
    case SetWantedMask:
        return std::vector<std::string_view>{"WantedMask"};
    default:
        break;
    }
    const plrm1::CommandFrameLayout* layout = plrm1::findCommandFrame(code);
    if (layout == nullptr) {
        return std::nullopt;
    }
    // A record's frame may carry its values out of order (StartScanning): the block
    // is in the record's order.
    std::vector<std::string_view> fields(layout->valueCount());
    // A field whose valueIndex is at or past valueCount is dropped, and a slot that no field names
    // keeps an empty name.
    for (const plrm1::FrameField& field : layout->fieldList()) {
        if (field.valueIndex < fields.size()) {
            fields[field.valueIndex] = field.name;
        }
    }
    return fields;
}

} // namespace console
