// The registration screen as the show grows, timed as a person meets it, on briefcase files
// of 10,000, 50,000 and 100,000 registrations (four per member, three lines and two user
// fields each):
// - ColdOpen: the screen's first opening in a program just started, on the member screen (a
//   child process per measurement), beside the openings that follow in the same program
//   (baseline_ms: their mean);
// - FirstPost: one change of a registration posted right after the screen opened;
// - CloseAfterPost: the screen closed after that post (its files written).
// Each of the last two is compared with the same step on the smallest show (baseline_ms).
//
// After the runs the growth is printed on the standard error, and the program ends with 1
// when a goal is missed: on the largest show, the first opening under a second and within 1.5
// times the later ones; the post within 1.5 times the one on the smallest show. The close
// writes each changed file whole, so its growth is printed without a goal.
// The goals hold for the sizes above; with other sizes (--registrations=a,b,c, smallest
// first, or a check run's) they are printed only.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "RegistrationScreenBench.h"
#include "platform/core/LocalTimeZone.h"
#include "screens/customer/FormCustomer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace registration_bench;

constexpr char ChildFlag[] = "--cold-open-child=";
constexpr char SizesFlag[] = "--registrations=";
// The openings after the first that the child times.
constexpr int WarmOpenings = 3;

std::vector<int> sizes = {bench_main::size(10000, 200), bench_main::size(50000, 400),
                          bench_main::size(100000, 800)};
bool goalsApply = !bench_main::quickRun();

double millisecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// ---- the child: one program start -----------------------------------------------------------

// The member screen open on the bench member, as the person left it before pressing Register.
class MemberScreen {
public:
    MemberScreen() {
        screen_ = std::make_unique<TForm_Customer>();
        Form_Customer = screen_.get();
        screen_->show();
        QApplication::processEvents();
    }
    ~MemberScreen() {
        screen_->reject();
        Form_Customer = nullptr;
        screen_.reset();
    }
    MemberScreen(const MemberScreen&) = delete;
    MemberScreen& operator=(const MemberScreen&) = delete;

private:
    std::unique_ptr<TForm_Customer> screen_;
};

// Opens the registration screen once cold, then WarmOpenings times; prints
// "<first ms> <mean of the others ms>", or "wrong: " and what the screen showed instead.
int coldOpenChild(const QString& folder) {
    ProgramDataPath = folder + QStringLiteral("/");
    ProgramConfigurationPath = ProgramDataPath;
    QTextStream out(stdout);
    const ShowModules modules(Store::Briefcase);
    const MemberScreen members;
    if (!DataModule_CUSTOMER->ClientDataSet_Customer.locate(QStringLiteral("cstmr_key"),
                                                            BenchMember)) {
        out << "wrong: the bench member is not in the member list\n";
        return 1;
    }
    double cold = 0;
    double warm = 0;
    for (int opening = 0; opening <= WarmOpenings; ++opening) {
        QElapsedTimer timer;
        timer.start();
        OpenScreen screen;
        const double took = millisecondsOf(timer);
        if (const std::string wrong = screen.wrongContents(); !wrong.empty()) {
            out << "wrong: " << QString::fromStdString(wrong) << '\n';
            return 1;
        }
        (opening == 0 ? cold : warm) += took;
    }
    out << cold << ' ' << warm / WarmOpenings << '\n';
    return 0;
}

// ---- the benchmarks ---------------------------------------------------------------------

// A grown show per size, written once for the run; raises when its folder cannot be made.
class ShowFolders {
public:
    QString folderOf(int registrations) {
        std::unique_ptr<bench_main::TemporaryFolder>& folder = folders_[registrations];
        if (!folder) {
            auto made = std::make_unique<bench_main::TemporaryFolder>();
            ProgramDataPath = made->path() + QStringLiteral("/");
            grown_show::writeBriefcaseFiles(QStringLiteral(PAVILO_DEMO_DIR), registrations);
            folder = std::move(made);
        }
        return folder->path();
    }
    void clear() { folders_.clear(); }

private:
    std::map<int, std::unique_ptr<bench_main::TemporaryFolder>> folders_;
};
ShowFolders shows;

