// The registration screen as the show grows, timed as a person meets it, on briefcase files
// of 10,000, 100,000 and 200,000 registrations (four per member, three lines and two user
// fields each):
// - Openings: in rounds that visit every show in turn (smallest first and largest first in
//   turn), a program started on the show (a child process: its modules, the start's check of
//   the files, the member screen on the bench member), then the Register button clicked and
//   the time taken until the registration screen is shown, first and three times after; the
//   child's peak memory with the screen open beside the size of the show's data files;
// - PostAndClose: one change of a registration posted right after the screen opened, and the
//   screen closed after that post (its files written), in rounds that visit every show in
//   turn, so that the shows meet the same load; on each visit a first post and close go
//   untimed, as in a program that keeps its show.
// Each round's figures on the goal show (100,000) are compared with the same round's on the
// smallest.
//
// After the runs each goal is printed on the standard error with the median of its runs and
// their spread, and the program ends with 1 when a goal's median is missed: at 100,000 the first
// and the later openings within 1.5 times the same openings at 10,000, the peak memory at most
// twice the data files, the post within 1.5 times the one at 10,000; at 200,000 every opening
// under 300 ms. The close writes each changed file whole, so its growth is printed without a
// goal. The goals hold for the sizes above; with other sizes (--registrations=a,b,c, smallest
// first, or a check run's) they are printed only.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "RegistrationScreenBench.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "platform/core/LocalTimeZone.h"
#include "screens/customer/FormCustomer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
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

std::vector<int> sizes = {bench_main::size(10000, 200), bench_main::size(100000, 800),
                          bench_main::size(200000, 1600)};
bool goalsApply = !bench_main::quickRun();

double millisecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The figures of one measurement, a run each, in the order they were taken.
class Runs {
public:
    void add(double value) { values_.push_back(value); }
    bool empty() const { return values_.empty(); }
    double median() const {
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    double least() const { return *std::min_element(values_.begin(), values_.end()); }
    double most() const { return *std::max_element(values_.begin(), values_.end()); }

private:
    std::vector<double> values_;
};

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

    // Clicks Register and takes the time until the registration screen is shown; the screen is
    // then closed unchanged. What the screen shows instead is told in `wrong`.
    double openRegistrations(std::string& wrong) {
        QElapsedTimer timer;
        double took = -1;
        // Runs in the screen's modal loop, once the screen is up.
        std::function<void()> whenShown = [&] {
            auto* screen = qobject_cast<QDialog*>(Form_CustomerRegistration);
            if (!screen || !screen->isVisible()) {
                QTimer::singleShot(0, whenShown);
                return;
            }
            took = millisecondsOf(timer);
            wrong = wrongRegistrationsShown();
            screen->reject();
        };
        QTimer::singleShot(0, whenShown);
        timer.start();
        QTest::mouseClick(screen_->BitBtn_Need_Define_1, Qt::LeftButton);
        if (took < 0 && wrong.empty())
            wrong = "the registration screen was not shown";
        return took;
    }

private:
    std::unique_ptr<TForm_Customer> screen_;
};

// The process's peak resident memory in KiB, or -1.
long peakMemoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts as the program starts on the show (the check of its files included), opens the
// registration screen from the member screen once, then WarmOpenings times; prints
// "<first ms> <median of the others ms> <peak KiB>", or "wrong: " and what went wrong.
int coldOpenChild(const QString& folder) {
    ProgramDataPath = folder + QStringLiteral("/");
    ProgramConfigurationPath = ProgramDataPath;
    QTextStream out(stdout);
    const ShowModules modules(Store::Briefcase);
    if (!DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible()) {
        out << "wrong: the start refused the show's files\n";
        return 1;
    }
    MemberScreen members;
    if (!DataModule_CUSTOMER->ClientDataSet_Customer.locate(QStringLiteral("cstmr_key"),
                                                            BenchMember)) {
        out << "wrong: the bench member is not in the member list\n";
        return 1;
    }
    double first = 0;
    Runs later;
    for (int opening = 0; opening <= WarmOpenings; ++opening) {
        std::string wrong;
        const double took = members.openRegistrations(wrong);
        if (!wrong.empty()) {
            out << "wrong: " << QString::fromStdString(wrong) << '\n';
            return 1;
        }
        if (opening == 0)
            first = took;
        else
            later.add(took);
    }
    out << first << ' ' << later.median() << ' ' << peakMemoryKiB() << '\n';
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

// Each show's openings in a started program (the first and the median of those after it), its
// peak memory over its data files, and each round's openings on a show over the smallest's.
struct Openings {
    std::map<int, Runs> first;
    std::map<int, Runs> later;
    std::map<int, Runs> peakOverFiles;
    std::map<int, Runs> firstGrowth;
    std::map<int, Runs> laterGrowth;
};
Openings openings;

// The show whose figures are compared with the smallest's: the second size (100,000).
int comparedShow() {
    return sizes.size() > 1 ? sizes[1] : sizes.front();
}

// Each show's posts and closes, and each round's on the compared show over the smallest's.
struct PostsAndCloses {
    std::map<int, Runs> posts;
    std::map<int, Runs> closes;
    Runs postGrowth;
    Runs closeGrowth;
};
PostsAndCloses postsAndCloses;

// The bytes of a show's data files.
double dataFilesBytes(const QString& folder) {
    double bytes = 0;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList({QStringLiteral("cds*.xml")}, QDir::Files))
        bytes += static_cast<double>(file.size());
    return bytes;
}

