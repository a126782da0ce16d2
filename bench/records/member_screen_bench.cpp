// The member screen on 10,000 and 100,000 members (the argument): the first click on a
// column's title, which sorts the list; a click going back to an order sorted before; and one
// keystroke in a search box that moves to the first match.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "BenchTables.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "program/ApplicationGlobal.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "screens/customer/FormCustomer.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace pd = pavilo::data;

namespace {

// The member files of each size, written once for the run.
bench_tables::FilesBySize files([](int members) {
    using T = pd::FieldType;
    bench_tables::writePartyTables("CUSTOMER", "cstmr", members);
    bench_tables::writeTable("CUSTOMER_USER_NAME",
                             {{"cstmr_key", T::Integer, 0},
                              {"cstmr_user_id_key", T::String, 40},
                              {"cstmr_user_value_name_last", T::String, 128},
                              {"cstmr_user_value_name_first", T::String, 128},
                              {"cstmr_user_sort_key", T::Integer, 0}},
                             0);
});

// Gives the shared list-screen steps the member screen, with its modules made here and nothing
// loaded beyond them.
class MemberScreen : public bench_tables::ListScreen {
public:
    // Each module is made and its global set in turn, and all of them come before the screen.
    // Pending events are handled after show(), so a timed step does not also pay for showing the
    // screen.
    MemberScreen() {
        database_ = std::make_unique<TDataModule_Database>();
        DataModule_Database = database_.get();
        fields_ = std::make_unique<TDataModule_APPLICATIONFIELDS>();
        DataModule_APPLICATIONFIELDS = fields_.get();
        members_ = std::make_unique<TDataModule_CUSTOMER>();
        DataModule_CUSTOMER = members_.get();
        address_ = std::make_unique<TDataModule_CUSTOMERADDRESS>();
        DataModule_CUSTOMERADDRESS = address_.get();
        user_ = std::make_unique<TDataModule_CUSTOMERUSER>();
        DataModule_CUSTOMERUSER = user_.get();
        userName_ = std::make_unique<TDataModule_CUSTOMERUSERNAME>();
        DataModule_CUSTOMERUSERNAME = userName_.get();
        screen_ = std::make_unique<TForm_Customer>();
        Form_Customer = screen_.get();
        screen_->show();
        QApplication::processEvents();
    }
    // The screen is rejected and its global emptied before any module goes. The modules are then
    // released in the reverse of their creation order, with the database last.
    ~MemberScreen() override {
        screen_->reject();
        Form_Customer = nullptr;
        screen_.reset();
        userName_.reset();
        user_.reset();
        address_.reset();
        members_.reset();
        fields_.reset();
        DataModule_Database = nullptr;
        database_.reset();
    }

    // The shared steps reach the screen only through these four overrides: the grid whose titles
    // are clicked, the member list it shows, the last-name search box and the field that box
    // matches on.
    pavilo::widgets::DBGrid& grid() override { return *screen_->wwDBGrid_Customer; }
    pd::DataSet& list() override { return members_->ClientDataSet_Customer; }
    pavilo::widgets::IncrementalSearch& lastNameSearch() override {
        return *screen_->wwIncrementalSearch_CustomerNameLast;
    }
    QString lastNameField() const override { return QStringLiteral("cstmr_last_name"); }

private:
    // These are declared in creation order, so the default member destruction would also release
    // the screen first and the database last.
    std::unique_ptr<TDataModule_Database> database_;
    std::unique_ptr<TDataModule_APPLICATIONFIELDS> fields_;
    std::unique_ptr<TDataModule_CUSTOMER> members_;
    std::unique_ptr<TDataModule_CUSTOMERADDRESS> address_;
    std::unique_ptr<TDataModule_CUSTOMERUSER> user_;
    std::unique_ptr<TDataModule_CUSTOMERUSERNAME> userName_;
    std::unique_ptr<TForm_Customer> screen_;
};

// Each benchmark gets a fresh MemberScreen on the member files sized by its argument, taken from
// `files`.
bench_tables::OpenListScreen screenOn(const benchmark::State& state) {
    return bench_tables::screenOn(state, files, [] { return std::make_unique<MemberScreen>(); });
}

void BM_MemberFirstTitleClick(benchmark::State& state, const char* field) {
    // The captured column name arrives as a C string and is read as Latin-1.
    bench_tables::timeFirstTitleClick(state, screenOn(state), QString::fromLatin1(field));
}
// The key column is sorted ascending when the screen opens: its first click reverses it.
PAVILO_BENCHMARK_CAPTURE(BM_MemberFirstTitleClick, BusinessName, "cstmr_business_name")
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
// Uses the same sizes and iteration count as the business-name case, so the three columns' figures
// can be set side by side.
PAVILO_BENCHMARK_CAPTURE(BM_MemberFirstTitleClick, LastName, "cstmr_last_name")
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));
PAVILO_BENCHMARK_CAPTURE(BM_MemberFirstTitleClick, Key, "cstmr_key")
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(5));

void BM_MemberReturningTitleClick(benchmark::State& state) {
    // These four columns are the orders a returning click can go back to.
    bench_tables::timeReturningTitleClick(
        state, screenOn(state),
        {"cstmr_business_name", "cstmr_last_name", "cstmr_first_name", "cstmr_key"});
}
PAVILO_BENCHMARK(BM_MemberReturningTitleClick)
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond);

void BM_MemberSearchKeystroke(benchmark::State& state) {
    // Times one keystroke in the last-name search box.
    bench_tables::timeSearchKeystroke(state, screenOn(state));
}
PAVILO_BENCHMARK(BM_MemberSearchKeystroke)
    ->Arg(bench_main::size(10000, 20))
    ->Arg(bench_main::size(100000, 40))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Without the temporary folder nothing can be written, so the run ends with 1 before any
    // benchmark starts.
    if (!bench_main::temporaryFolderExists())
        return 1;
    // Set before QApplication is made, because Qt picks its platform plugin while constructing the
    // application; offscreen lets the screens open with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = bench_main::runBenchmarks(argc, argv);
    // The files written for each size are let go only after every benchmark has run, while the
    // application object still exists.
    files.clear();
    return result;
}
