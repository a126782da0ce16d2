// The real program in a process of its own: started on the demonstration data, ended by a
// termination request, it closes its main window in the normal order.
#include "support/TestSandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MainWindowProcess, ATerminationRequestEndsTheRunInTheNormalOrder) {
    const QString root = pavilo::test::sandboxPath() + QStringLiteral("/stop-run");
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
        ASSERT_TRUE(QFile::copy(demo.filePath(name), data + name));
    // Backed up an hour ago: no reminder box waits for an answer.
    QFile sysUse(data + QStringLiteral("cdsSYS_USE.xml"));
    ASSERT_TRUE(sysUse.open(QIODevice::ReadOnly));
    QString packet = QString::fromUtf8(sysUse.readAll());
    sysUse.close();
    const qsizetype at = packet.indexOf(QStringLiteral("sys_use_date1=\"")) + 15;
    packet.replace(
        at, 18,
        QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("yyyyMMddThh:mm:ss")));
    ASSERT_TRUE(sysUse.open(QIODevice::WriteOnly | QIODevice::Truncate));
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
    ASSERT_TRUE(program.waitForStarted(5000));
    const QString socketPath = root + QStringLiteral("/runtime/Pavilo");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket socket;
            socket.connectToServer(socketPath);
            return socket.waitForConnected(100) || program.state() != QProcess::Running;
        },
        10000));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000)) << "the program did not end on request";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QFile log(root + QStringLiteral("/work/PV Log Debug File.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")));
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
    const QString settings = root + QStringLiteral("/config/Corvane PC Services/Pavilo/") +
                             QStringLiteral(PAVILO_TEST_PRODUCT_VERSION) +
                             QStringLiteral("/PAVILO.ini");
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("[Form_Main]")));
}

} // namespace
