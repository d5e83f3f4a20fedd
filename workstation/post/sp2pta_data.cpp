/*
 * Encodes link text into a fixed, zero-filled byte field.
 */
#include "workstation/post/sp2pta_data.h"

#include "platform/core/cp1251.h"

#include <algorithm>
#include <optional>
#include <string>

namespace workstation {

bool encodePtaText(const QString& text, std::span<char> field, bool truncate) {
    std::fill(field.begin(), field.end(), '\0');
    if (field.empty()) {
        return false;
    }
    const std::optional<std::string> bytes = platform::utf8ToCp1251(text.toStdString());
    if (!bytes || (bytes->size() >= field.size() && !truncate)) {
        return false;
    }
    // At most size-1 bytes are copied. With truncate, a 40-byte name in a 32-byte field keeps 31
    // bytes and a final zero.
    std::copy_n(bytes->begin(), std::min(bytes->size(), field.size() - 1), field.begin());
    return true;
}

} // namespace workstation
