#pragma once

#include <QString>

#include <cstdint>

// The post's own address and host name, by which the link to the analysis post
// names it and the main bar numbers it.
namespace workstation {

// The host's first IPv4 address that is not a loopback one, as four bytes in network
// order (the first octet lowest in memory), and its official name; 0 when there is
// none. The name stays as it was when the host name cannot be had, and becomes empty
// when it cannot be looked up.
uint32_t GetLocalIP(QString& name);

} // namespace workstation
