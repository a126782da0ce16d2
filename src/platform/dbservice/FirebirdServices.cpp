/*
 * Runs Firebird's backup and restore through the client library's service manager. runService
 * attaches a ServiceManager, fills one action block through ParameterBlock, starts the service,
 * then reads its verbose output line by line until the service signals the end. The manager
 * detaches when it leaves scope, also when an exception escapes. Each failing status vector
 * becomes an EServiceError with the engine's own text.
 */
#include "platform/dbservice/FirebirdServices.h"

#include <QByteArray>
#include <ibase.h>

namespace pavilo::dbservice {

namespace {

// Each fb_interpret call takes one message from the vector, moves cursor past it and returns the
// message's length, so the loop collects every message and stops at 0; a fixed text is used when
// none could be read.
QString statusText(const ISC_STATUS* status) {
    QString text;
    const ISC_STATUS* cursor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text.isEmpty() ? QStringLiteral("The database service failed.") : text;
}

// An error vector starts with 1 followed by a nonzero code; a vector left all zero, as each caller
// here starts it, counts as success.
bool failed(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

// A service parameter buffer.
class ParameterBlock {
public:
    void byte(char value) { bytes_.append(value); }
    // A text with a one-byte length (attach) or a two-byte length (actions).
    void shortText(char tag, const QString& value) {
        // The text is cut to 255 UTF-8 bytes so that its length fits the single length byte.
        const QByteArray text = value.toUtf8().left(255);
        byte(tag);
        byte(static_cast<char>(text.size()));
        bytes_.append(text);
    }
    void text(char tag, const QString& value) {
        const QByteArray text = value.toUtf8();
        byte(tag);
        // The length goes low byte first: a 300-byte text writes 0x2C, then 0x01, then its bytes.
        byte(static_cast<char>(text.size() & 0xff));
        byte(static_cast<char>((text.size() >> 8) & 0xff));
        bytes_.append(text);
    }
    // The tag is followed by four bytes, lowest first: 0x1000 is written as 00 10 00 00.
    void number(char tag, unsigned value) {
        byte(tag);
        for (int shift = 0; shift < 32; shift += 8)
            byte(static_cast<char>((value >> shift) & 0xff));
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// One attached service manager, detached when it goes.
class ServiceManager {
public:
    explicit ServiceManager(const ServiceLogin& login) {
        const QString name = login.host.isEmpty() ? QStringLiteral("service_mgr")
                                                  : login.host + QStringLiteral(":service_mgr");
        ParameterBlock attach;
        // The attach block opens with the version tags, then the user name and password, each with
        // a one-byte length.
        attach.byte(isc_spb_version);
        attach.byte(isc_spb_current_version);
        attach.shortText(isc_spb_user_name, login.userName);
        attach.shortText(isc_spb_password, login.password);
        const QByteArray serviceName = name.toUtf8();
        ISC_STATUS_ARRAY status{};
        isc_service_attach(status, static_cast<unsigned short>(serviceName.size()),
                           serviceName.constData(), &handle_,
                           static_cast<unsigned short>(attach.bytes().size()),
                           attach.bytes().constData());
        if (failed(status))
            throw EServiceError(statusText(status));
    }
    // The handle is detached only when set; if the constructor threw, no object exists and this
    // never runs.
    ~ServiceManager() {
        ISC_STATUS_ARRAY status{};
        if (handle_)
            isc_service_detach(status, &handle_);
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    void start(const ParameterBlock& action) {
        ISC_STATUS_ARRAY status{};
        isc_service_start(status, &handle_, nullptr,
                          static_cast<unsigned short>(action.bytes().size()),
                          action.bytes().constData());
        if (failed(status))
            throw EServiceError(statusText(status));
    }

    // Reads the output line by line until the service reports its end; a failure of the
    // service comes back with the last query.
    void readOutput(const OutputLine& onLine) {
        const char request[] = {isc_info_svc_line};
        char buffer[16384];
        for (;;) {
            ISC_STATUS_ARRAY status{};
            isc_service_query(status, &handle_, nullptr, 0, nullptr, sizeof request, request,
                              sizeof buffer, buffer);
            if (failed(status))
                throw EServiceError(statusText(status));
            // A reply that does not start with the line item, or that holds a line of length zero,
            // marks the end of the output.
            if (buffer[0] != isc_info_svc_line)
                return;
            // The length is two bytes, low first, right after the tag: a reply of
            // isc_info_svc_line, 5, 0 and five characters gives a five-character line.
            const auto length =
                static_cast<unsigned short>(isc_vax_integer(buffer + 1, 2) & 0xffff);
            if (length == 0)
                return;
            // The text starts at offset 3, so a length larger than the rest of the buffer is
            // refused rather than read.
            if (length > sizeof buffer - 3)
                throw EServiceError(QStringLiteral("The database service sent a damaged line."));
            if (onLine)
                onLine(QString::fromUtf8(buffer + 3, length));
        }
    }

private:
    isc_svc_handle handle_ = 0;
};

} // namespace

namespace {

void runService(char action, const ServiceLogin& login, const QString& database,
                const QString& backupFile, unsigned options, const OutputLine& onLine) {
    // Attaching first means a login failure throws before anything is started. The action byte
    // leads the block, followed by the database, the backup file, the verbose flag that makes the
    // service send the lines read below, and the option bits.
    ServiceManager manager(login);
    ParameterBlock parameters;
    parameters.byte(action);
    parameters.text(isc_spb_dbname, database);
    parameters.text(isc_spb_bkp_file, backupFile);
    parameters.byte(isc_spb_verbose);
    parameters.number(isc_spb_options, options);
    manager.start(parameters);
    manager.readOutput(onLine);
}

} // namespace

void backupDatabase(const ServiceLogin& login, const QString& database, const QString& backupFile,
                    unsigned options, const OutputLine& onLine) {
    runService(isc_action_svc_backup, login, database, backupFile, options, onLine);
}

void restoreDatabase(const ServiceLogin& login, const QString& backupFile, const QString& database,
                     unsigned options, const OutputLine& onLine) {
    // The arguments go to runService in its own order, database before backupFile, although
    // restoreDatabase lists the backup file first.
    runService(isc_action_svc_restore, login, database, backupFile, options, onLine);
}

} // namespace pavilo::dbservice
