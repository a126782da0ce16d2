// The whole program, offscreen, on the demonstration data: from the start of the process
// until its main window has been shown and activated and the program has ended on request
// (SIGTERM, which the program holds back until its main window is active, then handles as a
// close of that window). The request is sent as soon as the program answers on its
// single-instance socket: from then on its signal handlers are in place.

#include "../BenchMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

// A data folder with the demonstration files, the last backup recorded today so that no
// reminder box waits for an answer.
void installDemonstrationData(const QString& dataHome) {
    const QString folder = dataHome + QStringLiteral("/Corvane PC Services/Pavilo/") +
                           QStringLiteral(PAVILO_PRODUCT_VERSION) + QStringLiteral("/");
    QDir().mkpath(folder);
    const QDir demo(QStringLiteral(PAVILO_DEMO_SOURCE_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        QFile::copy(demo.filePath(name), folder + name);
    QFile sysUse(folder + QStringLiteral("cdsSYS_USE.xml"));
    sysUse.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddThh:mm:ss"));
    sysUse.write(
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
                       "<METADATA><FIELDS><FIELD attrname=\"sys_use_key\" fieldtype=\"string\" "
                       "WIDTH=\"40\" required=\"true\"/><FIELD attrname=\"sys_use_date1\" "
                       "fieldtype=\"dateTime\"/></FIELDS><PARAMS/></METADATA>\n<ROWDATA>\n"
                       "<ROW sys_use_key=\"LastBackup\" sys_use_date1=\"%1000\"/></ROWDATA>"
                       "</DATAPACKET>\n")
            .arg(now)
            .toUtf8());
}

// True once the program answers on its single-instance socket (its event loop machinery
// exists, so a termination request is no longer fatal); false when it ends or never answers.
bool waitUntilListening(QProcess& program, const QString& socketPath) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && program.state() == QProcess::Running) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(50))
            return true;
        QThread::msleep(1);
    }
    return false;
}

void BM_StartToMainWindowAndQuit(benchmark::State& state) {
    QTemporaryDir root;
    for (const char* folder : {"/data", "/config", "/tmp", "/work"})
        QDir().mkpath(root.path() + QString::fromLatin1(folder));
    installDemonstrationData(root.path() + QStringLiteral("/data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("TMPDIR"), root.path() + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's socket lives in its runtime folder, which must be private to the user.
    const QString runtime = root.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString socketPath = runtime + QStringLiteral("/Pavilo");

    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(root.path() + QStringLiteral("/work"));
        program.start(QStringLiteral(PAVILO_PROGRAM), {});
        if (!program.waitForStarted(5000)) {
            state.SkipWithError("the program did not start");
            break;
        }
        if (!waitUntilListening(program, socketPath)) {
            program.kill();
            program.waitForFinished();
            const std::string why = "the program never answered on its single-instance socket " +
                                    socketPath.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        program.terminate();
        if (!program.waitForFinished(10000) || program.exitStatus() != QProcess::NormalExit ||
            program.exitCode() != 0) {
            program.kill();
            program.waitForFinished();
            state.SkipWithError("the program did not end normally on request");
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_StartToMainWindowAndQuit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
