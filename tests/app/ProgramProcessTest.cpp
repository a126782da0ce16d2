// Runs the real program in processes of its own with fresh folders.
#include "platform/singleinstance/InstanceGuard.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ProgramProcess : ::testing::Test {
    QString root;
    QString tmp;
    std::vector<std::unique_ptr<QProcess>> started;

    void SetUp() override {
        root = pavilo::test::sandboxPath() + "/proc";
        tmp = root + "/tmp";
        for (const char* folder : {"/config", "/data", "/tmp", "/work"})
            QDir().mkpath(root + folder);
    }
    void TearDown() override {
        for (auto& process : started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcess& start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", root + "/config");
        environment.insert("XDG_DATA_HOME", root + "/data");
        environment.insert("TMPDIR", tmp); // where the single-instance socket lives
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(root + "/work");
        process->setProgram(PAVILO_TEST_PROGRAM);
        process->setArguments(arguments);
        process->start();
        EXPECT_TRUE(process->waitForStarted(5000));
        started.push_back(std::move(process));
        return *started.back();
    }

    // True once a running program accepts connections on its single-instance socket.
    bool waitUntilListening(QProcess& process) {
        const QString socketPath =
            QDir(tmp).filePath(pavilo::singleinstance::ServerNameFor("Pavilo"));
        return QTest::qWaitFor(
                   [&] {
                       if (process.state() != QProcess::Running)
                           return true;
                       QLocalSocket socket;
                       socket.connectToServer(socketPath);
                       return socket.waitForConnected(100);
                   },
                   10000) &&
               process.state() == QProcess::Running;
    }

    // Starts a second instance and checks it ends within two seconds with exit code 0.
    void expectSecondStartEnds() {
        QElapsedTimer clock;
        clock.start();
        QProcess& second = start({});
        ASSERT_TRUE(second.waitForFinished(2000)) << "second start still running";
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
    }
};

} // namespace

TEST_F(ProgramProcess, FirstStartMakesTheConfigurationFolderAndASecondStartEnds) {
    const QString configuration =
        root + "/config/Corvane PC Services/Pavilo/" + PAVILO_TEST_PRODUCT_VERSION + "/";
    ASSERT_FALSE(QDir(configuration).exists());
    QProcess& first = start({"/DEBUG"});
    ASSERT_TRUE(waitUntilListening(first)) << first.readAllStandardError().toStdString();
    // The socket listens before the modules are created; the folder follows at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(configuration).exists(); }, 10000));
    EXPECT_FALSE(QDir(root + "/data/Corvane PC Services").exists());

    expectSecondStartEnds();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ProgramProcess, StaleSocketOfACrashedRunDoesNotBlockAndUnknownWordsAreIgnored) {
    QProcess& crashed = start({});
    ASSERT_TRUE(waitUntilListening(crashed));
    crashed.kill(); // leaves its socket file behind
    ASSERT_TRUE(crashed.waitForFinished(5000));

    QProcess& next = start({"/NONSENSE", "words"});
    ASSERT_TRUE(waitUntilListening(next)) << next.readAllStandardError().toStdString();
    expectSecondStartEnds();
    EXPECT_EQ(next.state(), QProcess::Running);
}
