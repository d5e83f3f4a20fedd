#include "receiver_link/frame_encoder.h"

#include <cstring>

#include "common/command_frames.h"

namespace usbpellor {

namespace {

using plrm1::CommandFrameLayout;
using plrm1::CommandParam;
using plrm1::FrameField;

static_assert(std::tuple_size_v<Frame> == plrm1::kFrameSize);

// The lowest `width` digits of the magnitude, most significant first; behind a sign
// character for a signed field. The magnitude is taken in 64 bits, so INT32_MIN
// has one too.
size_t putField(Frame& frame, size_t at, const FrameField& field, int32_t value) {
    if (field.isSigned) {
        frame[at++] = value > 0 ? '0' : '-';
    }
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                                   : static_cast<uint64_t>(value);
    for (size_t d = field.width; d > 0; --d) {
        frame[at + d - 1] = static_cast<uint8_t>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return at + field.width;
}

} // namespace

bool isFrameCommand(int32_t code) {
    return plrm1::findCommandFrame(code) != nullptr;
}

EncodeOutcome encodeCommandFrame(int32_t code, const void* param, Frame& frame) {
    const CommandFrameLayout* layout = plrm1::findCommandFrame(code);
    if (layout == nullptr) {
        return EncodeOutcome::OutOfRange;
    }

    // The parameter's 32-bit values, read once; the caller's memory need not be
    // aligned.
    std::array<int32_t, plrm1::kMaxFrameFields> values{};
    if (layout->param != CommandParam::None) {
        if (param == nullptr) {
            return EncodeOutcome::OutOfRange;
        }
        std::memcpy(values.data(), param, layout->valueCount() * sizeof(int32_t));
    }
    if (layout->param == CommandParam::Value && !layout->accepted.accepts(values[0])) {
        return EncodeOutcome::OutOfRange;
    }

    frame.fill(0);
    frame[0] = plrm1::kFrameStartMark;
    frame[1] = static_cast<uint8_t>(layout->letter);
    size_t at = 2;
    for (const FrameField& field : layout->fieldList()) {
        at = putField(frame, at, field, values[field.valueIndex]);
    }
    frame[at] = plrm1::kFrameEndMark;
    return EncodeOutcome::Encoded;
}

} // namespace usbpellor
