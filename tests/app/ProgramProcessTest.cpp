// Runs the real program in processes of its own with fresh folders: one run per user, and
// the folders it reads.
#include "ProgramProcess.h"

#include "datastore/CreateStoreRun.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pavilo::test {
namespace {

void makePrivate(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

constexpr uid_t kNobody = 65534;

// Makes the calling process the user "nobody"; ends it when that fails.
void becomeNobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(127);
}

// Whether a process of this one may become "nobody" (a container may not allow it).
bool canBecomeNobody() {
    const pid_t child = ::fork();
    if (child == 0) {
        becomeNobody();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The single-instance folder as a desktop gives it, and nested deeper than a socket address
// can hold (more than 108 bytes).
class OneRunPerUser : public ProgramProcess, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ProgramProcess::SetUp();
        if (GetParam()) {
            runtime += "/" + QString(60, 'r') + "/" + QString(60, 's');
            QDir().mkpath(runtime);
            makePrivate(runtime);
            ASSERT_GT(QFile::encodeName(runtime).size(), 108);
        }
    }
};

std::string depthName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "LongRuntimePath" : "ShortRuntimePath";
}

} // namespace

TEST_P(OneRunPerUser, FirstStartMakesTheConfigurationFolderAndASecondStartEnds) {
    const QString configuration = configurationFolder();
    ASSERT_FALSE(QDir(configuration).exists());
    QProcess& first = start({"/DEBUG"});
    ASSERT_TRUE(waitUntilListening(first)) << first.readAllStandardError().toStdString();
    // The socket listens before the modules are created; the folder follows at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(configuration).exists(); }, 10000));
    EXPECT_FALSE(QDir(root + "/data/Corvane PC Services").exists());

    expectSecondStartEnds();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_P(OneRunPerUser, WhatACrashedRunLeftDoesNotBlockAndUnknownWordsAreIgnored) {
    QProcess& crashed = start({});
    ASSERT_TRUE(waitUntilListening(crashed));
    crashed.kill(); // leaves its socket and lock files behind
    ASSERT_TRUE(crashed.waitForFinished(5000));

    QProcess& next = start({"/NONSENSE", "words"});
    ASSERT_TRUE(waitUntilListening(next)) << next.readAllStandardError().toStdString();
    expectSecondStartEnds();
    EXPECT_EQ(next.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Runtime, OneRunPerUser, ::testing::Bool(), depthName);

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
    const QString settings = configurationFolder() + "PAVILO.ini";
    EXPECT_TRUE(contentsOf(settings).contains("[Form_Main]"));
    const QString log = QString::fromUtf8(contentsOf(work + "/PV Log Debug File.txt"));
    EXPECT_TRUE(log.contains("BEG    TForm_ConnectionMalfunction.FormCreate")) << log.toStdString();
    EXPECT_TRUE(log.contains("BEG    TForm_Main.FormClose"));
}

TEST_F(ProgramProcess, AStartWhoseGuardCannotBeSetUpEndsWithAMessageInsteadOfRunning) {
    // Root may write into any folder: it meets the unwritable one as the user "nobody", in a
    // folder that user may reach.
    const bool asNobody = ::geteuid() == 0;
    QTemporaryDir reachable(QDir::tempPath() + "/pavilo-guard-XXXXXX");
    ASSERT_TRUE(reachable.isValid());
    QFile::setPermissions(reachable.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther);
    const QString unwritable = (asNobody ? reachable.path() : root) + "/unwritable";
    QDir().mkpath(unwritable);
    if (asNobody)
        ASSERT_EQ(::chown(QFile::encodeName(unwritable).constData(), kNobody, kNobody), 0);
    QFile::setPermissions(unwritable, QFile::ReadOwner | QFile::ExeOwner);
    const QString open = root + "/open";
    QDir().mkpath(open);
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString notAFolder = writeFile("proc/not-a-folder", "a file");

    struct Case {
        const char* what;
        QString runtime;
        QString cache; // empty: the installation's
        bool unprivileged;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"no private folder to be had", open, notAFolder, false,
         "no folder that only this user may enter"},
        {"runtime folder not writable", unwritable, QString(), asNobody,
         "cannot open the lock file"},
    };
    for (const Case& c : cases) {
        if (c.unprivileged && !canBecomeNobody())
            GTEST_SKIP() << c.what << ": a process cannot become another user here";
        QProcessEnvironment environment = this->environment();
        environment.insert("XDG_RUNTIME_DIR", c.runtime);
        if (!c.cache.isEmpty())
            environment.insert("XDG_CACHE_HOME", c.cache);
        QProcess& run = start({}, environment, c.unprivileged ? becomeNobody : nullptr);

        // It says why on standard error and in an error box, which the request to end
        // closes; it never goes on to run.
        QString said;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                said += QString::fromLocal8Bit(run.readAllStandardError());
                return said.contains("Pavilo could not make sure that it runs only once for this "
                                     "user: ") ||
                       run.state() == QProcess::NotRunning;
            },
            20000))
            << c.what;
        EXPECT_TRUE(said.contains(QLatin1String(c.reason))) << c.what << ": " << said.toStdString();
        expectEndsOnRequest(run, 1);
        EXPECT_FALSE(QDir(configurationFolder()).exists()) << c.what;
    }
}

} // namespace pavilo::test
