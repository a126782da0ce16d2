#pragma once

// What the registration screen's benchmarks share: the program's modules on a grown show
// (briefcase files, or the same rows in an SQLite store), the screen opened as the member
// screen opens it, and one change posted through its navigator.
#include "GrownShow.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "datastore/StoreDefinitions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"
#include "platform/widgets/DBNavigator.h"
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace registration_bench {

namespace pd = pavilo::data;

using grown_show::RegistrationsPerMember;
// The member the screen opens on (a demonstration member with a business name).
inline constexpr int BenchMember = 6;

// Every briefcase file's rows into the store's table of that name, in one transaction, and
// the files gone. (The program's own conversion posts row by row: far slower at this size.)
inline void moveBriefcaseFilesInto(pavilo::sql::SqlConnection& store) {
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

// The program's modules that the registration screen reaches, created in the program's order
// on the show in the data folder (ProgramDataPath); with the SQLite store its briefcase files
// are moved into a new store first.
class ShowModules {
public:
    explicit ShowModules(Store store) {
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
            moveBriefcaseFilesInto(app);
        }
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
        DataModule_Database->GetPhysicalSizesForTableCreation();
    }
    ~ShowModules() {
        // In reverse order of creation, each global emptied with its module.
        for (auto it = releases_.rbegin(); it != releases_.rend(); ++it)
            (*it)();
        delete DataModule_Database;
        DataModule_Database = nullptr;
    }
    ShowModules(const ShowModules&) = delete;
    ShowModules& operator=(const ShowModules&) = delete;

    // The member table open on the bench member: the state in which the member screen's
    // Register button opens the registration screen.
    static bool openMembersOnBenchMember() {
        DataModule_CUSTOMER->DataSetOpen();
        return DataModule_CUSTOMER->ClientDataSet_Customer.locate(QStringLiteral("cstmr_key"),
                                                                  BenchMember);
    }

private:
    template <typename Module> void create(Module*& global) {
        global = new Module();
        releases_.push_back([&global] {
            delete global;
            global = nullptr;
        });
    }

    std::vector<std::function<void()>> releases_;
};

// Empty when the registration screen shows the bench member's registrations, the newest first,
// and the lines of the first; otherwise what it shows instead.
inline std::string wrongRegistrationsShown() {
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
    OpenScreen(const OpenScreen&) = delete;
    OpenScreen& operator=(const OpenScreen&) = delete;

    void close() {
        if (!screen_)
            return;
        screen_->reject();
        Form_CustomerRegistration = nullptr;
        screen_.reset();
    }
    // Empty when the screen shows the bench member's registrations as it should.
    std::string wrongContents() const { return wrongRegistrationsShown(); }
    TForm_CustomerRegistration& operator*() const { return *screen_; }
    TForm_CustomerRegistration* operator->() const { return screen_.get(); }

private:
    std::unique_ptr<TForm_CustomerRegistration> screen_;
};

// One edit of the current registration posted through the navigator; empty when the
// registration then holds it, else what is wrong.
inline std::string postOneChange(OpenScreen& screen, int change) {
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

} // namespace registration_bench
