// Test entry point: each test process gets a fresh folder with its own XDG data and
// configuration homes and works inside it, so tests never touch real folders or each other.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir processDir(QDir::tempPath() + QStringLiteral("/pavilo-test-XXXXXX"));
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
    // Screens run offscreen and numbers read in the C locale whatever the desktop that started
    // the run says (a Wayland session sets its own platform, a user locale its own decimal mark).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    QDir::setCurrent(root + QStringLiteral("/work"));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
