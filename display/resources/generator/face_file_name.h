#pragma once

#include <cctype>
#include <string>

namespace display::generator {

// "Digital Char 12x6" is kept in digital_char_12x6.bdf.
inline std::string faceFileName(const std::string& family) {
    std::string name;
    for (const char character : family) {
        name += character == ' '
                    ? '_'
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return name + ".bdf";
}

} // namespace display::generator
