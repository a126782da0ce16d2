// The member screen on 10,000 and 100,000 members (the argument): a title click that goes
// back to an order sorted before, and one keystroke in a search box that moves to the first
// match.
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
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace pd = pavilo::data;

namespace {

using bench_tables::writeTable;

class MemberScreen {
public:
    explicit MemberScreen(int members) {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        using T = pd::FieldType;
        bench_tables::writePartyTables("CUSTOMER", "cstmr", members);
        writeTable("CUSTOMER_USER_NAME",
                   {{"cstmr_key", T::Integer, 0},
                    {"cstmr_user_id_key", T::String, 40},
                    {"cstmr_user_value_name_last", T::String, 128},
                    {"cstmr_user_value_name_first", T::String, 128},
                    {"cstmr_user_sort_key", T::Integer, 0}},
                   0);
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
        screen = std::make_unique<TForm_Customer>();
        Form_Customer = screen.get();
        screen->show();
        QApplication::processEvents();
    }
    ~MemberScreen() {
        screen->reject();
        Form_Customer = nullptr;
        screen.reset();
        userName_.reset();
        user_.reset();
        address_.reset();
        members_.reset();
        fields_.reset();
        DataModule_Database = nullptr;
        database_.reset();
    }

    void clickTitle(const QString& fieldName) {
        bench_tables::clickTitle(screen->wwDBGrid_Customer, fieldName);
    }

    std::unique_ptr<TForm_Customer> screen;

private:
    QTemporaryDir folder_;
    std::unique_ptr<TDataModule_Database> database_;
    std::unique_ptr<TDataModule_APPLICATIONFIELDS> fields_;
    std::unique_ptr<TDataModule_CUSTOMER> members_;
    std::unique_ptr<TDataModule_CUSTOMERADDRESS> address_;
    std::unique_ptr<TDataModule_CUSTOMERUSER> user_;
    std::unique_ptr<TDataModule_CUSTOMERUSERNAME> userName_;
};

void BM_MemberTitleClick(benchmark::State& state) {
    MemberScreen bench(static_cast<int>(state.range(0)));
    const QStringList fields{"cstmr_business_name", "cstmr_last_name", "cstmr_first_name",
                             "cstmr_key"};
    // Each column's first click sorts the list once; the clicks timed go back to orders
    // made before, as a user goes back and forth between columns.
    for (const QString& field : fields)
        bench.clickTitle(field);
    int next = 0;
    for (auto _ : state)
        bench.clickTitle(fields.at(next++ % fields.size()));
}
BENCHMARK(BM_MemberTitleClick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MemberSearchKeystroke(benchmark::State& state) {
    MemberScreen bench(static_cast<int>(state.range(0)));
    bench.clickTitle("cstmr_last_name");
    pavilo::widgets::IncrementalSearch* box = bench.screen->wwIncrementalSearch_CustomerNameLast;
    box->setFocus();
    const QString letters = QStringLiteral("hgfedcba");
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        state.ResumeTiming();
        QTest::keyClick(box, letters.at(next++ % letters.size()).toLatin1());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MemberSearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
