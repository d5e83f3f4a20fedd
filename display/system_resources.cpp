#include "display/system_resources.h"

#include "platform/ui/resource_folders.h"

namespace display {

void installResources() {
    // The files are compiled into this library, so they are there once it is loaded.
    ui::addResourceFolder(QStringLiteral(":/display"));
}

} // namespace display
