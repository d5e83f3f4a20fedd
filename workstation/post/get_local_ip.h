#pragma once

#include <QString>

#include <cstdint>

// The post's own address and host name, by which the link to the analysis post
// names it and the main bar numbers it.
namespace workstation {

// The host's first IPv4 address that is not a loopback one, as four bytes in network
// order (the first octet lowest in memory): that of an interface that is up, else one
// the resolver gives for the host name; 0 when there is none. The name becomes the
// resolver's official name for the host, empty when the resolver knows none, and
// stays as it was when the host has no name at all (and the answer is then 0).
uint32_t GetLocalIP(QString& name);

} // namespace workstation
