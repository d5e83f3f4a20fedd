/*
 * Builds the path by plain string concatenation of the folder and a name that carries its own
 * leading separator; if the current directory cannot be read, current_path answers an empty path
 * and the name stands alone.
 */
#include "recognition/library_files.h"

#include "platform/core/paths.h"

#include <string>
#include <system_error>

namespace recognition {

std::filesystem::path libraryFile(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path base = folder;
    if (base.empty()) {
        std::error_code error;
        base = std::filesystem::current_path(error);
    }
    return platform::nativePath(base.string() + std::string(name));
}

} // namespace recognition