// The modules on one show at a time, the member table open on the bench member.
class ShowInUse {
public:
    // False when the bench member is not in the show.
    bool use(int registrations) {
        if (modules_ && registrations_ == registrations)
            return true;
        release();
        const QString folder = shows.folderOf(registrations);
        ProgramDataPath = folder + QStringLiteral("/");
        ProgramConfigurationPath = ProgramDataPath;
        modules_ = std::make_unique<ShowModules>(Store::Briefcase);
        registrations_ = registrations;
        return ShowModules::openMembersOnBenchMember();
    }
    void release() {
        if (!modules_)
            return;
        DataModule_CUSTOMER->DataSetClose();
        modules_.reset();
    }

private:
    std::unique_ptr<ShowModules> modules_;
    int registrations_ = 0;
};
ShowInUse showInUse;

enum class Step { ColdOpen, FirstPost, CloseAfterPost };

const char* nameOf(Step step) {
    switch (step) {
    case Step::ColdOpen:
        return "ColdOpen";
    case Step::FirstPost:
        return "FirstPost";
    case Step::CloseAfterPost:
        return "CloseAfterPost";
    }
    return "";
}

// The mean milliseconds of each step on each show, and the baseline each was compared with.
struct Measured {
    double ms = 0;
    double baselineMs = 0;
};
std::map<Step, std::map<int, Measured>> measured;

// Notes the mean and sets the counters that every benchmark of this program reports.
void report(benchmark::State& state, Step step, int registrations, double totalMs,
            double baselineMs) {
    const double mean = totalMs / static_cast<double>(state.iterations());
    measured[step][registrations] = {mean, baselineMs};
    state.counters["registrations"] = registrations;
    state.counters["baseline_ms"] = baselineMs;
    state.counters["ratio"] = baselineMs > 0 ? mean / baselineMs : 0;
}

// The same step's mean on the smallest show (measured first); 0 when it was not.
double onTheSmallestShow(Step step) {
    const auto found = measured[step].find(sizes.front());
    return found == measured[step].end() ? 0 : found->second.ms;
}

void BM_ColdOpen(benchmark::State& state, int registrations) {
    const QString folder = shows.folderOf(registrations);
    double coldMs = 0;
    double warmMs = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(ChildFlag) + folder});
        const bool ended = child.waitForFinished(10 * 60 * 1000);
        const QString said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        const QStringList figures = said.split(u' ');
        if (!ended || child.exitCode() != 0 || figures.size() != 2) {
            const std::string why =
                "the program did not open the screen: " +
                (said.isEmpty() ? QString::fromUtf8(child.readAllStandardError()) : said)
                    .left(300)
                    .toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(figures[0].toDouble() / 1000);
        coldMs += figures[0].toDouble();
        warmMs += figures[1].toDouble();
    }
    report(state, Step::ColdOpen, registrations, coldMs,
           warmMs / static_cast<double>(state.iterations()));
}

// Times `timed` between the screen's opening and its close, each iteration on a fresh opening
// after one posted change (CloseAfterPost) or before it (FirstPost).
void BM_PostAndClose(benchmark::State& state, Step step, int registrations) {
    if (!showInUse.use(registrations)) {
        state.SkipWithError("the bench member is not in the show");
        return;
    }
    static int change = 0;
    double totalMs = 0;
    for (auto _ : state) {
        auto screen = std::make_unique<OpenScreen>();
        if (const std::string wrong = screen->wrongContents(); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            return;
        }
        QElapsedTimer timer;
        std::string wrong;
        double took = 0;
        if (step == Step::FirstPost) {
            timer.start();
            wrong = postOneChange(*screen, ++change);
            took = millisecondsOf(timer);
            screen.reset();
        } else {
            wrong = postOneChange(*screen, ++change);
            timer.start();
            screen.reset();
            took = millisecondsOf(timer);
        }
        totalMs += took;
        state.SetIterationTime(took / 1000);
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            return;
        }
    }
    report(state, step, registrations, totalMs,
           registrations == sizes.front() ? 0 : onTheSmallestShow(step));
}

