// Runs the real program in processes of its own with fresh folders.
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

struct ProgramProcess : ::testing::Test {
    QString root;
    QString runtime;
    std::vector<std::unique_ptr<QProcess>> started;

    void SetUp() override {
        root = pavilo::test::sandboxPath() + "/proc";
        QDir(root).removeRecursively();
        runtime = root + "/runtime";
        for (const char* folder : {"/config", "/data", "/runtime", "/cache", "/tmp", "/work"})
            QDir().mkpath(root + folder);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        environment.insert("XDG_RUNTIME_DIR", runtime); // where the single-instance socket lives
        environment.insert("XDG_CACHE_HOME", root + "/cache");
        environment.insert("TMPDIR", root + "/tmp");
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
        const QString socketPath = runtime + "/Pavilo";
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

    // Starts a second instance and checks it ends by itself with exit code 0, saying in one
    // line on standard error that it handed over.
    void expectSecondStartEnds() {
        QProcess& second = start({});
        ASSERT_TRUE(second.waitForFinished(20000)) << "second start still running";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_EQ(said, "Pavilo is already running for this user; its window was brought to the "
                        "front.\n");
    }

    // Ends a run with a termination request; true when it ended normally with exit code 0.
    static void expectEndsOnRequest(QProcess& process) {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(20000)) << "the program did not end on request";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    static QByteArray contentsOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

TEST_F(ProgramProcess, TheSocketLivesInThePrivateRuntimeFolderNotInTheSharedTemporaryOne) {
    // Somebody else listens in the shared temporary folder under the user's name there.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(root + "/tmp/Pavilo-" + user));

    QProcess& first = start({});
    ASSERT_TRUE(waitUntilListening(first)) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(runtime + "/Pavilo"));
    expectSecondStartEnds();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ProgramProcess, StartedFromAFolderWithAPlantedSettingsFileAndResourcesItStartsNormally) {
    // The folder it is started from holds a settings file and resources of its own; neither
    // is the installation's, so neither may be read.
    const QString work = root + "/work";
    const QByteArray planted("[Resources]\nKeyText=a planted key text\n");
    const QString plantedSettings = pavilo::test::writeFile("proc/work/PAVILO.ini", planted);
    for (const char* name :
         {"AppBitmapImage", "AppSplashHeader", "AppSplashFooter", "AppBitmapTile"})
        pavilo::test::writeFile(QString("proc/work/resources/") + name, "not a resource");

    QProcess& program = start({"/DEBUG"});
    ASSERT_TRUE(waitUntilListening(program)) << program.readAllStandardError().toStdString();
    // No store in the data folder: mode 0, whose connection information screen is modal; the
    // termination request closes it and ends the run in the normal order.
    expectEndsOnRequest(program);

    EXPECT_EQ(contentsOf(plantedSettings), planted);
    const QString settings =
        root + "/config/Corvane PC Services/Pavilo/" + PAVILO_TEST_PRODUCT_VERSION + "/PAVILO.ini";
    EXPECT_TRUE(contentsOf(settings).contains("[Form_Main]"));
    const QString log = QString::fromUtf8(contentsOf(work + "/PV Log Debug File.txt"));
    EXPECT_TRUE(log.contains("BEG    TForm_ConnectionMalfunction.FormCreate")) << log.toStdString();
    EXPECT_TRUE(log.contains("BEG    TForm_Main.FormClose"));
}
