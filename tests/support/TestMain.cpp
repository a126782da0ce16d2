// Test entry point: each test process gets a fresh folder with its own XDG data and
// configuration homes and works inside it, so tests never touch real folders or each other.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
    const QByteArray base = qgetenv("PAVILO_TEST_SANDBOX");
    QTemporaryDir processDir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/pavilo-test-XXXXXX")
                                            : QString::fromLocal8Bit(base) +
                                                  QStringLiteral("/run-XXXXXX"));
    if (!processDir.isValid())
        return 2;
    const QString root = processDir.path();
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/work"));
    qputenv("PAVILO_TEST_PROCESS_DIR", root.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir::setCurrent(root + QStringLiteral("/work"));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
