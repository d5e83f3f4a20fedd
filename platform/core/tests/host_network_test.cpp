// The host's name and addresses as this machine gives them, and the dotted text of an
// address both ways.
#include "platform/core/host_network.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

constexpr uint32_t kLoopback = 0x0100007F; // 127.0.0.1 in network order

TEST(HostNetwork, InterfacesThatAreUpWithTheLoopbackOnesMarked) {
    const std::vector<Ipv4Address> addresses = interfaceAddresses();
    // Every network namespace has its loopback interface up.
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), Ipv4Address{kLoopback, true}),
              addresses.end());
    for (const Ipv4Address& address : addresses) {
        if ((address.networkOrder & 0xFF) == 127) {
            EXPECT_TRUE(address.loopback) << dottedQuad(address.networkOrder);
        }
    }
}

TEST(HostNetwork, TheResolverAnswersKnownNamesAndNothingForNone) {
    const std::optional<std::string> name = hostName();
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    const std::optional<HostLookup> local = lookUpHost("localhost");
    ASSERT_TRUE(local.has_value());
    EXPECT_FALSE(local->officialName.empty());
    EXPECT_NE(
        std::find(local->addresses.begin(), local->addresses.end(), Ipv4Address{kLoopback, true}),
        local->addresses.end());
    EXPECT_FALSE(lookUpHost("").has_value());
}

TEST(HostNetwork, DottedTextOfAnAddressBothWays) {
    EXPECT_EQ(dottedQuad(0x0A01A8C0), "192.168.1.10");
    EXPECT_EQ(parseDottedQuad("192.168.1.10"), 0x0A01A8C0u);
    EXPECT_EQ(parseDottedQuad("255.255.255.255"), 0xFFFFFFFFu);
    for (const char* text :
         {"", "1.2.3", "1.2.3.256", "1.2.3.4.5", " 1.2.3.4", "0x7f.0.0.1", "localhost", "::1"}) {
        EXPECT_FALSE(parseDottedQuad(text).has_value()) << '"' << text << '"';
    }
}

} // namespace
} // namespace platform
