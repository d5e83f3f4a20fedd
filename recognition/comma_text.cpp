/*
 * Reads the parameter file's comma lists and strips one outer pair of quotes. splitCommaText walks
 * the text once with one cursor: it reads a quoted or a plain item, then skips blanks and at most
 * one comma.
 */
#include "recognition/comma_text.h"

namespace recognition {

namespace {

bool isBlank(char c) {
    // Space and the control characters count as blanks, but NUL does not, so a NUL stays inside a
    // plain item.
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string_view withoutOuterQuotes(std::string_view value) {
    // A single quote character alone is not stripped, since the size must be at least 2.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::vector<std::string> splitCommaText(std::string_view text) {
    std::vector<std::string> items;
    size_t p = 0;
    const auto skipBlanks = [&] {
        while (p < text.size() && isBlank(text[p])) {
            ++p;
        }
    };
    skipBlanks();
    while (p < text.size()) {
        std::string item;
        if (text[p] == '"') {
            ++p;
            while (p < text.size()) {
                if (text[p] == '"') {
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            // A comma straight after another gives an empty plain item, so "a,,b" becomes "a", ""
            // and "b".
            while (p < text.size() && !isBlank(text[p]) && text[p] != ',') {
                item += text[p++];
            }
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (p < text.size() && text[p] == ',') {
            // "1,2," becomes "1", "2" and "".
            if (p + 1 == text.size()) {
                items.emplace_back();
            }
            ++p;
            skipBlanks();
        }
    }
    return items;
}

} // namespace recognition
