#pragma once

#include "workstation/windows/ompk_decods.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <memory>

// The gallery's other windows of a channel, as the channel leaves them: the decoder window
// with decoded text, and the settings panel.
namespace gallery {

std::unique_ptr<workstation::TDecodForm> makeDecoderWindow();
std::unique_ptr<workstation::TSetForm> makeSettingsWindow();

} // namespace gallery
