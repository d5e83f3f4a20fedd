/*
 * Keeps the process-wide settings in an atomic shared_ptr. Each reader gets a snapshot that stays
 * valid after a replacement, and the setter stores a fresh copy of the struct.
 */
#include "platform/ui/format_settings.h"

#include <atomic>

namespace ui {

namespace {

std::atomic<std::shared_ptr<const FormatSettings>>& current() {
    static std::atomic<std::shared_ptr<const FormatSettings>> settings{
        std::make_shared<const FormatSettings>()};
    return settings;
}

} // namespace

std::shared_ptr<const FormatSettings> formatSettings() {
    return current().load();
}

void setFormatSettings(const FormatSettings& settings) {
    current().store(std::make_shared<const FormatSettings>(settings));
}

} // namespace ui
