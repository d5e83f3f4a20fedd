#pragma once

// "Настройки.ini" beside the program holds the post's settings: the main bar and the
// coordinator share its common section, each channel has a section of its own.
namespace workstation {

inline constexpr const char* kPostSettingsFile = "Настройки.ini";
inline constexpr const char* kCommonSection = "Общие";

} // namespace workstation
