/*
 * Walks the interfaces in the order Qt lists them, skips any that are down or loopback, and
 * returns the text of the first IPv4 entry that is not itself a loopback address.
 */
#include "platform/http/HostAddress.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace pavilo::http {

QString FirstIPv4Address() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
        }
    }
    return QString();
}

} // namespace pavilo::http
