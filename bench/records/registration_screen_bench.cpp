// The registration screen on 20,000 registrations (5,000 members with four each), 60,000
// lines and 40,000 user-field rows, on briefcase files and on an SQLite store: opening the
// screen on a member, moving between its registrations, and closing it after one post. The
// opening is also timed on 100,000 registrations (the argument: the registrations), where it
// should take at most about five times as long.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "GrownShow.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "datastore/StoreDefinitions.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DBRichEdit.h"
#include "program/ApplicationGlobal.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/ScreenNavigator.h"
#include "screens/registration/FormCustomerRegistration.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>

namespace pd = pavilo::data;

namespace {

using grown_show::RegistrationsPerMember;
// The member the screen opens on (a demonstration member with a business name).
constexpr int BenchMember = 6;
// The registrations of the show, and of the largest show the opening is also timed on.
const int Registrations = bench_main::size(20000, 400);
const int LargestRegistrations = bench_main::size(100000, 800);

// Every briefcase file's rows into the store's table of that name, in one transaction, and
// the files gone. (The program's own conversion posts row by row: far slower at this size.)
void moveBriefcaseFilesInto(pavilo::sql::SqlConnection& store) {
    store.startTransaction();
    for (const QString& name :
         QDir(ProgramDataPath).entryList({QStringLiteral("cds*.xml")}, QDir::Files)) {
        const QString table = name.mid(3, name.size() - 7);
        pd::ClientDataSet file;
        file.loadFromFile(ProgramDataPath + name);
        pavilo::sql::SqlTableGateway gateway(store, table);
        const QList<pavilo::sql::ColumnInfo> columns = gateway.columns();
        for (file.first(); !file.eof(); file.next()) {
            pavilo::sql::RowChange row;
            for (const pavilo::sql::ColumnInfo& column : columns) {
                pavilo::sql::FieldChange field;
                field.name = column.name;
                field.type = column.type;
                if (const pd::Field* value = file.findField(column.name.toLower()))
                    field.newValue = value->value();
                row.fields << field;
            }
            gateway.apply(row);
        }
        file.close();
        QFile::remove(ProgramDataPath + name);
    }
    store.commit();
}

enum class Store { Briefcase, Sqlite };

// The program's modules on the grown show, the member table open on the bench member: the
// state in which the member screen's Register button opens the registration screen.
class RegistrationBenchStore {
public:
    RegistrationBenchStore(Store store, int registrations) {
        ProgramDataPath = folder_.path() + QStringLiteral("/");
        ProgramConfigurationPath = ProgramDataPath; // the screen's placement goes there too
        grown_show::writeBriefcaseFiles(QStringLiteral(PAVILO_DEMO_DIR), registrations);
        DataModule_Database = new TDataModule_Database();
        if (store == Store::Sqlite) {
            const QString file = ProgramDataPath + QStringLiteral("PAVILO.jds");
            pavilo::sql::createSqliteDatabase(file);
            pavilo::sql::SqlConnection& app = DataModule_Database->SQLConnection_Application;
            app.driverName = QStringLiteral("BlackfishSQL");
            app.params = QStringList{QStringLiteral("DATABASE=") + file};
            app.connectionName = QStringLiteral("BlackfishSQLCONNECTION");
            app.setConnected(true);
            pavilo::sql::executeScript(
                app,
                StoreDefinitions::readScript(StoreEngine::Sqlite, QStringLiteral(PAVILO_DDL_DIR)));
        }
        if (store == Store::Sqlite)
            moveBriefcaseFilesInto(DataModule_Database->SQLConnection_Application);
        createModules();
        DataModule_Database->GetPhysicalSizesForTableCreation();
        DataModule_CUSTOMER->DataSetOpen();
        DataModule_CUSTOMER->ClientDataSet_Customer.locate(QStringLiteral("cstmr_key"),
                                                           BenchMember);
    }
    ~RegistrationBenchStore() {
        DataModule_CUSTOMER->DataSetClose();
        // In reverse order of creation, each global emptied with its module.
        for (auto it = releases_.rbegin(); it != releases_.rend(); ++it)
            (*it)();
        delete DataModule_Database;
        DataModule_Database = nullptr;
    }

private:
    template <typename Module> void create(Module*& global) {
        global = new Module();
        releases_.push_back([&global] {
            delete global;
            global = nullptr;
        });
    }
    // The modules the registration screen reaches, in the program's order.
    void createModules() {
        create<TDataModule_AUTOINCREMENT>(DataModule_AUTOINCREMENT);
        create<TDataModule_APPLICATIONFIELDS>(DataModule_APPLICATIONFIELDS);
        create<TDataModule_SYSUSE>(DataModule_SYSUSE);
        create<TDataModule_BRIEFCASECONTAINER>(DataModule_BRIEFCASECONTAINER);
        create<TDataModule_CUSTOMER>(DataModule_CUSTOMER);
        create<TDataModule_CUSTOMERUSER>(DataModule_CUSTOMERUSER);
        create<TDataModule_CUSTOMERUSERNAME>(DataModule_CUSTOMERUSERNAME);
        create<TDataModule_CUSTOMERADDRESS>(DataModule_CUSTOMERADDRESS);
        create<TDataModule_BUSINESS>(DataModule_BUSINESS);
        create<TDataModule_BUSINESSUSER>(DataModule_BUSINESSUSER);
        create<TDataModule_CUSTOMERORDER>(DataModule_CUSTOMERORDER);
        create<TDataModule_CUSTOMERORDERDETAIL>(DataModule_CUSTOMERORDERDETAIL);
        create<TDataModule_CUSTOMERORDERUSER>(DataModule_CUSTOMERORDERUSER);
        create<TDataModule_SESSION>(DataModule_SESSION);
        create<TDataModule_SESSIONPACKAGE>(DataModule_SESSIONPACKAGE);
    }

