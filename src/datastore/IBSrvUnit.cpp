/*
 * Answers whether Firebird is installed and running. It probes the local Firebird port over IPv4
 * and then IPv6, looks for server programs under a few candidate root folders, and tries to load
 * the client library. InterbaseInstalled combines these: a server that answers is enough;
 * otherwise both a root folder with a server program and a loadable client library must be found.
 */
#include "datastore/IBSrvUnit.h"

#include "trace/TraceCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QLibrary>
#include <QTcpSocket>

namespace IBSrvUnit {

namespace {

constexpr quint16 FirebirdPort = 3050;
constexpr int AnswerWaitMilliseconds = 1000;

// The server programs of a Firebird installation, below its root folder: the guardian and
// the server itself, as the distribution (sbin/) or Firebird's own installer (bin/) puts them.
const char* const ServerPrograms[] = {"sbin/fbguard", "sbin/firebird", "bin/fbguard",
                                      "bin/firebird"};

// The root must already end in "/" because the program names are appended directly; withSlash
// provides that.
bool holdsServerProgram(const QString& root) {
    for (const char* program : ServerPrograms) {
        if (QFileInfo(root + QString::fromLatin1(program)).isExecutable())
            return true;
    }
    return false;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool clientLibraryPresent() {
    // Asks for major version 2 of the library, loaded only to prove it can be and released at
    // once.
    QLibrary client(QStringLiteral("fbclient"), 2);
    if (client.load()) {
        client.unload();
        return true;
    }
    return false;
}

bool answersOn(const QHostAddress& address) {
    QTcpSocket socket;
    socket.connectToHost(address, FirebirdPort);
    // waitForConnected returns false on refusal or after the one-second limit, so a silent port
    // costs at most a second.
    const bool answered = socket.waitForConnected(AnswerWaitMilliseconds);
    socket.abort();
    return answered;
}

} // namespace

bool InterbaseRunning() {
    Trace::Enter(QStringLiteral("IBSrvUnit.InterbaseRunning"));
    // The IPv6 probe runs only when IPv4 gets no answer, so a stopped server can cost up to two
    // seconds.
    const bool running = answersOn(QHostAddress(QHostAddress::LocalHost)) ||
                         answersOn(QHostAddress(QHostAddress::LocalHostIPv6));
    Trace::Leave();
    return running;
}

QString InterbaseRootDirectory() {
    const QString configured = qEnvironmentVariable("FIREBIRD").trimmed();
    // An unset or blank FIREBIRD entry is skipped. The first existing candidate holding a server
    // program wins, so the configured folder comes before the defaults.
    for (const QString& candidate :
         {configured, QStringLiteral("/opt/firebird"), QStringLiteral("/usr")}) {
        if (candidate.isEmpty() || !QDir(candidate).exists())
            continue;
        const QString root = withSlash(candidate);
        if (holdsServerProgram(root))
            return root;
    }
    return QString();
}

bool InterbaseInstalled() {
    Trace::Enter(QStringLiteral("IBSrvUnit.InterbaseInstalled"));
    bool installed = InterbaseRunning();
    if (!installed)
        installed = !InterbaseRootDirectory().isEmpty() && clientLibraryPresent();
    Trace::Leave();
    return installed;
}

} // namespace IBSrvUnit
