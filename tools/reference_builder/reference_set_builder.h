#pragma once

#include "tools/reference_builder/reference_set.h"

#include <filesystem>

namespace reference_builder {

// Trains every class of the alphabet and the sideband reference on the band's
// transmissions from fixed seeds and gives the set's text. `scratch` is an empty folder
// the library may look into while it trains.
SetFiles buildReferenceSet(const std::filesystem::path& scratch);

} // namespace reference_builder
