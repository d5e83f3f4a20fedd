/*
 * Turns each notification into the text that follows its event name. Plain values get their unit.
 * Records handed over by address are read once, through the field tables. Code page 1251 text
 * becomes quoted UTF-8. Unknown events show only their number.
 */
#include "tools/receiver_console/notification_text.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "common/receiver_ranges.h"
#include "platform/core/cp1251.h"

namespace console {

namespace {

// The letter of the reply that an EV_ERROR names by its event.
char replyLetter(int32_t event) {
    switch (event) {
    case EV_FREQUENCY:
        return 'F';
    case EV_AGC_LEVEL:
        return 'L';
    case EV_STATE:
        return 'S';
    case EV_DATA:
        return 'C';
    case EV_DISTORTION:
        return 'T';
    case EV_DECOD:
        return 'D';
    case EV_STOP_SCAN:
        return 'A';
    default:
        return '?';
    }
}

template <typename Record, size_t N>
std::string fieldName(const std::array<plrm1::FieldRange<Record>, N>& fields, int32_t field) {
    // An index below zero or past the end of the table shows as "field <n>" instead of reading
    // outside the array.
    if (field < 0 || static_cast<size_t>(field) >= N) {
        return "field " + std::to_string(field);
    }
    return std::string(fields[static_cast<size_t>(field)].name);
}

template <typename Record, size_t N>
std::string describeFields(const Record& record,
                           const std::array<plrm1::FieldRange<Record>, N>& fields) {
    std::string text;
    // Writes the fields in table order as name=value, separated by spaces, each read through its
    // member pointer, as in "Frequency=14250000 SquelchTime=...".
    for (const auto& field : fields) {
        text += (text.empty() ? "" : " ") + std::string(field.name) + "=" +
                std::to_string(record.*field.member);
    }
    return text;
}

} // namespace

std::string quotedCp1251(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : platform::cp1251ToUtf8(bytes)) {
        // Bytes below 0x20 are control characters in UTF-8 as well, never part of a
        // longer sequence.
        if (static_cast<unsigned char>(c) < 0x20) {
            // Four characters and the terminator, which is exactly what \x1F needs.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string describeError(intptr_t lParam) {
    const plrm1::RpuErrorLParam error = plrm1::unpackErrorLParam(lParam);
    std::string text = std::string(1, replyLetter(error.event)) + " reply";
    // Only EV_STATE and EV_STOP_SCAN errors name a field; any other event gives just its letter,
    // so an EV_AGC_LEVEL error reads "L reply out of range (<lParam>)".
    if (error.event == EV_STATE) {
        text += ", " + fieldName(plrm1::kStateFields, error.field);
    } else if (error.event == EV_STOP_SCAN) {
        text += ", " + fieldName(plrm1::kStopScanFields, error.field);
    }
    return text + " out of range (" + std::to_string(lParam) + ")";
}

std::string describeState(const TPlrM1State& state) {
    return describeFields(state, plrm1::kStateFields);
}

std::string describeStopScan(const TPlrM1StopScan& stop) {
    return describeFields(stop, plrm1::kStopScanFields);
}

std::string describeDecod(const TDecodData& decod) {
    const std::string count = std::to_string(decod.Count) + " ";
    // A negative count, or one larger than Data, is reported instead of being read.
    if (decod.Count < 0 || decod.Count > static_cast<int32_t>(sizeof decod.Data)) {
        return count + "(count out of range)";
    }
    const std::string_view sent(decod.Data, static_cast<size_t>(decod.Count));
    // Text stops at the first NUL within the counted bytes, so Count 5 over "ab\0cd" shows as 5
    // "ab".
    return count + quotedCp1251(sent.substr(0, sent.find('\0')));
}

std::string describeSelfTest(const char* text) {
    // strnlen looks at no more than kSelfTestTextMax + 1 bytes, so text without a NUL is cut
    // there.
    return quotedCp1251(std::string_view(text, strnlen(text, plrm1::kSelfTestTextMax + 1)));
}

std::string describeNotification(int32_t event, intptr_t lParam) {
    switch (event) {
    case EV_ERROR:
        return describeError(lParam);
    case EV_CONNECT:
        // Any value other than 1 counts as a disconnect, so 0 gives "0 disconnected".
        return lParam == 1 ? "1 connected" : std::to_string(lParam) + " disconnected";
    case EV_RPU_TYPE:
        return lParam == 1 ? "1 (identity 804)" : std::to_string(lParam) + " (older receiver)";
    case EV_FREQUENCY:
        return std::to_string(lParam) + " Hz";
    case EV_AGC_LEVEL:
        return std::to_string(lParam) + " dB";
    case EV_STATE:
        // Here lParam is the record's address, and the record is read only within this call.
        return describeState(*reinterpret_cast<const TPlrM1State*>(lParam));
    case EV_DECOD:
        return describeDecod(*reinterpret_cast<const TDecodData*>(lParam));
    case EV_SELF_TEST:
        return describeSelfTest(reinterpret_cast<const char*>(lParam));
    case EV_STOP_SCAN:
        return describeStopScan(*reinterpret_cast<const TPlrM1StopScan*>(lParam));
    default:
        return std::to_string(lParam);
    }
}

} // namespace console
