#pragma once

#include "platform/core/ini_file.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Which analysis post the link goes to: our own keys in the post's common settings, since
// the system names no server. Without an address the post never opens the link.
namespace workstation {

inline constexpr const char* kPtaAddressKey = "Адрес поста анализа";
inline constexpr const char* kPtaPortKey = "Порт поста анализа";

struct PtaServer {
    int32_t adress = 0; // IPv4 address in network order
    int32_t port = 0;
};

// The server named in [Общие]: a dotted IPv4 address, and a port (2040 when absent).
// Nothing when no address is given; an address or port that cannot be used is logged
// and leaves the link without a server as well.
std::optional<PtaServer> readPtaServer(const platform::IniFile& ini,
                                       const std::function<void(const QString&)>& log);

} // namespace workstation