    std::vector<std::function<void()>> releases_;
    bench_main::TemporaryFolder folder_;
};

// The registration screen as the member screen shows it: created, then stored in its global.
class OpenScreen {
public:
    OpenScreen() {
        screen_ = std::make_unique<TForm_CustomerRegistration>();
        Form_CustomerRegistration = screen_.get();
        screen_->show();
        QApplication::processEvents();
    }
    ~OpenScreen() { close(); }
    void close() {
        if (!screen_)
            return;
        screen_->reject();
        Form_CustomerRegistration = nullptr;
        screen_.reset();
    }
    // Empty when the screen shows the bench member's registrations, the newest first, and the
    // lines of the first; otherwise what it shows instead.
    std::string wrongContents() const {
        pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
        if (registrations.recordCount() != RegistrationsPerMember)
            return "the screen shows " + std::to_string(registrations.recordCount()) +
                   " registrations of the member";
        const int newest = BenchMember * RegistrationsPerMember;
        if (registrations.fieldByName("cstmr_ord_key").asInteger() != newest)
            return "the screen does not stand on the member's newest registration";
        const int lines =
            DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy.recordCount();
        if (lines != grown_show::LinesPerRegistration)
            return "the screen shows " + std::to_string(lines) + " lines of the registration";
        return {};
    }
    TForm_CustomerRegistration& operator*() const { return *screen_; }
    TForm_CustomerRegistration* operator->() const { return screen_.get(); }

private:
    std::unique_ptr<TForm_CustomerRegistration> screen_;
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

// One edit of the current registration posted through the navigator; empty when the
// registration then holds it, else what is wrong.
std::string postOneChange(OpenScreen& screen, int change) {
    pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
    const QString terms = QStringLiteral("Net %1").arg(change % 60);
    QTest::mouseClick(screen->DBNavigator1->button(pavilo::widgets::NavigateButton::Edit),
                      Qt::LeftButton);
    registrations.fieldByName("cstmr_ord_terms").setAsString(terms);
    QTest::mouseClick(screen->DBNavigator1->button(pavilo::widgets::NavigateButton::Post),
                      Qt::LeftButton);
    if (registrations.state() != pd::DataSetState::dsBrowse ||
        registrations.fieldByName("cstmr_ord_terms").asString() != terms)
        return "the change was not posted";
    return {};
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
