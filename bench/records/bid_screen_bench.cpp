// The bid screen over 20,000 auction items in 40 sessions (the demonstration show's briefcase
// files with the items and sessions added): opening the screen, choosing a session for a new
// transaction, and posting a bid line (its item's flag set and the item leaving the list). The
// opening is also timed on 100,000 items (the argument: the items), to show how it grows. The
// program's start (its check of the files) runs before.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBLookupCombo.h"
#include "program/ApplicationGlobal.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/auction/FormCustomerAuctionItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace pd = pavilo::data;

namespace {

constexpr int Sessions = 40;
const int ItemsPerSession = bench_main::size(500, 2); // unless a benchmark's argument asks for more
const int Items = Sessions * ItemsPerSession;

QString sessionName(int i) {
    return QStringLiteral("Bench Show %1").arg(i, 2, 10, QLatin1Char('0'));
}

// The demonstration files, then 40 sessions with `itemsPerSession` open items each.
void writeShow(const QString& folder, int itemsPerSession) {
    for (const QString& name : QDir(QStringLiteral(PAVILO_DEMO_DIR)).entryList({"cds*.xml"}))
        bench_main::copyFile(QStringLiteral(PAVILO_DEMO_DIR "/") + name, folder + name);
    pd::ClientDataSet sessions;
    sessions.loadFromFile(folder + QStringLiteral("cdsSESSION.xml"));
    for (int s = 0; s < Sessions; ++s) {
        sessions.append();
        sessions.fieldByName("ssn_key").setAsInteger(1000 + s);
        sessions.fieldByName("ssn_session").setAsString(sessionName(s));
        sessions.post();
    }
    // Merged as the program merges every post, so the file holds rows, not pending inserts.
    sessions.mergeChangeLog();
    sessions.saveToFile(folder + QStringLiteral("cdsSESSION.xml"));
    pd::ClientDataSet items;
    items.loadFromFile(folder + QStringLiteral("cdsVENDOR_AUCTION_ITEM.xml"));
    for (int s = 0; s < Sessions; ++s) {
        for (int i = 0; i < itemsPerSession; ++i) {
            items.append();
            items.fieldByName("vndr_key").setAsInteger(1 + i % 8);
            items.fieldByName("vndr_actn_session").setAsString(sessionName(s));
            items.fieldByName("vndr_actn_item_no").setAsInteger(100000 + s * itemsPerSession + i);
            items.fieldByName("vndr_actn_item_description")
                .setAsString(QStringLiteral("Bench item %1 of show %2").arg(i).arg(s));
            items.fieldByName("vndr_actn_item_value").setAsFloat(10 + i % 90);
            items.fieldByName("vndr_actn_item_return_percent").setAsFloat(50);
            items.fieldByName("vndr_actn_item_return_minimum").setAsFloat(5);
            items.fieldByName("vndr_actn_item_bid_upon").setAsInteger(0);
            items.post();
        }
    }
    items.mergeChangeLog();
    items.saveToFile(folder + QStringLiteral("cdsVENDOR_AUCTION_ITEM.xml"));
}

// The program's modules on the briefcase files, in the program's order.
class Program {
public:
    explicit Program(int itemsPerSession = ItemsPerSession) {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        ProgramConfigurationPath = ProgramDataPath; // the screen's placement goes there too
        writeShow(ProgramDataPath, itemsPerSession);
        add(DataModule_Database, new TDataModule_Database());
        add(DataModule_AUTOINCREMENT, new TDataModule_AUTOINCREMENT());
        add(DataModule_APPLICATIONFIELDS, new TDataModule_APPLICATIONFIELDS());
        add(DataModule_SYSUSE, new TDataModule_SYSUSE());
        add(DataModule_BRIEFCASECONTAINER, new TDataModule_BRIEFCASECONTAINER());
        add(DataModule_CUSTOMER, new TDataModule_CUSTOMER());
        add(DataModule_CUSTOMERUSER, new TDataModule_CUSTOMERUSER());
        add(DataModule_CUSTOMERUSERNAME, new TDataModule_CUSTOMERUSERNAME());
        add(DataModule_CUSTOMERADDRESS, new TDataModule_CUSTOMERADDRESS());
        add(DataModule_BUSINESS, new TDataModule_BUSINESS());
        add(DataModule_BUSINESSUSER, new TDataModule_BUSINESSUSER());
        add(DataModule_CUSTOMERAUCTION, new TDataModule_CUSTOMERAUCTION());
        add(DataModule_CUSTOMERAUCTIONDETAIL, new TDataModule_CUSTOMERAUCTIONDETAIL());
        add(DataModule_CUSTOMERAUCTIONUSER, new TDataModule_CUSTOMERAUCTIONUSER());
        add(DataModule_VENDORAUCTIONITEM, new TDataModule_VENDORAUCTIONITEM());
        add(DataModule_SESSION, new TDataModule_SESSION());
        add(DataModule_SESSIONPACKAGE, new TDataModule_SESSIONPACKAGE());
        // The start's check of the files, as the program's.
        if (!DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible())
            throw std::runtime_error("the start refused the show's files");
        DataModule_Database->GetPhysicalSizesForTableCreation();
        DataModule_CUSTOMER->DataSetOpen();
        DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", 9);
    }
    ~Program() {
        DataModule_CUSTOMER->DataSetClose();
        // Released in reverse order, each global emptied.
        for (auto it = release_.rbegin(); it != release_.rend(); ++it)
            (*it)();
    }

private:
    template <class Module> void add(Module*& global, Module* module) {
        global = module;
        release_.push_back([&global] {
            delete global;
            global = nullptr;
        });
    }

