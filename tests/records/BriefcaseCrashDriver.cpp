// Posts of several tables on the briefcase files of a folder, for the crash test (built only
// for tests). The modules are created as a run of the program creates them; plain windows
// stand in for the screens, so the modules take their screen roads (editing copies written
// back after the post, the delete question).
//
//   briefcase_crash_driver post <write> <folder> <step>
//       makes the write; with a step above 0 the process kills itself (SIGKILL) right before
//       that disk step of the journals, with -1 right after the write returned; with 0 it
//       ends normally and says "STEPS <disk steps of the write>";
//   briefcase_crash_driver check <write> <folder>...
//       for each folder, opens each table the write touches as a new run does (a journal
//       left behind is applied) and says "TABLE <folder> <table> <rows> <digest>", the
//       digest over the rows without their date-and-time stamps.
//
// Writes: registration (a field, the lines and user fields of registration 48), business (a
// field and the user fields of the record), expense-delete (expense HF-2024-07 with its lines
// and user fields), auction-items (vendor 3's auction transaction with its items and user
// fields), bid-move (a bid line moved to another item, with both items' flags), note (the
// first note of a folder without a notes file).
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/JournalDisk.h"
#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/ProgramModules.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/registration/RegistrationModules.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace pd = pavilo::data;

namespace {

void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The modules a write uses, created and freed in the program's order.
class Modules {
public:
    Modules() {
        pavilo::test::CreateProgramModules({.notes = true});
        DataModule_Database->GetPhysicalSizesForTableCreation();
    }
    ~Modules() { pavilo::test::ReleaseProgramModules({.notes = true}); }
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;
};

void setUserField(pd::MemTable& copy, const QString& fieldId, const QString& value) {
    if (!copy.locate(QStringLiteral("fieldid"), fieldId))
        throw pavilo::Exception(QStringLiteral("no user field ") + fieldId);
    copy.edit();
    copy.fieldByName(QStringLiteral("fieldvalue")).setAsString(value);
    copy.post();
}

void locateOrFail(pd::DataSet& dataSet, const QString& field, const QVariant& value) {
    if (!dataSet.locate(field, value))
        throw pavilo::Exception(QStringLiteral("%1 %2 not found").arg(field, value.toString()));
}

// Each write arms the kill (`arm`) only once its screen is open, so that only the write's
// own disk steps are counted.
using Arm = std::function<void()>;

// Opens the modules in order under a screen number, then sets the screen's global.
void openScreen(int screenCode, QWidget*& global, QWidget& screen,
                std::initializer_list<EntityDataModule*> modules) {
    ActiveScreenCode = screenCode;
    for (EntityDataModule* module : modules)
        module->DataSetOpen();
    global = &screen;
}

void postRegistration(const Arm& arm) {
    QWidget screen;
    ActiveScreenCode = ScreenCodeCustomerRegistration;
    Form_CustomerRegistration = &screen;
    DataModule_CUSTOMER->DataSetOpen();
    locateOrFail(DataModule_CUSTOMER->ClientDataSet(), QStringLiteral("cstmr_key"), 1);
    OpenRegistrationModules();
    pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
    locateOrFail(registrations, QStringLiteral("cstmr_ord_key"), 48);
    registrations.edit();
    registrations.fieldByName(QStringLiteral("cstmr_ord_po")).setAsString(QStringLiteral("PO-77"));
    pd::MemTable& lines = DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
    lines.last();
    lines.edit();
    lines.fieldByName(QStringLiteral("proxy_description")).setAsString(QStringLiteral("Moved"));
    lines.post();
    pd::MemTable& users = DataModule_CUSTOMERORDERUSER->kbmMemTable_CustomerOrderUserProxy;
    users.first();
    users.edit();
    users.fieldByName(QStringLiteral("fieldvalue")).setAsString(QStringLiteral("changed"));
    users.post();
    arm();
    registrations.post();
}

void postBusiness(const Arm& arm) {
    QWidget screen;
    openScreen(ScreenCodePreferences, Form_Preferences, screen,
               {DataModule_BUSINESSUSER, DataModule_BUSINESS});
    DataModule_BUSINESS->ClientDataSet().edit();
    DataModule_BUSINESS->ClientDataSet()
        .fieldByName(QStringLiteral("business_city"))
        .setAsString(QStringLiteral("Holland"));
    setUserField(DataModule_BUSINESSUSER->kbmMemTable_BusinessUserProxy, QStringLiteral("Phone"),
                 QStringLiteral("555-0000"));
    arm();
    DataModule_BUSINESS->ClientDataSet().post();
}

void openVendor(QWidget& screen, int vendorKey) {
    openScreen(ScreenCodeVendor, Form_Vendor, screen,
               {DataModule_VENDOR, DataModule_VENDORUSER, DataModule_VENDORADDRESS});
    locateOrFail(DataModule_VENDOR->ClientDataSet(), QStringLiteral("vndr_key"), vendorKey);
}

void deleteExpense(const Arm& arm) {
    QWidget vendorScreen;
    openVendor(vendorScreen, 2);
    QWidget expenseScreen;
    openScreen(ScreenCodeVendorExpense, Form_VendorExpense, expenseScreen,
               {DataModule_VENDOREXPENSE, DataModule_VENDOREXPENSEDETAIL,
                DataModule_VENDOREXPENSEUSER, DataModule_SESSION});
    pd::ClientDataSet& expenses = DataModule_VENDOREXPENSE->ClientDataSet_VendorExpense;
    locateOrFail(expenses, QStringLiteral("vndr_exp_key"), QStringLiteral("HF-2024-07"));
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Ok);
    arm();
    expenses.deleteRecord();
}

