#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which folder of the tree may include which: the one table of the layering rule. A file
// belongs to the longest layer folder its path starts with; a layer's `tests/` and
// `testing/` folders belong to it.
namespace layering {

// Whether the top folder of a quoted include names a folder of this tree: only those
// includes are arrows between layers.
bool isProjectPath(std::string_view included);

// Why `file` may not include `included` (both relative to the tree's root), or an empty
// string when the table allows the arrow. The reason reads "X may not include Y (...)".
std::string refusal(std::string_view file, std::string_view included);

// The first folders of the tree that hold layers ("platform" for "platform/core").
const std::vector<std::string_view>& topFolders();

} // namespace layering
