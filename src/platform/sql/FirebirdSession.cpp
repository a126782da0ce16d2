#include "platform/sql/FirebirdSession.h"

#include "platform/sql/SqlErrorText.h"
#include "platform/sql/SqlTypes.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <ibase.h>

namespace pavilo::sql {

bool isLocalFirebirdPath(const QString& path) {
    // The client takes what stands before the first colon as the server ("host",
    // "host/port", "[ipv6]", "inet"); without one the database is a file of this machine.
    return path.indexOf(QLatin1Char(':')) <= 0;
}

std::optional<qint64> firebirdAttachmentId(const QSqlDatabase& database) {
    const QSqlDriver* driver = database.driver();
    if (!driver)
        return std::nullopt;
    // The driver gives the client library's handle of the session (a plain number type).
    const QVariant handle = driver->handle();
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<isc_db_handle>())
        return std::nullopt;
    isc_db_handle session = *static_cast<const isc_db_handle*>(handle.constData());
    if (!session)
        return std::nullopt;
    ISC_STATUS_ARRAY status{};
    const std::array<ISC_SCHAR, 2> items{isc_info_attachment_id, isc_info_end};
    std::array<ISC_SCHAR, 32> answer{};
    if (isc_database_info(status, &session, static_cast<short>(items.size()), items.data(),
                          static_cast<short>(answer.size()), answer.data()) != 0 ||
        answer[0] != isc_info_attachment_id)
        return std::nullopt;
    const short length = static_cast<short>(
        isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(answer.data() + 1), 2));
    if (length <= 0 || length > 8 || 3 + length > static_cast<int>(answer.size()))
        return std::nullopt;
    return isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(answer.data() + 3), length);
}

void endFirebirdAttachment(const QSqlDatabase& through, qint64 attachmentId) {
    QSqlQuery end(through);
    if (!end.prepare(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?")))
        throw SqlError(errorText(end.lastError()));
    end.addBindValue(attachmentId);
    if (!end.exec())
        throw SqlError(errorText(end.lastError()));
}

} // namespace pavilo::sql
