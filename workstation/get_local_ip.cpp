/*
 * Finds the host's IPv4 address, first among those its own name resolves to, skipping the 127
 * block, then, if none is left, among its interfaces' addresses. The name lookup also supplies the
 * canonical host name handed back.
 */
#include "workstation/get_local_ip.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>

namespace workstation {

namespace {

// Debian maps the host name to 127.0.1.1, which no other post can reach.
bool loopback(const in_addr& address) {
    // ntohl puts the first octet in the top byte, so any 127.x.x.x address matches.
    return (ntohl(address.s_addr) >> 24) == 127;
}

// The first address of a running interface that others can reach.
uint32_t firstInterfaceAddress() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return 0;
    }
    uint32_t found = 0;
    for (const ifaddrs* i = interfaces; i != nullptr && found == 0; i = i->ifa_next) {
        if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET) {
            const in_addr address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
            if (!loopback(address)) {
                found = address.s_addr;
            }
        }
    }
    // Freed whether or not an address was found.
    freeifaddrs(interfaces);
    return found;
}

} // namespace

uint32_t GetLocalIP(QString& name) {
    std::array<char, 128> host{};
    // Passing one byte less keeps the buffer's last zero, so a truncated name stays terminated.
    if (gethostname(host.data(), host.size() - 1) != 0) {
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    // A failed lookup returns 0 without trying the interfaces.
    if (getaddrinfo(host.data(), nullptr, &hints, &found) != 0 || found == nullptr) {
        name.clear();
        return 0;
    }
    name =
        QString::fromLocal8Bit(found->ai_canonname != nullptr ? found->ai_canonname : host.data());
    uint32_t address = 0;
    for (const addrinfo* a = found; a != nullptr && address == 0; a = a->ai_next) {
        // With the AF_INET hint each result carries a sockaddr_in.
        const in_addr candidate = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        if (!loopback(candidate)) {
            address = candidate.s_addr;
        }
    }
    freeaddrinfo(found);
    // The interface scan can still return 0.
    return address != 0 ? address : firstInterfaceAddress();
}

} // namespace workstation
