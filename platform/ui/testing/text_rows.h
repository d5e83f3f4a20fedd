#pragma once

#include <initializer_list>
#include <string>

namespace ui::test {

// Lines of a picture as one text, each ended by a line feed.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace ui::test
