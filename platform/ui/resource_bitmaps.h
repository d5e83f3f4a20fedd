#pragma once

#include <QImage>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The program's bitmaps by resource name, as its controls load them: each is
// pictures/NAME.png in a registered resource folder (resource_folders.h).
namespace ui {

class ResourceNotFound : public std::runtime_error {
public:
    explicit ResourceNotFound(std::string name);
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The bitmap of that name, as it was authored, a copy the caller may change.
// Names match without case, as resource names do.
// Throws ResourceNotFound for a name the program has no bitmap for.
QImage resourceBitmap(std::string_view name);
// The same in the device contexts' one pixel format, so that a control that copies it
// on every paint copies it without converting.
QImage compatibleResourceBitmap(std::string_view name);

// While it lives, the name gives this image instead of the program's bitmap, so that
// tests can draw with pictures whose every pixel they know; a null image makes the
// name missing, as in a program built without that bitmap. Overrides of one name
// nest: the last made wins, and each restores what it replaced when it goes.
class ResourceBitmapOverride {
public:
    ResourceBitmapOverride(std::string_view name, QImage image);
    ~ResourceBitmapOverride();
    ResourceBitmapOverride(const ResourceBitmapOverride&) = delete;
    ResourceBitmapOverride& operator=(const ResourceBitmapOverride&) = delete;

private:
    std::string name_;
    std::optional<QImage> replaced_;
};

} // namespace ui
