#pragma once

// The system's own pictures (the meter's, the knob's and the lamps', the analyzer's scale
// strips, pointers and button faces, the main bar's flags) and raster faces ("NilFont" and the
// "Digital Char" faces of the readouts), embedded in this library under ":/display" (see
// resources/README.md).
namespace display {

// Registers them with the class library, which then finds the pictures by name and
// installs the faces for as long as a ui::SystemFonts (the application object's)
// lives. Every program and test that draws with them calls it once, best before the
// application object is made; a second call changes nothing.
void installResources();

} // namespace display
