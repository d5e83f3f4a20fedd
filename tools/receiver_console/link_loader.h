#pragma once

#include <cstdint>
#include <string>

#include "common/receiver_codes.h"
#include "platform/core/library.h"

// The handle on the receiver link library as the workstation loads it: by its
// Windows name through the core's loader, its one export looked up by name. The
// library's own state is usbpellor::LinkLibrary, on the far side of that export.
namespace console {

class LinkLoader {
public:
    LinkLoader() = default;
    ~LinkLoader() { unload(); }
    LinkLoader(const LinkLoader&) = delete;
    LinkLoader& operator=(const LinkLoader&) = delete;

    // False with the loader's words when the library or its export is missing.
    bool load(std::string& error);
    bool loaded() const { return control_ != nullptr; }
    int32_t control(int32_t receiver, int32_t command, void* param) const;
    // The library's records are gone after this; handle every notification first.
    void unload();

private:
    platform::ModuleHandle module_;
    TKM1Control control_ = nullptr;
};

} // namespace console
