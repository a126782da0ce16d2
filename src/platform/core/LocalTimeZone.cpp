/*
 * Points TZ at /etc/localtime once at start-up, unless TZ is already set or that file is absent.
 */
#include "platform/core/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace pavilo {

void PinLocalTimeZone() {
    static const char* const zoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(zoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + zoneFile);
    tzset();
}

} // namespace pavilo
