#include "driver/band/cp1251_text.h"

#include <iconv.h>

namespace band {

std::optional<std::string> utf8ToCp1251(std::string_view utf8) {
    iconv_t converter = iconv_open("CP1251", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Every character takes at least one byte in UTF-8 and exactly one in code page 1251.
    std::string input(utf8);
    std::string output(utf8.size(), '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

} // namespace band
