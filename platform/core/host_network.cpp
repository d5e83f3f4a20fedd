/*
 * Answers host name, interface addresses and name look-ups through a HostNetwork pointer that
 * defaults to a source backed by the C library, and converts addresses to and from dotted text.
 * The pointer is atomic, and an installed replacement is only borrowed, so its owner keeps it
 * alive while it is in force.
 */
#include "platform/core/host_network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>

namespace platform {

namespace {

bool inLoopbackNet(uint32_t networkOrder) {
    return (ntohl(networkOrder) >> 24) == 127;
}

class SystemHostNetwork : public HostNetwork {
public:
    std::optional<std::string> hostName() const override {
        std::array<char, HOST_NAME_MAX + 1> name{};
        // One byte less than the zeroed buffer is offered, so the text stays terminated even if
        // the name is cut short.
        if (gethostname(name.data(), name.size() - 1) != 0) {
            return std::nullopt;
        }
        return std::string(name.data());
    }

    std::vector<Ipv4Address> interfaceAddresses() const override {
        std::vector<Ipv4Address> found;
        ifaddrs* interfaces = nullptr;
        if (getifaddrs(&interfaces) != 0) {
            return found;
        }
        for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
            // Skips entries without an address, entries that are not IPv4, and interfaces that are
            // down. A failed getifaddrs gives an empty list.
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET ||
                (i->ifa_flags & IFF_UP) == 0) {
                continue;
            }
            const uint32_t address =
                reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
            found.push_back(
                {address, (i->ifa_flags & IFF_LOOPBACK) != 0 || inLoopbackNet(address)});
        }
        freeifaddrs(interfaces);
        return found;
    }

    std::optional<HostLookup> lookUp(const std::string& name) const override {
        addrinfo hints{};
        // Asking for SOCK_STREAM keeps the resolver from listing each address once per socket
        // type. An empty name never reaches the resolver.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_CANONNAME;
        addrinfo* answer = nullptr;
        if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 ||
            answer == nullptr) {
            return std::nullopt;
        }
        HostLookup lookup;
        // The canonical name comes back on the first entry only; without one, the name asked for
        // stands.
        lookup.officialName = answer->ai_canonname != nullptr ? answer->ai_canonname : name;
        for (const addrinfo* a = answer; a != nullptr; a = a->ai_next) {
            const uint32_t address =
                reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            // A resolved address counts as loopback only when it falls in 127/8.
            lookup.addresses.push_back({address, inLoopbackNet(address)});
        }
        freeaddrinfo(answer);
        return lookup;
    }
};

const SystemHostNetwork systemHostNetwork;
std::atomic<const HostNetwork*> currentHostNetwork{&systemHostNetwork};

} // namespace

const HostNetwork& hostNetwork() {
    return *currentHostNetwork.load();
}

// nullptr reinstalls the system source, so hostNetwork never dereferences a null pointer.
void setHostNetwork(const HostNetwork* replacement) {
    currentHostNetwork.store(replacement != nullptr ? replacement : &systemHostNetwork);
}

std::optional<std::string> hostName() {
    return hostNetwork().hostName();
}

std::vector<Ipv4Address> interfaceAddresses() {
    return hostNetwork().interfaceAddresses();
}

std::optional<HostLookup> lookUpHost(const std::string& name) {
    return hostNetwork().lookUp(name);
}

std::string dottedQuad(uint32_t networkOrder) {
    std::array<char, INET_ADDRSTRLEN> text{};
    const in_addr address{networkOrder};
    inet_ntop(AF_INET, &address, text.data(), text.size());
    return text.data();
}

std::optional<uint32_t> parseDottedQuad(const std::string& text) {
    in_addr address{};
    // inet_pton takes exactly four decimal octets, unlike inet_aton's shorthand forms.
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return std::nullopt;
    }
    return address.s_addr;
}

} // namespace platform
