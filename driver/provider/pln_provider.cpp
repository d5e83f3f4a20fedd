#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "common/driver_control_codes.h"
#include "driver/provider/pln_device_file.h"
#include "driver/provider/receiver_connection.h"
#include "driver/socket_folder.h"
#include "platform/core/device_provider.h"
#include "platform/core/errors.h"

// The receivers' driver: loaded as a plugin, it serves "\\.\PlnDev0" to "\\.\PlnDev8"
// through the receivers' sockets (driver/PROTOCOL.md).
namespace plndev {

namespace {

// A receiver that accepts but never says Hello counts as absent after this long.
constexpr std::chrono::milliseconds kHelloTimeout{2000};
constexpr std::chrono::milliseconds kDefaultNotRespondingAfter{2000};

// The receiver index of a device name, or -1 when the name is not one of ours.
int deviceIndex(const std::string& name) {
    const std::string_view prefix(kDeviceNamePrefix);
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 1) {
        return -1;
    }
    const int index = name.back() - '0';
    return index >= 0 && index < kDeviceCount ? index : -1;
}

std::chrono::milliseconds notRespondingAfter() {
    const char* text = std::getenv("PLNDEV_HANG_MS");
    unsigned value = 0;
    if (!text || std::from_chars(text, text + std::strlen(text), value).ec != std::errc() ||
        value == 0) {
        return kDefaultNotRespondingAfter;
    }
    return std::chrono::milliseconds(value);
}

class PlnProvider : public platform::DeviceProvider {
public:
    std::shared_ptr<platform::DeviceFile> open(const std::string& name, uint32_t& error) override {
        error = platform::kErrorFileNotFound;
        const int index = deviceIndex(name);
        if (index < 0) {
            return nullptr;
        }
        const std::filesystem::path folder = receiverSocketFolder();
        try {
            secureReceiverSocketFolder(folder);
            refusals_.accepted();
        } catch (const std::filesystem::filesystem_error& refused) {
            if (refusals_.firstOf(refused.what())) {
                std::fprintf(stderr, "PlnDev%d: %s\n", index, refused.what());
            }
            return nullptr;
        }
        auto connection =
            ReceiverConnection::open(receiverSocketPath(folder, index), kHelloTimeout, ::geteuid());
        if (!connection) {
            return nullptr;
        }
        try {
            return std::make_shared<PlnDeviceFile>(index, std::move(*connection),
                                                   notRespondingAfter());
        } catch (const std::system_error&) {
            error = platform::kErrorNotEnoughMemory;
            return nullptr;
        }
    }

private:
    FolderRefusals refusals_;
};

// Registered when the plugin is loaded, as an installed driver announces its devices.
[[maybe_unused]] const bool registered = [] {
    platform::registerDeviceProvider(kDeviceNamePrefix, std::make_shared<PlnProvider>());
    return true;
}();

} // namespace

} // namespace plndev
