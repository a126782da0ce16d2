// The real program in a process of its own: started on the demonstration data, ended by a
// termination request, it closes its main window in the normal order, also when the backup
// reminder box is open.
#include "datastore/StoreCreation.h"
#include "datastore/StoreDefinitions.h"
#include "platform/dataset/ClientDataSet.h"
#include "support/TestSandbox.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The demonstration data in a fresh data folder below `root`, last backed up the given number
// of seconds ago; returns the data folder.
QString installDemonstrationData(const QString& root, qint64 backedUpSecondsAgo) {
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
    return data;
}

// A program process is to run on the folders below `root`, offscreen.
void runIn(QProcess& program, const QString& root) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root + QStringLiteral("/work"));
}

// Starts the program with a scripted scenario before it asks itself to end, as the environment
// variables given name it, on the folders below `root`.
void startScenario(QProcess& program, const QString& root,
                   std::initializer_list<std::pair<const char*, const char*>> scenario) {
    runIn(program, root);
    QProcessEnvironment environment = program.processEnvironment();
    for (const auto& [name, value] : scenario)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PAVILO_TEST_ENDING_SCENARIO), {QStringLiteral("/DEBUG")});
    EXPECT_TRUE(program.waitForStarted(5000));
}

// The trace log a run below `root` wrote in its working folder.
QString traceLog(const QString& root) {
    QFile log(root + QStringLiteral("/work/PV Log Debug File.txt"));
    EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    return QString::fromUtf8(log.readAll());
}

// Waits for a scenario's request to end (it says when it sends it) and checks the run ends in
// its normal order within five seconds of it; returns what the run said on its error output.
QByteArray endsInTimeAfterItsRequest(QProcess& program) {
    QByteArray said;
    EXPECT_EQ(program.state(), QProcess::Running);
    const bool requested = QTest::qWaitFor(
        [&] {
            said += program.readAllStandardError();
            return said.contains("the request is sent") || program.state() != QProcess::Running;
        },
        30000);
    EXPECT_TRUE(requested) << said.toStdString();
    if (!requested)
        return said;
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    EXPECT_TRUE(program.waitForFinished(5000)) << "the program did not end on request";
    EXPECT_LT(sinceRequest.elapsed(), 5000);
    said += program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << said.toStdString();
    return said;
}

// Runs the program on the data installed below `root`, sends it a termination request once it
// listens (it holds the request back until its main window is active), and checks it ends in
// the normal order, within `limitMs` of the request. `beforeRequest` runs while the program
// runs, just before the request. Returns the trace log it wrote.
QString runEndedByRequest(const QString& root, int limitMs = 10000,
                          const std::function<void()>& beforeRequest = {}) {
    QProcess program;
    runIn(program, root);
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
    if (beforeRequest)
        beforeRequest();
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(limitMs)) << "the program did not end on request";
    EXPECT_LT(sinceRequest.elapsed(), limitMs);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QString settings = root + QStringLiteral("/config/Corvane PC Services/Pavilo/") +
                             QStringLiteral(PAVILO_TEST_PRODUCT_VERSION) +
                             QStringLiteral("/PAVILO.ini");
    QFile ini(settings);
    EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("[Form_Main]")));
    return traceLog(root);
}

// Counts the opens of each file of a folder, from now until counts() is asked.
class FileOpens {
public:
    explicit FileOpens(const QString& folder) : watcher_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(watcher_, 0);
        // Closes are watched too, so that one open after another is never merged into one.
        EXPECT_GE(
            inotify_add_watch(watcher_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE),
            0);
    }
    ~FileOpens() { ::close(watcher_); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    QHash<QString, int> counts() {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const ssize_t got = ::read(watcher_, buffer.data(), buffer.size());
            EXPECT_TRUE(got >= 0 || errno == EAGAIN) << "inotify read: " << errno;
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                EXPECT_EQ(event->mask & IN_Q_OVERFLOW, 0u) << "events were lost";
                if ((event->mask & IN_OPEN) != 0 && event->len > 0)
                    ++counts_[QFile::decodeName(event->name)];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return counts_;
    }

private:
    int watcher_;
    QHash<QString, int> counts_;
};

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
        const QString root =
            pavilo::test::sandboxPath() + QStringLiteral("/stop-run-") + QString::number(++run);
        installDemonstrationData(root, c.backedUpSecondsAgo);
        const QString lines = runEndedByRequest(root);
        EXPECT_EQ(tracedDaysSinceBackup(lines) > 29, c.reminderShown) << lines.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")));
        EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
    }
}

