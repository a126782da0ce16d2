// Test entry point: each test process gets a fresh folder with its own XDG data and
// configuration homes and works inside it, so tests never touch real folders or each other.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const QByteArray base = qgetenv("PAVILO_TEST_SANDBOX");
    QTemporaryDir processDir(base.isEmpty()
                                 ? QDir::tempPath() + QStringLiteral("/pavilo-test-XXXXXX")
                                 : QString::fromLocal8Bit(base) + QStringLiteral("/run-XXXXXX"));
    if (!processDir.isValid())
        return 2;
    // Kept on request, so that the files a run wrote (PDFs, logs) can be looked at afterwards.
    if (!qEnvironmentVariableIsEmpty("PAVILO_KEEP_TEST_FOLDER"))
        processDir.setAutoRemove(false);
    const QString root = processDir.path();
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/work"));
    // A private runtime folder (sockets, locks) and a cache of the process's own.
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(root + QStringLiteral("/cache"));
    qputenv("PAVILO_TEST_PROCESS_DIR", root.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir::setCurrent(root + QStringLiteral("/work"));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
