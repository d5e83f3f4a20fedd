#include "workstation/post/get_local_ip.h"

#include "platform/core/host_network.h"

#include <algorithm>
#include <vector>

namespace workstation {

namespace {

uint32_t firstReachable(const std::vector<platform::Ipv4Address>& addresses) {
    const auto found = std::find_if(addresses.begin(), addresses.end(),
                                    [](const platform::Ipv4Address& a) { return !a.loopback; });
    return found != addresses.end() ? found->networkOrder : 0;
}

} // namespace

uint32_t GetLocalIP(QString& name) {
    const std::optional<std::string> host = platform::hostName();
    if (!host) {
        return 0;
    }
    const std::optional<platform::HostLookup> lookup = platform::lookUpHost(*host);
    name = lookup ? QString::fromStdString(lookup->officialName) : QString();
    // Debian's resolver answers the host name with 127.0.1.1, which no other post can
    // reach: an interface's own address comes first.
    if (const uint32_t address = firstReachable(platform::interfaceAddresses()); address != 0) {
        return address;
    }
    return lookup ? firstReachable(lookup->addresses) : 0;
}

} // namespace workstation