// The data folder is removed under the running program once its start has read it (the last
// read is the test of the last file; the backup check takes the rows that test read): the
// request still ends the run in its normal order within five seconds.
TEST(MainWindowProcess, ARunWhoseDataFolderWasRemovedEndsOnRequestInTime) {
    const QString root = pavilo::test::sandboxPath() + QStringLiteral("/stop-without-data");
    const QString data = installDemonstrationData(root, 3600);
    FileOpens opens(data);
    const QString lines = runEndedByRequest(root, 5000, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return opens.counts().value(QStringLiteral("cdsSESSION_PACKAGE.xml")) >= 1; },
            10000));
        ASSERT_TRUE(QDir(data).removeRecursively());
    });
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")));
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
}

// Two screens open, one over the other, and the data folder gone: each screen's close cannot
// write its files and says so in a box that nobody answers. Every box is closed and the run
// ends in its normal order within five seconds of the request.
TEST(MainWindowProcess, NestedScreensWhoseFilesCannotBeWrittenEndOnRequestInTime) {
    const QString root = pavilo::test::sandboxPath() + QStringLiteral("/stop-nested-without-data");
    const QString data = installDemonstrationData(root, 3600);
    QProcess program;
    startScenario(
        program, root,
        {{"PAVILO_SCENARIO", "nested"}, {"PAVILO_REMOVE_DATA", "1"}, {"PAVILO_REAL_BOXES", "1"}});
    const QByteArray said = endsInTimeAfterItsRequest(program);
    EXPECT_FALSE(said.contains("did not end within")) << said.toStdString();
    const QString lines = traceLog(root);
    EXPECT_TRUE(lines.contains(QStringLiteral("Rows kept in memory: Cannot write data file")));
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Order.FormClose")));
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Customer.FormClose")));
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
}

// The same on the Firebird store, whose file is in the data folder: the briefcase files are
// converted into it and a member is posted there, then the data folder is removed and the
// request comes. The run ends in its normal order within five seconds of the request.
TEST(MainWindowProcess, ARunOnTheFirebirdStoreWhoseDataFolderWasRemovedEndsOnRequestInTime) {
    const QString root =
        pavilo::test::sandboxPath() + QStringLiteral("/stop-firebird-without-data");
    const QString data = installDemonstrationData(root, 3600);
    createFirebirdStore(
        data + StoreDefinitions::storeFileName(StoreEngine::Firebird),
        StoreDefinitions::readScript(StoreEngine::Firebird, QStringLiteral(PAVILO_DDL_SOURCE_DIR)));
    QProcess program;
    startScenario(program, root, {{"PAVILO_SCENARIO", "post"}, {"PAVILO_REMOVE_DATA", "1"}});
    const QByteArray said = endsInTimeAfterItsRequest(program);
    EXPECT_TRUE(said.contains("box: Conversion Completed")) << said.toStdString();
    EXPECT_FALSE(QDir(data).exists());
    const QString lines = traceLog(root);
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Customer.FormClose")));
    EXPECT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
}

// The program posts a member on its member screen, asks itself to end and then stops answering,
// as one held by a server would: it still ends at once, some seconds after the request, and
// the next reading of the member file has the member from its journal.
TEST(MainWindowProcess, ARunHeldAfterTheRequestEndsAtOnceWithItsPostKept) {
    const QString root = pavilo::test::sandboxPath() + QStringLiteral("/stop-held");
    const QString data = installDemonstrationData(root, 3600);
    QProcess program;
    startScenario(program, root, {{"PAVILO_SCENARIO", "post"}, {"PAVILO_STALL", "1"}});
    ASSERT_EQ(program.state(), QProcess::Running);
    // The request comes a second or two after the start; the limit is ten seconds after it.
    EXPECT_TRUE(program.waitForFinished(30000)) << "the held program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(program.readAllStandardError().contains("did not end within 10 seconds"));

    EXPECT_TRUE(QFile::exists(data + QStringLiteral("cdsCUSTOMER.xml.journal")));
    pavilo::data::ClientDataSet members;
    members.readOnly = true;
    members.setFileName(data + QStringLiteral("cdsCUSTOMER.xml"));
    members.open();
    EXPECT_EQ(members.recordCount(), 41);
    EXPECT_TRUE(members.locate(QStringLiteral("cstmr_business_name"),
                               QStringLiteral("Ending Scenario Member")));
}

// The start tests every briefcase file by reading it whole; nothing else at start reads a
// show's file again: the field sizes come from what the test saw, and the last-backup check
// takes the system-use rows the test read, which stay in memory while the file is unchanged.
TEST(MainWindowProcess, AStartReadsEachBriefcaseFileOnce) {
    const QString root = pavilo::test::sandboxPath() + QStringLiteral("/start-reads");
    const QString data = installDemonstrationData(root, 3600);
    const QStringList files = QDir(data).entryList({QStringLiteral("cds*.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 26);
    FileOpens opens(data);

    const QString lines = runEndedByRequest(root);

    ASSERT_TRUE(lines.contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")))
        << lines.toStdString();
    const QHash<QString, int> counts = opens.counts();
    for (const QString& file : files)
        EXPECT_EQ(counts.value(file), 1) << file.toStdString();
}

} // namespace
