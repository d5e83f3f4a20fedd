#pragma once

#include "tools/reference_builder/reference_set.h"

#include <filesystem>

namespace reference_builder {

// Trains every class of the alphabet and the sideband reference on the band's
// transmissions and the outside-made training part, from fixed seeds and texts, and
// gives the set's text. `scratch` is an empty folder the library may look into while it
// trains; the outside programs run in a folder under it.
SetFiles buildReferenceSet(const std::filesystem::path& scratch);

} // namespace reference_builder
