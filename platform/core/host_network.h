#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The host's own name and IPv4 addresses, by which a post names itself to its peers.
// The answers come from a replaceable source, so that tests choose the network they run on.
namespace platform {

// An IPv4 address as four bytes in network order (the first octet lowest in memory).
struct Ipv4Address {
    uint32_t networkOrder = 0;
    // Reachable from this host only: a loopback interface or an address of 127/8.
    bool loopback = false;

    bool operator==(const Ipv4Address&) const = default;
};

// What a look-up of a host name answers: the official name and its IPv4 addresses in the
// resolver's order.
struct HostLookup {
    std::string officialName;
    std::vector<Ipv4Address> addresses;
};

class HostNetwork {
public:
    virtual ~HostNetwork() = default;
    // The host's name; nullopt when the system gives none.
    virtual std::optional<std::string> hostName() const = 0;
    // The IPv4 addresses of the interfaces that are up, in the system's order.
    virtual std::vector<Ipv4Address> interfaceAddresses() const = 0;
    // The resolver's answer for a name; nullopt when it knows none.
    virtual std::optional<HostLookup> lookUp(const std::string& name) const = 0;
};

// The source in force: the system's unless a test installed another.
const HostNetwork& hostNetwork();
// Installs a source for the whole process (nullptr restores the system's).
void setHostNetwork(const HostNetwork* replacement);

std::optional<std::string> hostName();
std::vector<Ipv4Address> interfaceAddresses();
std::optional<HostLookup> lookUpHost(const std::string& name);

// "a.b.c.d" of an address, and the address of such a text (nullopt for anything else).
std::string dottedQuad(uint32_t networkOrder);
std::optional<uint32_t> parseDottedQuad(const std::string& text);

} // namespace platform