void registerBenchmarks() {
    for (const int n : sizes) {
        const std::string size = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(
            ("BM_ColdOpen" + size).c_str(),
            [n](benchmark::State& state) { bench_main::runGuarded(state, BM_ColdOpen, n); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bench_main::iterations(3));
    }
    for (const Step step : {Step::FirstPost, Step::CloseAfterPost}) {
        for (const int n : sizes) {
            const std::string name = std::string("BM_") + nameOf(step) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [step, n](benchmark::State& state) {
                                             bench_main::runGuarded(state, BM_PostAndClose, step,
                                                                    n);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(bench_main::iterations(5));
        }
    }
}

// Prints the growth and tells whether every goal that could be checked was met.
bool goalsMet() {
    const int largest = sizes.back();
    const int smallest = sizes.front();
    bool met = true;
    const auto check = [&met](const char* what, double value, double most, const char* unit) {
        const bool ok = value <= most;
        std::fprintf(stderr, "  %-52s %8.2f%s (goal: at most %.2f%s) %s\n", what, value, unit, most,
                     unit, ok ? "met" : "MISSED");
        met = met && ok;
    };
    std::fprintf(stderr, "Registration screen growth, %d against %d registrations:\n", largest,
                 smallest);
    if (const auto cold = measured[Step::ColdOpen].find(largest);
        cold != measured[Step::ColdOpen].end()) {
        std::fprintf(stderr, "  first opening %.1f ms, the openings after it %.1f ms\n",
                     cold->second.ms, cold->second.baselineMs);
        check("first opening", cold->second.ms, 1000, " ms");
        check("first opening / the openings after it", cold->second.ms / cold->second.baselineMs,
              1.5, "x");
    }
    for (const Step step : {Step::FirstPost, Step::CloseAfterPost}) {
        const auto& bySize = measured[step];
        const auto small = bySize.find(smallest);
        const auto large = bySize.find(largest);
        if (small == bySize.end() || large == bySize.end())
            continue;
        for (const auto& [n, m] : bySize)
            std::fprintf(stderr, "  %s at %d: %.2f ms\n", nameOf(step), n, m.ms);
        const std::string what = std::string(nameOf(step)) + " on the largest / on the smallest";
        const double growth = large->second.ms / small->second.ms;
        if (step == Step::FirstPost)
            check(what.c_str(), growth, 1.5, "x");
        else // the close writes each changed file whole: it grows with the show by the format
            std::fprintf(stderr, "  %-52s %8.2fx\n", what.c_str(), growth);
    }
    return met;
}

// Takes --registrations=a,b,c off the command line; false when it is not a list of sizes.
bool takeSizes(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SizesFlag, sizeof SizesFlag - 1) != 0)
            continue;
        std::vector<int> given;
        for (const QString& part :
             QString::fromLocal8Bit(argv[i] + sizeof SizesFlag - 1).split(u',')) {
            bool ok = false;
            const int n = part.toInt(&ok);
            if (!ok || n < BenchMember * RegistrationsPerMember ||
                (!given.empty() && n <= given.back()))
                return false;
            given.push_back(n);
        }
        if (given.empty())
            return false;
        sizes = given;
        goalsApply = false;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    pavilo::PinLocalTimeZone(); // as the program does at start-up
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], ChildFlag, sizeof ChildFlag - 1) == 0)
        return coldOpenChild(QString::fromLocal8Bit(argv[1] + sizeof ChildFlag - 1));
    if (!takeSizes(argc, argv)) {
        std::cerr << argv[0] << ": --registrations wants growing sizes, each at least "
                  << BenchMember * RegistrationsPerMember << ", as 10000,50000,100000\n";
        return 1;
    }
    registerBenchmarks();
    const int result = bench_main::runBenchmarks(argc, argv);
    showInUse.release();
    shows.clear();
    const bool met = goalsMet();
    if (!goalsApply) {
        std::cerr << "(goals not checked: they hold for 10000,50000,100000 registrations)\n";
        return result;
    }
    if (measured[Step::ColdOpen].empty() && measured[Step::FirstPost].empty() &&
        measured[Step::CloseAfterPost].empty())
        return result; // a filter ran none of them
    return met ? result : 1;
}