    bench_main::TemporaryFolder folder_;
    std::vector<std::function<void()>> release_;
};

// The screen as the member screen shows it.
class BidScreen {
public:
    BidScreen() {
        screen = std::make_unique<TForm_CustomerAuctionItem>();
        Form_CustomerAuctionItem = screen.get();
        screen->show();
        QApplication::processEvents();
    }
    ~BidScreen() {
        pavilo::dialogs::ScriptedAnswers discard;
        discard.answer(pavilo::dialogs::Button::Ok);
        screen->reject();
        Form_CustomerAuctionItem = nullptr;
        screen.reset();
    }
    void choose(pavilo::widgets::DBLookupCombo* combo, const QString& text) {
        combo->showPopup();
        const int index = combo->findText(text);
        combo->hidePopup();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    std::unique_ptr<TForm_CustomerAuctionItem> screen;
};

// Each iteration one opening and close of the screen; the first opening after the start (which
// checked the files, as the program's does) is also given on its own (first_ms).
void BM_OpenTheBidScreen(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)) / Sessions);
    double firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto bids = std::make_unique<BidScreen>();
        const double took = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(took);
        if (firstMs < 0)
            firstMs = took * 1000;
        // The items as the program holds them: all read, none pending from the set-up.
        const pd::ClientDataSet& items =
            DataModule_VENDORAUCTIONITEM->ClientDataSet_VendorAuctionItem;
        if (!items.active() || items.changeCount() != 0) {
            state.SkipWithError("the screen did not open on merged items");
            break;
        }
        bids.reset();
    }
    state.counters["first_ms"] = firstMs;
}
PAVILO_BENCHMARK(BM_OpenTheBidScreen)
    ->Arg(Items)
    ->Arg(bench_main::size(100000, Sessions * 4))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ChooseASessionForANewBid(benchmark::State& state) {
    Program program;
    BidScreen bids;
    DataModule_CUSTOMERAUCTION->ClientDataSet_CustomerAuction.insert();
    int next = 0;
    for (auto _ : state) {
        const QString session = sessionName(next++ % Sessions);
        bids.choose(bids.screen->wwDBLookupCombo_Session, session);
        if (bids.screen->wwDBLookupCombo_Session->currentText() != session) {
            state.SkipWithError("the session could not be chosen");
            break;
        }
    }
}
PAVILO_BENCHMARK(BM_ChooseASessionForANewBid)->Unit(benchmark::kMillisecond);

void BM_PostABidLine(benchmark::State& state) {
    Program program;
    BidScreen bids;
    DataModule_CUSTOMERAUCTION->ClientDataSet_CustomerAuction.insert();
    bids.choose(bids.screen->wwDBLookupCombo_Session, sessionName(7));
    pd::MemTable& lines = DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailProxy;
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int item = 100000 + 7 * ItemsPerSession + next++ % ItemsPerSession;
        lines.append();
        lines.fieldByName("proxy_item_no").setAsInteger(item);
        lines.fieldByName("proxy_description").setAsString(QStringLiteral("Bench item"));
        lines.fieldByName("proxy_bid").setAsFloat(12.5);
        state.ResumeTiming();
        lines.post();
        QApplication::processEvents();
    }
}
PAVILO_BENCHMARK(BM_PostABidLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(400));

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
