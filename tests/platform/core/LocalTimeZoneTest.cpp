// Pinning the local zone at start-up: local times convert as before, TZ names the zone file
// only when nothing was set, and a TZ the user set is left alone.
#include "platform/core/LocalTimeZone.h"

#include <QDateTime>
#include <QFileInfo>
#include <ctime>
#include <gtest/gtest.h>

namespace {

class TimeZoneSetting {
public:
    TimeZoneSetting() : wasSet_(qEnvironmentVariableIsSet("TZ")), value_(qgetenv("TZ")) {}
    ~TimeZoneSetting() {
        if (wasSet_)
            qputenv("TZ", value_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool wasSet_;
    QByteArray value_;
};

qint64 secondsOf(QDate date) {
    return QDateTime(date, QTime(12, 30)).toSecsSinceEpoch();
}

TEST(LocalTimeZone, PinningKeepsEveryLocalTimeAndLeavesASetZoneAlone) {
    const TimeZoneSetting restore;
    qunsetenv("TZ");
    tzset();
    const QDate winter(2024, 1, 15);
    const QDate summer(2024, 7, 15);
    const qint64 winterBefore = secondsOf(winter);
    const qint64 summerBefore = secondsOf(summer);

    pavilo::PinLocalTimeZone();
    if (QFileInfo::exists(QStringLiteral("/etc/localtime")))
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    else
        EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
    EXPECT_EQ(secondsOf(winter), winterBefore);
    EXPECT_EQ(secondsOf(summer), summerBefore);

    qputenv("TZ", "UTC");
    pavilo::PinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("UTC"));
}

} // namespace
