// The post's own address and name: from a network the test makes up, and from this
// machine's.
#include "workstation/post/get_local_ip.h"

#include "platform/core/host_network.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace workstation {
namespace {

using platform::Ipv4Address;

// The second field is true only for the two 127.x addresses; the expected results are compared
// against networkOrder.
constexpr Ipv4Address kLo{0x0100007F, true};               // 127.0.0.1
constexpr Ipv4Address kDebianHostsEntry{0x0101007F, true}; // 127.0.1.1
constexpr Ipv4Address kEth0{0x0500000A, false};            // 10.0.0.5
constexpr Ipv4Address kEth1{0x0700A8C0, false};            // 192.168.0.7
constexpr Ipv4Address kStale{0x0505A8C0, false};           // 192.168.5.5, on no interface

class MadeUpNetwork : public platform::HostNetwork {
public:
    // The fake registers itself on construction and unregisters on destruction, so each loop
    // iteration's network is active only for that one case.
    MadeUpNetwork() { platform::setHostNetwork(this); }
    ~MadeUpNetwork() override { platform::setHostNetwork(nullptr); }

    std::optional<std::string> hostName() const override { return name; }
    std::vector<Ipv4Address> interfaceAddresses() const override { return interfaces; }
    // Only the current host name resolves, and any other query answers nothing, so a case shows
    // whether GetLocalIP looks up the name it was given.
    std::optional<platform::HostLookup> lookUp(const std::string& asked) const override {
        return asked == name ? lookup : std::nullopt;
    }

    std::optional<std::string> name;
    std::vector<Ipv4Address> interfaces;
    std::optional<platform::HostLookup> lookup;
};

TEST(LocalAddress, AnInterfacesOwnAddressFirstThenTheResolversNeverALoopbackOne) {
    struct Case {
        const char* what;
        std::optional<std::string> name;
        std::vector<Ipv4Address> interfaces;
        std::optional<platform::HostLookup> lookup;
        uint32_t address;
        const char* expectedName;
    };
    const Case cases[] = {
        {"Debian's hosts file",
         "post7",
         {kLo, kEth0},
         {{"post7.local", {kDebianHostsEntry}}},
         kEth0.networkOrder,
         "post7.local"},
        {"first interface that is up",
         "post7",
         {kLo, kEth1, kEth0},
         {{"post7", {kStale}}},
         kEth1.networkOrder,
         "post7"},
        {"only loopback interfaces",
         "post7",
         {kLo},
         {{"post7", {kDebianHostsEntry, kStale}}},
         kStale.networkOrder,
         "post7"},
        {"the resolver knows no such host",
         "post7",
         {kLo, kEth0},
         std::nullopt,
         kEth0.networkOrder,
         ""},
        {"nothing reachable", "post7", {kLo}, {{"post7", {kDebianHostsEntry}}}, 0, "post7"},
        {"no host name", std::nullopt, {kEth0}, std::nullopt, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        MadeUpNetwork network;
        network.name = c.name;
        network.interfaces = c.interfaces;
        network.lookup = c.lookup;
        // The name starts as a sentinel so the no-host-name case can show that GetLocalIP leaves
        // it untouched.
        QString name = QStringLiteral("unchanged");
        EXPECT_EQ(GetLocalIP(name), c.address) << c.what;
        EXPECT_EQ(name, QString::fromUtf8(c.expectedName)) << c.what;
    }
}

TEST(LocalAddress, IsNeverALoopbackAddress) {
    QString name = QStringLiteral("unchanged");
    const uint32_t address = GetLocalIP(name);
    // The first octet lies lowest in memory, as on the wire.
    if (address != 0) {
        EXPECT_NE(address & 0xFF, 127u) << std::hex << address;
        EXPECT_NE(name, "unchanged");
    }
}

} // namespace
} // namespace workstation
