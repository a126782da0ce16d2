/*
 * Test fixture that runs the real program as a child process inside a fresh folder tree under the
 * sandbox. SetUp builds the tree, environment() points the XDG folders, TMPDIR and the offscreen
 * platform at it, and start() launches the program there, keeping every QProcess in started so
 * TearDown can kill those still running. The helpers then poll the single-instance socket, or end
 * a run and check how it ended.
 */
#include "ProgramProcess.h"

#include "datastore/CreateStoreRun.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace pavilo::test {

void ProgramProcess::SetUp() {
    root = sandboxPath() + "/proc";
    // Emptied first so that files an earlier test left do not count.
    QDir(root).removeRecursively();
    runtime = root + "/runtime";
    for (const char* folder : {"/config", "/data", "/runtime", "/cache", "/tmp", "/work"})
        QDir().mkpath(root + folder);
    // Owner-only rights, as a desktop's runtime folder has.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ProgramProcess::TearDown() {
    for (auto& process : started) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QProcessEnvironment ProgramProcess::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_RUNTIME_DIR", runtime); // where the single-instance guard lives
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    environment.insert("TMPDIR", root + "/tmp");
    // The offscreen platform lets the program open windows without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

QProcess& ProgramProcess::start(const QStringList& arguments) {
    return start(arguments, environment());
}

QProcess& ProgramProcess::start(const QStringList& arguments,
                                const QProcessEnvironment& environment,
                                const std::function<void()>& childSetUp) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(root + "/work");
    process->setProgram(PAVILO_TEST_PROGRAM);
    process->setArguments(arguments);
    // The modifier runs in the child after fork and before exec, which lets a test change the
    // child's user.
    if (childSetUp)
        process->setChildProcessModifier(childSetUp);
    process->start();
    // EXPECT rather than ASSERT: a failed start is reported, but the process is still kept and
    // returned, since this function must return a reference.
    EXPECT_TRUE(process->waitForStarted(5000));
    started.push_back(std::move(process));
    // The reference stays valid as started grows, because the vector moves only the unique_ptr,
    // not the QProcess it owns.
    return *started.back();
}

bool ProgramProcess::waitUntilListening(QProcess& process) {
    // Reached through an open handle of the folder, as the program itself does, so that a
    // folder of any length works.
    const auto listening = [&] {
        const int folder = ::open(QFile::encodeName(runtime).constData(), O_RDONLY | O_DIRECTORY);
        QLocalSocket socket;
        // The path stays short whatever the folder's length, e.g. descriptor 7 gives
        // /proc/self/fd/7/Pavilo.
        socket.connectToServer(QStringLiteral("/proc/self/fd/%1/Pavilo").arg(folder));
        const bool connected = socket.waitForConnected(100);
        ::close(folder);
        return connected;
    };
    // Polling stops early once the process has ended, and the state check after it then returns
    // false for such a run.
    return QTest::qWaitFor([&] { return process.state() != QProcess::Running || listening(); },
                           10000) &&
           process.state() == QProcess::Running;
}

void ProgramProcess::expectSecondStartEnds() {
    QProcess& second = start({});
    ASSERT_TRUE(second.waitForFinished(20000)) << "second start still running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_EQ(said, "Pavilo is already running for this user; its window was brought to the "
                    "front.\n");
}

void ProgramProcess::expectEndsOnRequest(QProcess& process, int exitCode) {
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000)) << "the program did not end on request";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // On a mismatch the child's standard error is printed with the failure.
    EXPECT_EQ(process.exitCode(), exitCode) << process.readAllStandardError().toStdString();
}

QString ProgramProcess::configurationFolder() const {
    return programFolderBelow(root + "/config");
}

QString ProgramProcess::dataFolder() const {
    return programFolderBelow(root + "/data");
}

} // namespace pavilo::test