// One started program on `registrations`: its first opening, the later ones, its peak memory in
// bytes; or what went wrong.
struct StartedProgram {
    double firstMs = 0;
    double laterMs = 0;
    double peakBytes = 0;
    std::string wrong;
};
StartedProgram startProgramOn(int registrations) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildFlag) + shows.folderOf(registrations)});
    const bool ended = child.waitForFinished(10 * 60 * 1000);
    const QString said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QStringList figures = said.split(u' ');
    if (!ended || child.exitCode() != 0 || figures.size() != 3)
        return {0, 0, 0,
                "the program did not open the screen: " +
                    (said.isEmpty() ? QString::fromUtf8(child.readAllStandardError()) : said)
                        .left(300)
                        .toStdString()};
    return {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble() * 1024, {}};
}

// The shows in a round's order: smallest first and largest first in turn, so that the shows
// meet the same load.
std::vector<int> nextRoundOrder(bool& largestFirst) {
    std::vector<int> order = sizes;
    if (largestFirst)
        std::reverse(order.begin(), order.end());
    largestFirst = !largestFirst;
    return order;
}

// Each iteration a round that starts a program on every show, smallest first and largest first
// in turn; the iteration's time is the first opening on the largest.
void BM_Openings(benchmark::State& state) {
    bool largestFirst = false;
    for (auto _ : state) {
        std::map<int, StartedProgram> round;
        for (const int n : nextRoundOrder(largestFirst)) {
            round[n] = startProgramOn(n);
            if (!round[n].wrong.empty()) {
                state.SkipWithError(round[n].wrong.c_str());
                return;
            }
        }
        const StartedProgram& smallest = round[sizes.front()];
        for (const int n : sizes) {
            const StartedProgram& program = round[n];
            openings.first[n].add(program.firstMs);
            openings.later[n].add(program.laterMs);
            openings.peakOverFiles[n].add(program.peakBytes / dataFilesBytes(shows.folderOf(n)));
            openings.firstGrowth[n].add(program.firstMs / smallest.firstMs);
            openings.laterGrowth[n].add(program.laterMs / smallest.laterMs);
        }
        state.SetIterationTime(round[sizes.back()].firstMs / 1000);
    }
    for (const int n : sizes) {
        const std::string size = std::to_string(n);
        state.counters["first_ms_" + size] = openings.first[n].median();
        state.counters["later_ms_" + size] = openings.later[n].median();
        state.counters["peak_over_files_" + size] = openings.peakOverFiles[n].median();
    }
}

// On `registrations`: the screen opened afresh, one change posted, the screen closed; the post's
// and the close's milliseconds, or what went wrong.
struct PostAndClose {
    double postMs = 0;
    double closeMs = 0;
    std::string wrong;
};
PostAndClose postAndCloseOn(int registrations) {
    static int change = 0;
    if (!showInUse.use(registrations))
        return {0, 0, "the bench member is not in the show"};
    auto screen = std::make_unique<OpenScreen>();
    if (std::string wrong = screen->wrongContents(); !wrong.empty())
        return {0, 0, wrong};
    QElapsedTimer timer;
    timer.start();
    std::string wrong = postOneChange(*screen, ++change);
    const double postMs = millisecondsOf(timer);
    timer.start();
    screen.reset();
    return {postMs, millisecondsOf(timer), wrong};
}

