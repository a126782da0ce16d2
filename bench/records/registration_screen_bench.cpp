// The registration screen on 20,000 registrations (5,000 members with four each), 60,000
// lines and 40,000 user-field rows, on briefcase files and on an SQLite store: opening the
// screen on a member, moving between its registrations, and closing it after one post. The
// opening is also timed on 100,000 registrations (the argument: the registrations), where it
// should take at most about five times as long.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "RegistrationScreenBench.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace registration_bench;

// The registrations of the show, and of the largest show the opening is also timed on.
const int Registrations = bench_main::size(20000, 400);
const int LargestRegistrations = bench_main::size(100000, 800);

// The program's modules on the grown show, the member table open on the bench member.
class RegistrationBenchStore {
public:
    RegistrationBenchStore(Store store, int registrations) {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        ProgramConfigurationPath = ProgramDataPath; // the screen's placement goes there too
        grown_show::writeBriefcaseFiles(QStringLiteral(PAVILO_DEMO_DIR), registrations);
        modules_ = std::make_unique<ShowModules>(store);
        ShowModules::openMembersOnBenchMember();
    }
    ~RegistrationBenchStore() { DataModule_CUSTOMER->DataSetClose(); }

private:
    bench_main::TemporaryFolder folder_;
    std::unique_ptr<ShowModules> modules_;
};

// One grown show per store and size for the whole run (building one takes longer than the
// runs), released before the application object.
std::unique_ptr<RegistrationBenchStore> grownShow;
Store grownShowKind = Store::Briefcase;
int grownShowSize = 0;

void benchStore(Store store, int registrations = Registrations) {
    if (!grownShow || grownShowKind != store || grownShowSize != registrations) {
        grownShow.reset();
        grownShow = std::make_unique<RegistrationBenchStore>(store, registrations);
        grownShowKind = store;
        grownShowSize = registrations;
    }
}

void BM_OpenRegistrationScreen(benchmark::State& state, Store store) {
    benchStore(store, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OpenScreen screen;
        state.PauseTiming();
        const std::string wrong = screen.wrongContents();
        screen.close();
        state.ResumeTiming();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}

// Stops the benchmark with what is wrong, when something is; true when it did.
bool stoppedBy(benchmark::State& state, const std::string& wrong) {
    if (wrong.empty())
        return false;
    state.SkipWithError(wrong.c_str());
    return true;
}

void BM_MoveBetweenRegistrations(benchmark::State& state, Store store) {
    benchStore(store);
    OpenScreen screen;
    if (stoppedBy(state, screen.wrongContents()))
        return;
    pavilo::widgets::DBGrid* grid = screen->wwDBGrid_Order;
    grid->setFocus();
    pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
    int step = 0;
    for (auto _ : state) {
        // Down through the member's registrations and back up again.
        const bool down = (step++ / (RegistrationsPerMember - 1)) % 2 == 0;
        const int from = registrations.recNo();
        QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
        if (registrations.recNo() != from + (down ? 1 : -1)) {
            state.SkipWithError("the key did not move to the next registration");
            break;
        }
    }
}

void BM_CloseAfterOnePost(benchmark::State& state, Store store) {
    benchStore(store);
    int change = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenScreen screen;
        const std::string wrong = postOneChange(screen, ++change);
        state.ResumeTiming();
        screen.close();
        if (stoppedBy(state, wrong))
            break;
    }
}

void BM_OnePost(benchmark::State& state, Store store) {
    benchStore(store);
    OpenScreen screen;
    int change = 0;
    for (auto _ : state) {
        if (stoppedBy(state, postOneChange(screen, ++change)))
            break;
    }
}

// Opening and closing take long enough to be timed a few times each, never just once.
PAVILO_BENCHMARK_CAPTURE(BM_OpenRegistrationScreen, Briefcase, Store::Briefcase)
    ->Arg(Registrations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
PAVILO_BENCHMARK_CAPTURE(BM_MoveBetweenRegistrations, Briefcase, Store::Briefcase)
    ->Unit(benchmark::kMillisecond);
PAVILO_BENCHMARK_CAPTURE(BM_OnePost, Briefcase, Store::Briefcase)->Unit(benchmark::kMillisecond);
PAVILO_BENCHMARK_CAPTURE(BM_CloseAfterOnePost, Briefcase, Store::Briefcase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
PAVILO_BENCHMARK_CAPTURE(BM_OpenRegistrationScreen, Sqlite, Store::Sqlite)
    ->Arg(Registrations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
PAVILO_BENCHMARK_CAPTURE(BM_MoveBetweenRegistrations, Sqlite, Store::Sqlite)
    ->Unit(benchmark::kMillisecond);
PAVILO_BENCHMARK_CAPTURE(BM_OnePost, Sqlite, Store::Sqlite)->Unit(benchmark::kMillisecond);
PAVILO_BENCHMARK_CAPTURE(BM_CloseAfterOnePost, Sqlite, Store::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));

// Last, so that each largest show is built once.
PAVILO_BENCHMARK_CAPTURE(BM_OpenRegistrationScreen, Briefcase, Store::Briefcase)
    ->Arg(LargestRegistrations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
PAVILO_BENCHMARK_CAPTURE(BM_OpenRegistrationScreen, Sqlite, Store::Sqlite)
    ->Arg(LargestRegistrations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    pavilo::PinLocalTimeZone(); // as the program does at start-up
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = bench_main::runBenchmarks(argc, argv);
    grownShow.reset();
    return result;
}
