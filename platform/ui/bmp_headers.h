#pragma once

#include <cstdint>

// The sizes of a bitmap file's own header and of the usual picture header, shared by
// the reader and the writer.
namespace ui::bmp_headers {

inline constexpr int kFileHeaderSize = 14;
inline constexpr uint32_t kInfoHeaderSize = 40;

} // namespace ui::bmp_headers