// Each iteration a round over every show, smallest first and largest first in turn; the
// iteration's time is the post on the compared show.
void BM_PostAndClose(benchmark::State& state) {
    PostsAndCloses& runs = postsAndCloses;
    bool largestFirst = false;
    for (auto _ : state) {
        std::map<int, PostAndClose> round;
        for (const int n : nextRoundOrder(largestFirst)) {
            // The first post and close after the show was taken up are not timed: they are
            // what the runs of each show before met too, in a program that kept its show.
            for (int timed = 0; timed < 2; ++timed) {
                round[n] = postAndCloseOn(n);
                if (!round[n].wrong.empty()) {
                    state.SkipWithError(round[n].wrong.c_str());
                    return;
                }
            }
            runs.posts[n].add(round[n].postMs);
            runs.closes[n].add(round[n].closeMs);
        }
        const PostAndClose& smallest = round[sizes.front()];
        const PostAndClose& compared = round[comparedShow()];
        state.SetIterationTime(compared.postMs / 1000);
        runs.postGrowth.add(compared.postMs / smallest.postMs);
        runs.closeGrowth.add(compared.closeMs / smallest.closeMs);
    }
    for (const int n : sizes) {
        const std::string size = std::to_string(n);
        state.counters["post_ms_" + size] = runs.posts[n].median();
        state.counters["close_ms_" + size] = runs.closes[n].median();
    }
    state.counters["post_growth"] = runs.postGrowth.median();
    state.counters["post_growth_least"] = runs.postGrowth.least();
    state.counters["post_growth_most"] = runs.postGrowth.most();
    state.counters["close_growth"] = runs.closeGrowth.median();
}

void registerBenchmarks() {
    benchmark::RegisterBenchmark(
        "BM_Openings", [](benchmark::State& state) { bench_main::runGuarded(state, BM_Openings); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(bench_main::iterations(5));
    benchmark::RegisterBenchmark(
        "BM_PostAndClose",
        [](benchmark::State& state) { bench_main::runGuarded(state, BM_PostAndClose); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(bench_main::iterations(5));
}

// One figure, the median of its runs with their spread; checked against `most` when given.
class GoalPrinter {
public:
    void print(const char* what, const Runs& runs, const char* unit, double most = -1) {
        std::fprintf(stderr, "  %-44s %9.2f%s (runs %.2f to %.2f%s)", what, runs.median(), unit,
                     runs.least(), runs.most(), unit);
        if (most < 0) {
            std::fprintf(stderr, "\n");
            return;
        }
        const bool ok = runs.median() <= most;
        std::fprintf(stderr, " goal: at most %.2f%s, %s\n", most, unit, ok ? "met" : "MISSED");
        met_ = met_ && ok;
    }
    bool met() const { return met_; }

private:
    bool met_ = true;
};

// Prints the growth and tells whether every goal that could be checked was met.
bool goalsMet() {
    const int smallest = sizes.front();
    const int compared = comparedShow();
    const int largest = sizes.back();
    const std::string at = " at " + std::to_string(compared);
    const std::string overSmallest =
        " at " + std::to_string(compared) + " / at " + std::to_string(smallest);
    GoalPrinter goals;
    std::fprintf(stderr,
                 "Registration screen growth, %d and %d against %d registrations (median of the "
                 "runs and their spread):\n",
                 compared, largest, smallest);
    if (!openings.first[smallest].empty()) {
        for (const int n : sizes) {
            const std::string size = std::to_string(n);
            // Every opening on the largest show under 300 ms.
            const double bound = n == largest && n != compared ? 300 : -1;
            goals.print(("first opening at " + size).c_str(), openings.first[n], " ms", bound);
            goals.print(("later openings at " + size).c_str(), openings.later[n], " ms", bound);
        }
        goals.print(("first opening" + overSmallest).c_str(), openings.firstGrowth[compared], "x",
                    1.5);
        goals.print(("later openings" + overSmallest).c_str(), openings.laterGrowth[compared], "x",
                    1.5);
        for (const int n : sizes)
            goals.print(("peak memory / data files at " + std::to_string(n)).c_str(),
                        openings.peakOverFiles[n], "x", n == compared ? 2 : -1);
    }
    const PostsAndCloses& runs = postsAndCloses;
    if (!runs.postGrowth.empty()) {
        for (const auto& [n, posts] : runs.posts)
            goals.print(("post at " + std::to_string(n)).c_str(), posts, " ms");
        goals.print(("post" + overSmallest).c_str(), runs.postGrowth, "x", 1.5);
        for (const auto& [n, closes] : runs.closes)
            goals.print(("close after the post at " + std::to_string(n)).c_str(), closes, " ms");
        // The close writes each changed file whole: it grows with the show by the format.
        goals.print(("close" + overSmallest).c_str(), runs.closeGrowth, "x");
    }
    return goals.met();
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
                  << BenchMember * RegistrationsPerMember << ", as 10000,100000,200000\n";
        return 1;
    }
    registerBenchmarks();
    const int result = bench_main::runBenchmarks(argc, argv);
    showInUse.release();
    shows.clear();
    const bool met = goalsMet();
    if (!goalsApply) {
        std::cerr << "(goals not checked: they hold for 10000,100000,200000 registrations)\n";
        return result;
    }
    return met ? result : 1;
}
