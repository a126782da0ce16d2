#include "platform/sql/FirebirdClient.h"

#include <QStringList>
#include <array>

namespace pavilo::sql {

QString firebirdStatusText(const ISC_STATUS* status) {
    QStringList lines;
    std::array<char, 1024> buffer{};
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), &cursor) > 0)
        lines.append(QString::fromLocal8Bit(buffer.data()));
    return lines.isEmpty() ? QStringLiteral("Unknown Firebird error")
                           : lines.join(QLatin1Char('\n'));
}

bool isLocalFirebirdPath(const QString& path) {
    // The client takes what stands before the first colon as the server ("host",
    // "host/port", "[ipv6]", "inet"); without one the database is a file of this machine.
    return path.indexOf(QLatin1Char(':')) <= 0;
}

} // namespace pavilo::sql
