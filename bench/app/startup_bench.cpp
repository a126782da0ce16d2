// The whole program, offscreen: from the start of its process until its main window has been
// shown and activated and the program has ended on request (SIGTERM, which the program holds
// back until its main window is active, then handles as a close of that window). The request
// is sent as soon as the program answers on its single-instance socket: from then on its
// signal handlers are in place. Timed on the demonstration show and on the show grown to
// 100,000 registrations, each with the peak memory of the process, beside what bounds them: a
// bare one-window Qt program, and the test of the grown show's files alone (what the program
// needs to read and check its files once).

#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "../records/GrownShow.h"
#include "program/ProgramFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

enum class Show { Demonstration, Registrations };

const int GrownRegistrations = bench_main::size(100000, 400);

// A private set of the folders the program uses, with a show in its data folder.
class ShowFolders {
public:
    explicit ShowFolders(Show show) {
        for (const char* folder : {"/data", "/config", "/tmp", "/work", "/runtime"})
            bench_main::makeFolder(root_.path() + QString::fromLatin1(folder));
        // The program's socket lives in its runtime folder, which must be private to the user.
        if (!QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner))
            throw std::runtime_error("the runtime folder could not be made private");
        data = root_.path() + QStringLiteral("/data/Corvane PC Services/Pavilo/") +
               QStringLiteral(PAVILO_PRODUCT_VERSION);
        bench_main::makeFolder(data);
        ProgramDataPath = data + QStringLiteral("/");
        if (show == Show::Registrations) {
            grown_show::writeBriefcaseFiles(QStringLiteral(PAVILO_DEMO_SOURCE_DIR),
                                            GrownRegistrations);
        } else {
            const QDir demo(QStringLiteral(PAVILO_DEMO_SOURCE_DIR));
            for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
                bench_main::copyFile(demo.filePath(name), ProgramDataPath + name);
        }
        recordBackupToday();
    }

    QString root() const { return root_.path(); }
    QString runtime() const { return root_.path() + QStringLiteral("/runtime"); }
    // The program's environment: its folders in this set, offscreen.
    std::vector<std::string> environment() const {
        std::vector<std::string> lines;
        for (char** line = environ; *line; ++line) {
            const std::string text(*line);
            bool ours = false;
            for (const char* name : {"XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "TMPDIR=",
                                     "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR="})
                ours = ours || text.rfind(name, 0) == 0;
            if (!ours)
                lines.push_back(text);
        }
        const std::string root = root_.path().toStdString();
        lines.push_back("XDG_DATA_HOME=" + root + "/data");
        lines.push_back("XDG_CONFIG_HOME=" + root + "/config");
        lines.push_back("TMPDIR=" + root + "/tmp");
        lines.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
        lines.push_back("QT_QPA_PLATFORM=offscreen");
        return lines;
    }

    QString data;

private:
    // The last backup recorded now, so that no reminder box waits for an answer.
    void recordBackupToday() const {
        const QString now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddThh:mm:ss"));
        bench_main::writeFile(
            ProgramDataPath + QStringLiteral("cdsSYS_USE.xml"),
            QStringLiteral(
                "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
                "<METADATA><FIELDS><FIELD attrname=\"sys_use_key\" fieldtype=\"string\" "
                "WIDTH=\"40\" required=\"true\"/><FIELD attrname=\"sys_use_date1\" "
                "fieldtype=\"dateTime\"/></FIELDS><PARAMS/></METADATA>\n<ROWDATA>\n"
                "<ROW sys_use_key=\"LastBackup\" sys_use_date1=\"%1000\"/></ROWDATA>"
                "</DATAPACKET>\n")
                .arg(now)
                .toUtf8());
    }

    bench_main::TemporaryFolder root_;
};

// Each show made once for the whole run.
ShowFolders& foldersOf(Show show) {
    static std::map<Show, std::unique_ptr<ShowFolders>> made;
    std::unique_ptr<ShowFolders>& folders = made[show];
    if (!folders)
        folders = std::make_unique<ShowFolders>(show);
    return *folders;
}