// Vendor 3's auction transaction of the spring show: a field, one of its six items and a
// user field changed; the items are rewritten whole.
void postAuctionItems(const Arm& arm) {
    QWidget vendorScreen;
    openVendor(vendorScreen, 3);
    QWidget auctionScreen;
    openScreen(ScreenCodeVendorAuctionItem, Form_VendorAuctionItem, auctionScreen,
               {DataModule_VENDORAUCTION, DataModule_VENDORAUCTIONITEM,
                DataModule_VENDORAUCTIONUSER, DataModule_SESSION});
    pd::MemTable& items = DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
    locateOrFail(items, QStringLiteral("proxy_item_no"), 5);
    items.edit();
    items.fieldByName(QStringLiteral("proxy_item_description"))
        .setAsString(QStringLiteral("Thread collection, 40 spools"));
    items.post();
    pd::MemTable& users = DataModule_VENDORAUCTIONUSER->kbmMemTable_VendorAuctionUserProxy;
    users.first();
    users.edit();
    users.fieldByName(QStringLiteral("fieldvalue")).setAsString(QStringLiteral("changed"));
    users.post();
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Ok);
    arm();
    DataModule_VENDORAUCTION->ClientDataSet_VendorAuction.post();
}

// Member 1's bid 1: its line moved from item 3 to the open item 5, which moves both items'
// flags with the lines.
void postBidMove(const Arm& arm) {
    QWidget screen;
    DataModule_CUSTOMER->DataSetOpen();
    locateOrFail(DataModule_CUSTOMER->ClientDataSet(), QStringLiteral("cstmr_key"), 1);
    openScreen(ScreenCodeCustomerAuctionItem, Form_CustomerAuctionItem, screen,
               {DataModule_CUSTOMERAUCTION, DataModule_CUSTOMERAUCTIONDETAIL,
                DataModule_CUSTOMERAUCTIONUSER, DataModule_SESSION, DataModule_SESSIONPACKAGE,
                DataModule_VENDORAUCTIONITEM});
    pd::ClientDataSet& bids = DataModule_CUSTOMERAUCTION->ClientDataSet_CustomerAuction;
    locateOrFail(bids, QStringLiteral("cstmr_actn_key"), 1);
    DataModule_VENDORAUCTIONITEM->SessionBidFilter(
        bids.fieldByName(QStringLiteral("cstmr_actn_session")).asString());
    pd::MemTable& lines = DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailProxy;
    locateOrFail(lines, QStringLiteral("proxy_item_no"), 3);
    lines.edit();
    lines.fieldByName(QStringLiteral("proxy_item_no")).setAsInteger(5);
    lines.post();
    pavilo::dialogs::ScriptedAnswers answers;
    answers.answer(pavilo::dialogs::Button::Ok);
    arm();
    bids.post();
}

void postFirstNote(const Arm& arm) {
    QWidget screen;
    openScreen(ScreenCodeNotes, Form_ApplicationNotes, screen, {DataModule_APPLICATIONNOTES});
    pd::ClientDataSet& notes = DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes;
    notes.append();
    notes.fieldByName(QStringLiteral("note_key")).setAsString(QStringLiteral("Caterer"));
    notes.fieldByName(QStringLiteral("note_blob")).setAsString(QStringLiteral("Call on Monday"));
    arm();
    notes.post();
}

