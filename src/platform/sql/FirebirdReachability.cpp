#include "platform/sql/FirebirdReachability.h"

#include "platform/sql/FirebirdWatchdog.h"

#include <QElapsedTimer>
#include <algorithm>
#include <ibase.h>
#include <vector>

namespace pavilo::sql {

namespace {

void addText(std::vector<char>& dpb, char item, const QByteArray& value) {
    dpb.push_back(item);
    dpb.push_back(static_cast<char>(std::min<qsizetype>(value.size(), 255)));
    dpb.insert(dpb.end(), value.begin(), value.begin() + std::min<qsizetype>(value.size(), 255));
}

void addNumber(std::vector<char>& dpb, char item, int value) {
    dpb.push_back(item);
    dpb.push_back(4);
    for (int i = 0; i < 4; ++i) // the client's byte order: lowest first
        dpb.push_back(static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF));
}

// The password is wiped from the parameter block once it has been used.
struct ParameterBlock {
    std::vector<char> bytes{isc_dpb_version1};
    ~ParameterBlock() { std::fill(bytes.begin(), bytes.end(), '\0'); }
};

} // namespace

bool firebirdServerAnswers(const QString& database, const QString& userName,
                           const QString& password, int timeoutSeconds) {
    if (timeoutSeconds <= 0)
        return true;
    ParameterBlock dpb;
    addText(dpb.bytes, isc_dpb_user_name, userName.toUtf8());
    QByteArray secret = password.toUtf8();
    addText(dpb.bytes, isc_dpb_password, secret);
    secret.fill('\0');
    addNumber(dpb.bytes, isc_dpb_connect_timeout, timeoutSeconds);

    const QByteArray name = database.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    isc_db_handle attachment = 0;
    QElapsedTimer clock;
    clock.start();
    const ISC_STATUS failed =
        isc_attach_database(status, 0, name.constData(), &attachment,
                            static_cast<short>(dpb.bytes.size()), dpb.bytes.data());
    if (failed) {
        // The client gives up on a silent server with a rejection or a network error; only
        // the time tells it from a server that answered with a refusal.
        return clock.elapsed() < qint64(timeoutSeconds) * 1000 - 250;
    }
    // A server that stops answering now does not hold the detach either.
    FirebirdWatchdog watchdog;
    watchdog.arm(attachment, std::chrono::seconds(timeoutSeconds));
    ISC_STATUS_ARRAY detachStatus{};
    isc_detach_database(detachStatus, &attachment);
    return !watchdog.disarm();
}

} // namespace pavilo::sql