// One process of a program, started in a working folder with an environment of its own; its
// end is waited for with wait4, which also gives its peak memory.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::vector<std::string>& environment, const std::string& workingFolder) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        started_ =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            finish(5000);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return started_; }
    bool running() const { return started_ && !ended_; }
    void terminate() const { ::kill(pid_, SIGTERM); }

    // Waits up to `limitMs` for the end; true when it ended by itself with exit code 0.
    bool finish(int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (!ended_) {
            int status = 0;
            rusage usage{};
            const pid_t got = ::wait4(pid_, &status, WNOHANG, &usage);
            if (got == pid_) {
                ended_ = true;
                exitedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                peakKiB_ = usage.ru_maxrss;
                break;
            }
            if (got < 0 && errno != EINTR)
                return false;
            if (clock.elapsed() > limitMs)
                return false;
            QThread::usleep(200);
        }
        return exitedCleanly_;
    }
    double peakMiB() const { return static_cast<double>(peakKiB_) / 1024.0; }

private:
    pid_t pid_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool exitedCleanly_ = false;
    long peakKiB_ = 0;
};

// True once the program answers on its single-instance socket (its event loop machinery
// exists, so a termination request is no longer fatal); false when it ends or never answers.
bool waitUntilListening(const Child& program, const QString& socketPath) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && program.running()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(50))
            return true;
        QThread::msleep(1);
    }
    return false;
}

// One start of the program on the show, ended on request; empty when it went as it should,
// else what went wrong. `peakMiB` gets the process's peak memory.
std::string startAndEnd(ShowFolders& folders, const std::vector<std::string>& arguments,
                        double& peakMiB) {
    Child program(PAVILO_PROGRAM, arguments, folders.environment(),
                  (folders.root() + QStringLiteral("/work")).toStdString());
    if (!program.started())
        return "the program did not start";
    if (!waitUntilListening(program, folders.runtime() + QStringLiteral("/Pavilo")))
        return "the program never answered on its single-instance socket";
    program.terminate();
    if (!program.finish(60000))
        return "the program did not end normally on request";
    peakMiB = program.peakMiB();
    return {};
}

// Before the timed starts, one start with the trace written shows that the program reached the
// demonstration notice on the show without an error.
std::string startReachesTheShow(ShowFolders& folders) {
    double peak = 0;
    const QString log = folders.root() + QStringLiteral("/work/PV Log Debug File.txt");
    QFile::remove(log);
    const std::string wrong = startAndEnd(folders, {"/DEBUG"}, peak);
    if (!wrong.empty())
        return wrong;
    QFile trace(log);
    if (!trace.open(QIODevice::ReadOnly))
        return "the start wrote no trace";
    const QString lines = QString::fromUtf8(trace.readAll());
    if (lines.contains(QStringLiteral("*** ERROR ***")))
        return "the start met an error";
    if (!lines.contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")))
        return "the start did not reach the demonstration show";
    return {};
}

void BM_StartToMainWindowAndQuit(benchmark::State& state, Show show) {
    ShowFolders& folders = foldersOf(show);
    if (const std::string wrong = startReachesTheShow(folders); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::string wrong = startAndEnd(folders, {}, peak);
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["peak_MiB"] = peak;
}

// A bare one-window Qt program, from its start until it ends once its window is active.
void BM_BareWindowProgram(benchmark::State& state) {
    ShowFolders& folders = foldersOf(Show::Demonstration);
    double peak = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Child bare(PAVILO_BARE_WINDOW, {}, folders.environment(), folders.root().toStdString());
        if (!bare.started() || !bare.finish(20000)) {
            state.SkipWithError("the bare window program did not run to its end");
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        peak = bare.peakMiB();
    }
    state.counters["peak_MiB"] = peak;
}

// The test of every briefcase file of the show that a start runs, alone in a process.
void BM_CheckFilesOnce(benchmark::State& state, Show show) {
    ShowFolders& folders = foldersOf(show);
    double peak = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Child check(PAVILO_CHECK_FILES, {folders.data.toStdString()}, folders.environment(),
                    folders.root().toStdString());
        if (!check.started() || !check.finish(60000)) {
            state.SkipWithError("the files did not all read");
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        peak = check.peakMiB();
    }
    state.counters["peak_MiB"] = peak;
}

PAVILO_BENCHMARK(BM_BareWindowProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(10));
PAVILO_BENCHMARK_CAPTURE(BM_StartToMainWindowAndQuit, Demonstration, Show::Demonstration)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(10));
PAVILO_BENCHMARK_CAPTURE(BM_CheckFilesOnce, Registrations100000, Show::Registrations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
PAVILO_BENCHMARK_CAPTURE(BM_StartToMainWindowAndQuit, Registrations100000, Show::Registrations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    QCoreApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