struct Write {
    std::function<void(const Arm&)> run;
    QStringList tables;
};

const QMap<QString, Write>& writes() {
    static const QMap<QString, Write> all{
        {QStringLiteral("registration"),
         {postRegistration,
          {QStringLiteral("CUSTOMER_ORDER"), QStringLiteral("CUSTOMER_ORDER_DETAIL"),
           QStringLiteral("CUSTOMER_ORDER_USER")}}},
        {QStringLiteral("business"),
         {postBusiness, {QStringLiteral("BUSINESS"), QStringLiteral("BUSINESS_USER")}}},
        {QStringLiteral("expense-delete"),
         {deleteExpense,
          {QStringLiteral("VENDOR_EXPENSE"), QStringLiteral("VENDOR_EXPENSE_DETAIL"),
           QStringLiteral("VENDOR_EXPENSE_USER")}}},
        {QStringLiteral("auction-items"),
         {postAuctionItems,
          {QStringLiteral("VENDOR_AUCTION"), QStringLiteral("VENDOR_AUCTION_ITEM"),
           QStringLiteral("VENDOR_AUCTION_USER")}}},
        {QStringLiteral("bid-move"),
         {postBidMove,
          {QStringLiteral("CUSTOMER_AUCTION"), QStringLiteral("CUSTOMER_AUCTION_DETAIL"),
           QStringLiteral("CUSTOMER_AUCTION_USER"), QStringLiteral("VENDOR_AUCTION_ITEM")}}},
        {QStringLiteral("note"), {postFirstNote, {QStringLiteral("APPLICATION_NOTES")}}},
    };
    return all;
}

int post(const Write& write, int killAt) {
    int steps = 0;
    const Arm arm = [&] {
        pd::journal_disk::setBeforeDiskStep([&] {
            if (++steps == killAt)
                ::kill(::getpid(), SIGKILL);
        });
    };
    {
        const Modules modules;
        write.run(arm);
        pd::journal_disk::setBeforeDiskStep(nullptr);
        if (killAt < 0)
            ::kill(::getpid(), SIGKILL);
        say(QStringLiteral("STEPS %1").arg(steps));
        // The run ends without closing the screens: the files stay as the journals left them.
        ::_exit(0);
    }
}

// The rows of a table as a new run reads them (a journal left behind applied first); a
// missing file holds no rows, as an empty one.
QString tableState(const QString& folder, const QString& table) {
    QStringList texts;
    pd::ClientDataSet rows;
    rows.setFileName(folder + QStringLiteral("/cds") + table + QStringLiteral(".xml"));
    if (QFileInfo::exists(rows.fileName())) {
        rows.readOnly = true;
        rows.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList values;
            for (const pd::Field* field : rows.fields()) {
                if (field->dataType() != pd::FieldType::DateTime &&
                    field->dataType() != pd::FieldType::TimeStamp)
                    values << field->fieldName() + QLatin1Char('=') + field->asString();
            }
            texts << values.join(QLatin1Char('|'));
        }
        rows.setFileName(QString());
        rows.close();
    }
    texts.sort();
    return QStringLiteral("%1 %2")
        .arg(texts.size())
        .arg(pd::ChangeJournal::hash(texts.join(QLatin1Char('\n')).toUtf8()), 16, 16,
             QLatin1Char('0'));
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool isPost = args.size() == 5 && args[1] == u"post";
    const bool isCheck = args.size() >= 4 && args[1] == u"check";
    if ((!isPost && !isCheck) || !writes().contains(args[2])) {
        std::fputs("usage: briefcase_crash_driver post <write> <folder> <step> | "
                   "check <write> <folder>...\n",
                   stderr);
        return 2;
    }
    const Write& write = writes()[args[2]];
    try {
        if (isPost) {
            ProgramDataPath = args[3] + QLatin1Char('/');
            return post(write, args[4].toInt());
        }
        for (const QString& folder : args.mid(3)) {
            for (const QString& table : write.tables)
                say(QStringLiteral("TABLE %1 %2 %3").arg(folder, table, tableState(folder, table)));
        }
    } catch (const pavilo::Exception& error) {
        say(QStringLiteral("ERROR ") + error.message());
        return 1;
    }
    return 0;
}
