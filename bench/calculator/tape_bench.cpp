// The tape calculator on a tape of 32,763 keys (the most a tape file holds): loading the
// file, rolling back its first line, and undoing that roll-back, which replays every key.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "calculator/CalcSettings.h"
#include "calculator/TapeFile.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "calculator/ui/TapeForm.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const std::size_t TapeKeys = static_cast<std::size_t>(bench_main::size(MaxTapeKeys, 200));

// Sums of three-digit amounts with a total now and then, as an organiser adds receipts.
std::vector<int> LongTape() {
    std::vector<int> keys;
    int amount = 0;
    while (keys.size() + 8 <= TapeKeys) {
        amount = (amount * 7 + 13) % 1000;
        keys.insert(keys.end(), {amount / 100, amount / 10 % 10, 53, amount % 10, 13});
        if (keys.size() % 50 < 5)
            keys.insert(keys.end(), {4, 40});
    }
    while (keys.size() < TapeKeys)
        keys.push_back(1);
    return keys;
}

struct Session {
    bench_main::TemporaryFolder folder;
    QString tapeFile;
    std::unique_ptr<TMainZezaVoveulatorForm> form;

    Session() {
        CalcIniFileName = folder.filePath(QStringLiteral("Calculator/PAVILO.INI"));
        tapeFile = folder.filePath(QStringLiteral("long.tape"));
        WriteTapeFile(tapeFile, LongTape());
        form = std::make_unique<TMainZezaVoveulatorForm>();
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        QApplication::processEvents();
    }
};

void BM_LoadLongestTape(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        session.form->LoadTapeFile(session.tapeFile);
        QApplication::processEvents();
    }
    state.counters["keys"] = static_cast<double>(session.form->KeyList().size());
    state.counters["lines"] = session.form->TapeForm()->LineCount();
}
PAVILO_BENCHMARK(BM_LoadLongestTape)->Unit(benchmark::kMillisecond);

void SelectFirstLine(TMainZezaVoveulatorForm& form) {
    QListView* list = form.TapeForm()->List();
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect);
}

void BM_RollBackFirstLine(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        state.PauseTiming();
        session.form->LoadTapeFile(session.tapeFile);
        SelectFirstLine(*session.form);
        state.ResumeTiming();
        session.form->RollbackTape();
        QApplication::processEvents();
        if (session.form->UndoKeys().empty()) {
            state.SkipWithError("the roll-back cut no key");
            break;
        }
    }
    state.counters["cut keys"] = static_cast<double>(session.form->UndoKeys().size());
}
// Each timed roll-back needs a reload of the tape (about 100 times as long) outside the
// clock: a fixed count keeps the wall time to seconds.
PAVILO_BENCHMARK(BM_RollBackFirstLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(30));

// Undo of the roll-back replays every key of the tape through the engine.
void BM_UndoRollBackReplaysEveryKey(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        state.PauseTiming();
        session.form->LoadTapeFile(session.tapeFile);
        const size_t loaded = session.form->KeyList().size();
        SelectFirstLine(*session.form);
        session.form->RollbackTape();
        QApplication::processEvents();
        state.ResumeTiming();
        session.form->UndoChange();
        QApplication::processEvents();
        if (session.form->KeyList().size() != loaded) {
            state.SkipWithError("the undo did not bring every key back");
            break;
        }
    }
    state.counters["keys"] = static_cast<double>(session.form->KeyList().size());
}
// As for the roll-back: the reload and roll-back before each undo are outside the clock.
PAVILO_BENCHMARK(BM_UndoRollBackReplaysEveryKey)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(30));

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
