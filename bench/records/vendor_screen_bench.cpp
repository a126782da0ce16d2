// The vendor screen on 10,000 and 100,000 vendors (the argument): a title click that goes
// back to an order sorted before, and one keystroke in a search box that moves to the first
// match.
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
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class VendorScreen {
public:
    explicit VendorScreen(int vendors) {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        bench_tables::writePartyTables("VENDOR", "vndr", vendors);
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
        screen = std::make_unique<TForm_Vendor>();
        Form_Vendor = screen.get();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
    }
    ~VendorScreen() {
        screen->reject();
        Form_Vendor = nullptr;
        screen.reset();
        address_.reset();
        user_.reset();
        vendors_.reset();
        fields_.reset();
        DataModule_Database = nullptr;
        database_.reset();
    }

    void clickTitle(const QString& fieldName) {
        bench_tables::clickTitle(screen->wwDBGrid_Vendor, fieldName);
    }

    std::unique_ptr<TForm_Vendor> screen;

private:
    QTemporaryDir folder_;
    std::unique_ptr<TDataModule_Database> database_;
    std::unique_ptr<TDataModule_APPLICATIONFIELDS> fields_;
    std::unique_ptr<TDataModule_VENDOR> vendors_;
    std::unique_ptr<TDataModule_VENDORUSER> user_;
    std::unique_ptr<TDataModule_VENDORADDRESS> address_;
};

void BM_VendorTitleClick(benchmark::State& state) {
    VendorScreen bench(static_cast<int>(state.range(0)));
    const QStringList fields{"vndr_business_name", "vndr_last_name", "vndr_first_name", "vndr_key"};
    // Each column's first click sorts the list once; the clicks timed go back to orders
    // made before, as a user goes back and forth between columns.
    for (const QString& field : fields)
        bench.clickTitle(field);
    int next = 0;
    for (auto _ : state)
        bench.clickTitle(fields.at(next++ % fields.size()));
}
BENCHMARK(BM_VendorTitleClick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_VendorSearchKeystroke(benchmark::State& state) {
    VendorScreen bench(static_cast<int>(state.range(0)));
    bench.clickTitle("vndr_last_name");
    pavilo::widgets::IncrementalSearch* box = bench.screen->wwIncrementalSearch_VendorNameLast;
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
BENCHMARK(BM_VendorSearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
