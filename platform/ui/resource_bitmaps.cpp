/*
 * Looks up bitmaps by an upper-cased key. A test override in a process-wide map is checked first;
 * otherwise each registered folder is tried in order for pictures/KEY.png. ResourceBitmapOverride
 * stores its image under the key and, when destroyed, puts back the image it displaced or erases
 * the key. Overrides of one name therefore restore correctly only when destroyed in reverse order
 * of creation.
 */
#include "platform/ui/resource_bitmaps.h"

#include "platform/ui/resource_folders.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <map>

namespace ui {

namespace {

// Upper-casing byte by byte makes "logo" and "Logo" share the key "LOGO".
std::string resourceKey(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

// Used from the GUI thread only, like every bitmap of the class library.
std::map<std::string, QImage>& overrides() {
    static std::map<std::string, QImage> images;
    return images;
}

} // namespace

ResourceNotFound::ResourceNotFound(std::string name)
    : std::runtime_error("Resource \"" + name + "\" not found"), name_(std::move(name)) {}

QImage resourceBitmap(std::string_view name) {
    const std::string key = resourceKey(name);
    if (const auto found = overrides().find(key); found != overrides().end()) {
        // A null override stands for a bitmap the program lacks, so the lookup throws instead of
        // going on to the folders.
        if (found->second.isNull()) {
            throw ResourceNotFound(std::string(name));
        }
        return found->second;
    }
    // One PNG file each, in the pictures/ of a registered resource folder.
    const QString file = QStringLiteral("/pictures/%1.png").arg(QString::fromStdString(key));
    for (const QString& folder : resourceFolders()) {
        if (const QImage image(folder + file); !image.isNull()) {
            return image;
        }
    }
    // Reached when the name has no override and no folder yields a non-null image, including when
    // no folder is registered.
    throw ResourceNotFound(std::string(name));
}

QImage compatibleResourceBitmap(std::string_view name) {
    return resourceBitmap(name).convertToFormat(QImage::Format_RGB32);
}

ResourceBitmapOverride::ResourceBitmapOverride(std::string_view name, QImage image)
    : name_(resourceKey(name)) {
    auto& images = overrides();
    if (const auto found = images.find(name_); found != images.end()) {
        replaced_ = std::move(found->second);
    }
    images[name_] = std::move(image);
}

ResourceBitmapOverride::~ResourceBitmapOverride() {
    if (replaced_) {
        overrides()[name_] = std::move(*replaced_);
    } else {
        overrides().erase(name_);
    }
}

} // namespace ui
