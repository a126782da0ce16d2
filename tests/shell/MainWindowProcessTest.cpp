// The real program in a process of its own: started on the demonstration data, ended by a
// termination request, it closes its main window in the normal order, also when the backup
// reminder box is open.
#include "support/TestSandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs the program on the demonstration data, last backed up the given number of seconds
// ago, sends it a termination request once it listens, and checks it ends in the normal
// order. Returns the trace log it wrote.
QString runEndedByRequest(const QString& root, qint64 backedUpSecondsAgo) {
    QDir(root).removeRecursively();
    for (const char* folder : {"/config", "/data", "/runtime", "/tmp", "/work"})
        QDir().mkpath(root + QString::fromLatin1(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString data = root + QStringLiteral("/data/Corvane PC Services/Pavilo/") +
                         QStringLiteral(PAVILO_TEST_PRODUCT_VERSION) + QStringLiteral("/");
    QDir().mkpath(data);
    const QDir demo(QStringLiteral(PAVILO_DEMO_SOURCE_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        EXPECT_TRUE(QFile::copy(demo.filePath(name), data + name));
    QFile sysUse(data + QStringLiteral("cdsSYS_USE.xml"));
    EXPECT_TRUE(sysUse.open(QIODevice::ReadOnly));
    QString packet = QString::fromUtf8(sysUse.readAll());
    sysUse.close();
    const qsizetype at = packet.indexOf(QStringLiteral("sys_use_date1=\"")) + 15;
    packet.replace(at, 18,
                   QDateTime::currentDateTime()
                       .addSecs(-backedUpSecondsAgo)
                       .toString(QStringLiteral("yyyyMMddThh:mm:ss")));
    EXPECT_TRUE(sysUse.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sysUse.write(packet.toUtf8());
    sysUse.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root + QStringLiteral("/work"));
    program.start(QStringLiteral(PAVILO_TEST_PROGRAM), {QStringLiteral("/DEBUG")});
    EXPECT_TRUE(program.waitForStarted(5000));
    const QString socketPath = root + QStringLiteral("/runtime/Pavilo");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            return socket.waitForConnected(100) || program.state() != QProcess::Running;
        },
        10000));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000)) << "the program did not end on request";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QString settings = root + QStringLiteral("/config/Corvane PC Services/Pavilo/") +
                             QStringLiteral(PAVILO_TEST_PRODUCT_VERSION) +
                             QStringLiteral("/PAVILO.ini");
    QFile ini(settings);
    EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("[Form_Main]")));
    QFile log(root + QStringLiteral("/work/PV Log Debug File.txt"));
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    return QString::fromUtf8(log.readAll());
}

// The days since the last backup that the start's check traced; -1 when it traced none.
int tracedDaysSinceBackup(const QString& lines) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(" DayDiff = (\\d+)")).match(lines);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(MainWindowProcess, ATerminationRequestEndsTheRunInTheNormalOrder) {
    struct Case {
        const char* what;
        qint64 backedUpSecondsAgo;
        bool reminderShown; // the reminder comes after 29 days
    };
    const std::vector<Case> cases{
        {"backed up an hour ago: no box waits", 3600, false},
        // The request comes before or while the reminder box waits for its OK: either way
        // the box is closed and the run ends.
        {"not backed up for 40 days: the backup reminder is open", 40 * 24 * 3600, true},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString lines = runEndedByRequest(
            pavilo::test::sandboxPath() + QStringLiteral("/stop-run-") + QString::number(++run),
            c.backedUpSecondsAgo);
        EXPECT_EQ(tracedDaysSinceBackup(lines) > 29, c.reminderShown) << lines.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")));
        EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
    }
}

} // namespace
