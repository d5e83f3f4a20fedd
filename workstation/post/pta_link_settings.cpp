/*
 * Turns the common section's address and port keys into a PtaServer, logging through the given
 * callback each reason the link will stay down.
 */
#include "workstation/post/pta_link_settings.h"

#include "platform/core/host_network.h"
#include "platform/core/text.h"
#include "workstation/post/post_settings.h"
#include "workstation/post/vlt_t_client_pta.h"

namespace workstation {

std::optional<PtaServer> readPtaServer(const platform::IniFile& ini,
                                       const std::function<void(const QString&)>& log) {
    // Blank or whitespace-only text counts as no address and is not logged.
    const std::string text(
        platform::trimBlanks(ini.readString(kCommonSection, kPtaAddressKey, "")));
    if (text.empty()) {
        return std::nullopt;
    }
    const std::optional<uint32_t> address = platform::parseDottedQuad(text);
    // 255.255.255.255 is the client's "no server", and no post listens there.
    if (!address || *address == static_cast<uint32_t>(TClientPTA::kNoAdress)) {
        log(QStringLiteral("PTA server \"%1\" is no IPv4 address: the link stays down")
                .arg(QString::fromStdString(text)));
        return std::nullopt;
    }
    const int32_t port = ini.readInteger(kCommonSection, kPtaPortKey, TClientPTA::kDefaultPort);
    // Checked here so that a negative or oversized integer never reaches the client's port.
    if (port < 1 || port > 65535) {
        log(QStringLiteral("PTA server port %1 is out of range: the link stays down").arg(port));
        return std::nullopt;
    }
    // The cast keeps the address's bits unchanged.
    return PtaServer{static_cast<int32_t>(*address), port};
}

} // namespace workstation
