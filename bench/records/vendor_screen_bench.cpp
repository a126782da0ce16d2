// The vendor screen on 10,000 and 100,000 vendors (the argument): the first click on a
// column's title, which sorts the list; a click going back to an order sorted before; and one
// keystroke in a search box that moves to the first match.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "BenchTables.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "screens/vendor/FormVendor.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The vendor files of each size, written once for the run.
bench_tables::FilesBySize files([](int vendors) {
    // vndr is the prefix the vendor table's columns carry, as in vndr_last_name and vndr_key
    // below.
    bench_tables::writePartyTables("VENDOR", "vndr", vendors);
});

// Holds the vendor screen and the modules it reaches, so the shared list-screen timings can work
// on them.
class VendorScreen : public bench_tables::ListScreen {
public:
    // The modules come before the screen, and each global is set right after its module is made.
    // Whatever is created later can then find the earlier modules through their globals.
    VendorScreen() {
        database_ = std::make_unique<TDataModule_Database>();
        DataModule_Database = database_.get();
        fields_ = std::make_unique<TDataModule_APPLICATIONFIELDS>();
        DataModule_APPLICATIONFIELDS = fields_.get();
        vendors_ = std::make_unique<TDataModule_VENDOR>();
        DataModule_VENDOR = vendors_.get();
        user_ = std::make_unique<TDataModule_VENDORUSER>();
        DataModule_VENDORUSER = user_.get();
        address_ = std::make_unique<TDataModule_VENDORADDRESS>();
        DataModule_VENDORADDRESS = address_.get();
        screen_ = std::make_unique<TForm_Vendor>();
        Form_Vendor = screen_.get();
        screen_->show();
        // The screen is made the active window so that focus, and with it the keystrokes the
        // timings send, can land in its grid and search boxes.
        QApplication::setActiveWindow(screen_.get());
        QApplication::processEvents();
    }
    // Teardown runs in reverse order of creation: the screen is rejected and released before any
    // module it reads, and the database module goes last.
    ~VendorScreen() override {
        screen_->reject();
        Form_Vendor = nullptr;
        screen_.reset();
        address_.reset();
        user_.reset();
        vendors_.reset();
        fields_.reset();
        DataModule_Database = nullptr;
        database_.reset();
    }

    // These overrides give the shared timings the grid whose titles they click, the dataset they
    // check and the search box they type into.
    pavilo::widgets::DBGrid& grid() override { return *screen_->wwDBGrid_Vendor; }
    pavilo::data::DataSet& list() override { return vendors_->ClientDataSet_Vendor; }
    pavilo::widgets::IncrementalSearch& lastNameSearch() override {
        return *screen_->wwIncrementalSearch_VendorNameLast;
    }
    // This is the field the last-name search box matches on; the shared keystroke timing reads it
    // to check where the list landed.
    QString lastNameField() const override { return QStringLiteral("vndr_last_name"); }

private:
    std::unique_ptr<TDataModule_Database> database_;
    std::unique_ptr<TDataModule_APPLICATIONFIELDS> fields_;
    std::unique_ptr<TDataModule_VENDOR> vendors_;
    std::unique_ptr<TDataModule_VENDORUSER> user_;
    std::unique_ptr<TDataModule_VENDORADDRESS> address_;
    std::unique_ptr<TForm_Vendor> screen_;
};

// Opens a fresh VendorScreen on the files for state.range(0) vendors: 10,000 or 100,000 at full
// size.
bench_tables::OpenListScreen screenOn(const benchmark::State& state) {
    return bench_tables::screenOn(state, files, [] { return std::make_unique<VendorScreen>(); });
}

// field is the column whose title gets clicked, so each capture times the sort for one column.
void BM_VendorFirstTitleClick(benchmark::State& state, const char* field) {
    bench_tables::timeFirstTitleClick(state, screenOn(state), QString::fromLatin1(field));
}
// The key column is left out: the list opens sorted by it, and its first click selects that
// order again by another spelling of its name, which sorts nothing.
PAVILO_BENCHMARK_CAPTURE(BM_VendorFirstTitleClick, BusinessName, "vndr_business_name")
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
// The last name is a second text column, timed at both sizes like the business name.
PAVILO_BENCHMARK_CAPTURE(BM_VendorFirstTitleClick, LastName, "vndr_last_name")
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));

// The clicks cycle through these four orders. After the first round, each click goes back to an
// order that was already sorted once.
void BM_VendorReturningTitleClick(benchmark::State& state) {
    bench_tables::timeReturningTitleClick(
        state, screenOn(state),
        {"vndr_business_name", "vndr_last_name", "vndr_first_name", "vndr_key"});
}
PAVILO_BENCHMARK(BM_VendorReturningTitleClick)
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond);

// Times one keystroke in the last-name search box, which moves the list to the first match.
void BM_VendorSearchKeystroke(benchmark::State& state) {
    bench_tables::timeSearchKeystroke(state, screenOn(state));
}
PAVILO_BENCHMARK(BM_VendorSearchKeystroke)
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    // The offscreen platform lets the screens show and take input with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = bench_main::runBenchmarks(argc, argv);
    // The vendor files of every size are cleared while the application object still exists.
    files.clear();
    return result;
}
