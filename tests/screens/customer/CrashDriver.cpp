// A member screen session on the briefcase files of a folder, for the crash test (built only
// for tests). The modules are created in the program's order and the member screen is opened
// offscreen, as a run of the program does.
//
//   customer_crash_driver post <folder> <count> <prefix>
//       adds members "<prefix>0", "<prefix>1", ... through the screen's navigator, each with
//       a city on its first address, and writes "POSTED <name>" once the post has returned;
//   customer_crash_driver check <folder>
//       writes "MEMBER <key> <last name>" per stored member and "COUNTER <next key>", closes
//       the screen (writing the files) and writes "FILES OK" when all 26 files read back.
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "platform/core/Exception.h"
#include "platform/dataset/MemTable.h"
#include "platform/widgets/DBNavigator.h"
#include "program/ProgramFolders.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace pw = pavilo::widgets;

namespace {

void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void createModules() {
    DataModule_Database = new TDataModule_Database();
    DataModule_AUTOINCREMENT = new TDataModule_AUTOINCREMENT();
    DataModule_APPLICATIONFIELDS = new TDataModule_APPLICATIONFIELDS();
    DataModule_SYSUSE = new TDataModule_SYSUSE();
    DataModule_BRIEFCASECONTAINER = new TDataModule_BRIEFCASECONTAINER();
    DataModule_CUSTOMER = new TDataModule_CUSTOMER();
    DataModule_CUSTOMERUSER = new TDataModule_CUSTOMERUSER();
    DataModule_CUSTOMERUSERNAME = new TDataModule_CUSTOMERUSERNAME();
    DataModule_CUSTOMERADDRESS = new TDataModule_CUSTOMERADDRESS();
    DataModule_Database->GetPhysicalSizesForTableCreation();
}

void releaseModules() {
    delete DataModule_CUSTOMERADDRESS;
    delete DataModule_CUSTOMERUSERNAME;
    delete DataModule_CUSTOMERUSER;
    delete DataModule_CUSTOMER;
    delete DataModule_BRIEFCASECONTAINER;
    DataModule_BRIEFCASECONTAINER = nullptr;
    delete DataModule_SYSUSE;
    delete DataModule_APPLICATIONFIELDS;
    delete DataModule_AUTOINCREMENT;
    DataModule_AUTOINCREMENT = nullptr;
    delete DataModule_Database;
    DataModule_Database = nullptr;
}

void postMembers(TForm_Customer& screen, int count, const QString& prefix) {
    pavilo::data::ClientDataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    pavilo::data::MemTable& addresses =
        DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressProxy;
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        screen.DBNavigator1->click(pw::NavigateButton::Insert);
        members.fieldByName(QStringLiteral("cstmr_last_name")).setAsString(name);
        addresses.first();
        addresses.edit();
        addresses.fieldByName(QStringLiteral("proxy_address_city")).setAsString(name);
        screen.DBNavigator1->click(pw::NavigateButton::Post);
        say(QStringLiteral("POSTED ") + name);
    }
}

void checkMembers() {
    pavilo::data::ClientDataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    for (members.first(); !members.eof(); members.next()) {
        say(QStringLiteral("MEMBER %1 %2")
                .arg(members.fieldByName(QStringLiteral("cstmr_key")).asString(),
                     members.fieldByName(QStringLiteral("cstmr_last_name")).asString()));
    }
}

int nextMemberKey() {
    pavilo::data::ClientDataSet& counters = DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement;
    DataModule_AUTOINCREMENT->DataSetOpen();
    const int next =
        counters.locate(QStringLiteral("AUTOINCREMENT_KEY"), QStringLiteral("CUSTOMER"))
            ? counters.fieldByName(QStringLiteral("AUTOINCREMENT_VALUE")).asInteger()
            : 1;
    DataModule_AUTOINCREMENT->DataSetClose();
    return next;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool post = args.size() == 5 && args[1] == u"post";
    const bool check = args.size() == 3 && args[1] == u"check";
    if (!post && !check) {
        std::fputs("usage: customer_crash_driver post <folder> <count> <prefix> | check <folder>\n",
                   stderr);
        return 2;
    }
    ProgramDataPath = args[2] + QLatin1Char('/');
    try {
        createModules();
        auto screen = std::make_unique<TForm_Customer>();
        Form_Customer = screen.get();
        screen->show();
        if (post)
            postMembers(*screen, args[3].toInt(), args[4]);
        else
            checkMembers();
        screen->reject();
        Form_Customer = nullptr;
        screen.reset();
        if (check) {
            say(QStringLiteral("COUNTER %1").arg(nextMemberKey()));
            if (DataModule_BRIEFCASECONTAINER->LocalDataSetsAccessible())
                say(QStringLiteral("FILES OK"));
        }
        releaseModules();
    } catch (const pavilo::Exception& error) {
        say(QStringLiteral("ERROR ") + error.message());
        return 1;
    }
    return 0;
}
