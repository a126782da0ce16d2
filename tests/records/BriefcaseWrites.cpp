/*
 * Scripts the briefcase writes that a refusal driver replays, and measures tables so that a
 * refused write can be told from a kept one. Each named Write has a prepare step that opens a
 * screen's modules and types a change. It also has an owner whose data set the press posts or
 * deletes, with OK given to every question, the modules holding the screen's editing copies, and
 * the names of the tables the write touches. Modules creates the program's modules for one run,
 * and releases them only after closeScreens has dropped every screen global. rowsState and
 * fileState turn a data set in memory and a table file on disk into the same row count and hash,
 * so the two can be compared.
 */
#include "records/BriefcaseWrites.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/core/Exception.h"
#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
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

#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace pd = pavilo::data;

namespace pavilo::test::briefcase {
namespace {

// The stand-in windows of the screens a write opened, kept until the run ends or they close.
std::vector<std::unique_ptr<QWidget>>& screens() {
    // The list is built on first use and lives for the whole process; closeScreens empties it,
    // which destroys every window in it.
    static std::vector<std::unique_ptr<QWidget>> open;
    return open;
}

// Opens the modules in order under a screen number, then sets the screen's global.
void openScreen(int screenCode, QWidget*& global,
                std::initializer_list<EntityDataModule*> modules) {
    // The screen number is set before any module opens, so each DataSetOpen call runs with this
    // screen current. The global is set only after all the modules are open.
    ActiveScreenCode = screenCode;
    for (EntityDataModule* module : modules)
        module->DataSetOpen();
    screens().push_back(std::make_unique<QWidget>());
    global = screens().back().get();
}

// Moves the data set to the first row whose field holds the value, or throws naming both, as in
// "vndr_key 3 not found". A missing demonstration row therefore stops the write before anything is
// typed.
void locateOrFail(pd::DataSet& dataSet, const QString& field, const QVariant& value) {
    if (!dataSet.locate(field, value))
        throw pavilo::Exception(QStringLiteral("%1 %2 not found").arg(field, value.toString()));
}

// Edits the current row, sets one field and posts it, so the change is in the data set before the
// next step and not left pending for the press.
void setValue(pd::DataSet& copy, const QString& field, const QVariant& value) {
    copy.edit();
    copy.fieldByName(field).setValue(value);
    copy.post();
}

// User field rows are found by their fieldid, which is the user field's name, such as "Phone" or
// "Check No.". The named column of that row then takes the value.
void setUserField(pd::MemTable& copy, const QString& fieldId, const QString& field,
                  const QString& value) {
    locateOrFail(copy, QStringLiteral("fieldid"), fieldId);
    setValue(copy, field, value);
}

// Presses the button with every question answered OK.
void withOk(const std::function<void()>& press) {
    // Four OK answers are queued. The scripted answers object exists only for the length of this
    // call.
    pavilo::dialogs::ScriptedAnswers answers;
    for (int i = 0; i < 4; ++i)
        answers.answer(pavilo::dialogs::Button::Ok);
    press();
}

// Unlike openScreen, the window and screen number are set before any module opens. The member is
// opened and located first, so the registration modules open with that member current. The
// registration is located only after they are open.
void openRegistration(int memberKey, int registrationKey) {
    screens().push_back(std::make_unique<QWidget>());
    ActiveScreenCode = ScreenCodeCustomerRegistration;
    Form_CustomerRegistration = screens().back().get();
    DataModule_CUSTOMER->DataSetOpen();
    locateOrFail(DataModule_CUSTOMER->ClientDataSet(), QStringLiteral("cstmr_key"), memberKey);
    OpenRegistrationModules();
    locateOrFail(DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder,
                 QStringLiteral("cstmr_ord_key"), registrationKey);
}

// A field, the last line and a user field of registration 48.
void prepareRegistration() {
    openRegistration(1, 48);
    pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
    // The registration row is left in edit and not posted. The press posts it, while the line and
    // user field changes below are already posted into their editing copies.
    registrations.edit();
    registrations.fieldByName(QStringLiteral("cstmr_ord_po")).setAsString(QStringLiteral("PO-77"));
    pd::MemTable& lines = DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
    lines.last();
    setValue(lines, QStringLiteral("proxy_description"), QStringLiteral("Moved"));
    pd::MemTable& users = DataModule_CUSTOMERORDERUSER->kbmMemTable_CustomerOrderUserProxy;
    users.first();
    setValue(users, QStringLiteral("fieldvalue"), QStringLiteral("changed"));
}

// One line's count changed, a line added and cash paid on registration 48; the pay question
// is answered OK.
void prepareRegistrationPay() {
    openRegistration(1, 48);
    pd::MemTable& lines = DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
    lines.first();
    // The first line's count goes up by one, for example from 2 to 3. After it, a new line of 3 at
    // 2.50 is appended and posted.
    setValue(lines, QStringLiteral("proxy_count"),
             lines.fieldByName(QStringLiteral("proxy_count")).asInteger() + 1);
    lines.append();
    lines.fieldByName(QStringLiteral("proxy_description")).setAsString(QStringLiteral("Raffle"));
    lines.fieldByName(QStringLiteral("proxy_count")).setAsInteger(3);
    lines.fieldByName(QStringLiteral("proxy_price")).setAsString(QStringLiteral("2.50"));
    lines.post();
    pd::ClientDataSet& registrations = DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
    // The paid cash amount stays in an unposted edit, so the press posts it together with the line
    // changes already made.
    registrations.edit();
    registrations.fieldByName(QStringLiteral("cstmr_ord_paid_cash_amt"))
        .setAsString(QStringLiteral("300.25"));
}

void prepareBusiness() {
    openScreen(ScreenCodePreferences, Form_Preferences,
               {DataModule_BUSINESSUSER, DataModule_BUSINESS});
    // The city change is left in edit for the press to post; the user field below is posted into
    // its copy at once.
    DataModule_BUSINESS->ClientDataSet().edit();
    DataModule_BUSINESS->ClientDataSet()
        .fieldByName(QStringLiteral("business_city"))
        .setAsString(QStringLiteral("Holland"));
    setUserField(DataModule_BUSINESSUSER->kbmMemTable_BusinessUserProxy, QStringLiteral("Phone"),
                 QStringLiteral("fieldvalue"), QStringLiteral("555-0000"));
}

void openVendor(int vendorKey) {
    openScreen(ScreenCodeVendor, Form_Vendor,
               {DataModule_VENDOR, DataModule_VENDORUSER, DataModule_VENDORADDRESS});
    locateOrFail(DataModule_VENDOR->ClientDataSet(), QStringLiteral("vndr_key"), vendorKey);
}

void openExpense() {
    // The vendor screen for vendor 2 opens first, so that vendor is current when the expense
    // modules open on top of it.
    openVendor(2);
    openScreen(ScreenCodeVendorExpense, Form_VendorExpense,
               {DataModule_VENDOREXPENSE, DataModule_VENDOREXPENSEDETAIL,
                DataModule_VENDOREXPENSEUSER, DataModule_SESSION});
    locateOrFail(DataModule_VENDOREXPENSE->ClientDataSet_VendorExpense,
                 QStringLiteral("vndr_exp_key"), QStringLiteral("HF-2024-07"));
}

// Expense HF-2024-07: a line's count and a user field.
void prepareExpense() {
    openExpense();
    pd::MemTable& lines = DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
    lines.first();
    setValue(lines, QStringLiteral("proxy_item_count"), QStringLiteral("7"));
    setUserField(DataModule_VENDOREXPENSEUSER->kbmMemTable_VendorExpenseUserProxy,
                 QStringLiteral("Check No."), QStringLiteral("fieldvalue"), QStringLiteral("1234"));
}

// Vendor 3's auction transaction of the spring show: one of its six items and a user field
// changed; the items are rewritten whole.
void prepareAuctionItems() {
    openVendor(3);
    openScreen(ScreenCodeVendorAuctionItem, Form_VendorAuctionItem,
               {DataModule_VENDORAUCTION, DataModule_VENDORAUCTIONITEM,
                DataModule_VENDORAUCTIONUSER, DataModule_SESSION});
    pd::MemTable& items = DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
    // Only item 5's description changes; the other items are typed as they were.
    locateOrFail(items, QStringLiteral("proxy_item_no"), 5);
    setValue(items, QStringLiteral("proxy_item_description"),
             QStringLiteral("Thread collection, 40 spools"));
    pd::MemTable& users = DataModule_VENDORAUCTIONUSER->kbmMemTable_VendorAuctionUserProxy;
    users.first();
    setValue(users, QStringLiteral("fieldvalue"), QStringLiteral("changed"));
}

// Member 1's bid 1: its line moved from item 3 to the open item 5, which moves both items'
// flags with the lines.
void prepareBidMove() {
    // Member 1 is opened and located before the bid screen, so the bid modules open with that
    // member current.
    DataModule_CUSTOMER->DataSetOpen();
    locateOrFail(DataModule_CUSTOMER->ClientDataSet(), QStringLiteral("cstmr_key"), 1);
    openScreen(ScreenCodeCustomerAuctionItem, Form_CustomerAuctionItem,
               {DataModule_CUSTOMERAUCTION, DataModule_CUSTOMERAUCTIONDETAIL,
                DataModule_CUSTOMERAUCTIONUSER, DataModule_SESSION, DataModule_SESSIONPACKAGE,
                DataModule_VENDORAUCTIONITEM});
    pd::ClientDataSet& bids = DataModule_CUSTOMERAUCTION->ClientDataSet_CustomerAuction;
    locateOrFail(bids, QStringLiteral("cstmr_actn_key"), 1);
    // The item list is narrowed to the located bid's own session before the line is moved, so item
    // 5 is looked up within that session.
    DataModule_VENDORAUCTIONITEM->SessionBidFilter(
        bids.fieldByName(QStringLiteral("cstmr_actn_session")).asString());
    pd::MemTable& lines = DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailProxy;
    locateOrFail(lines, QStringLiteral("proxy_item_no"), 3);
    // Changing proxy_item_no from 3 to 5 is the whole move as typed; the press posts it.
    setValue(lines, QStringLiteral("proxy_item_no"), 5);
}

// The definitions of a section on the preferences screen, on one of its fields.
void openDefinitions(const QString& section, const QString& field) {
    screens().push_back(std::make_unique<QWidget>());
    ActiveScreenCode = ScreenCodePreferences;
    Form_Preferences = screens().back().get();
    // A section that cannot be read makes DataSetOpen return false. That is turned into an
    // exception, so the write stops before any press.
    if (!DataModule_APPLICATIONFIELDS->DataSetOpen(section))
        throw pavilo::Exception(QStringLiteral("the definitions of %1 not read").arg(section));
    locateOrFail(DataModule_APPLICATIONFIELDS->ClientDataSet(),
                 QStringLiteral("application_field_key"), field);
}

// The bid field "Paddle No." with its eleven values.
void prepareFieldDelete() {
    // This only positions on the definition; the write's act is what deletes it.
    openDefinitions(QStringLiteral("UserCustomerBid"), QStringLiteral("Paddle No."));
}

// The registration field "Dietary Needs" renamed; its values follow it.
void prepareFieldRename() {
    openDefinitions(QStringLiteral("UserCustomerRegister"), QStringLiteral("Dietary Needs"));
    pd::ClientDataSet& definitions = DataModule_APPLICATIONFIELDS->ClientDataSet();
    // The key itself is renamed and left in edit for the press to post.
    definitions.edit();
    definitions.fieldByName(QStringLiteral("application_field_key"))
        .setAsString(QStringLiteral("Diet X"));
}

pd::ClientDataSet& notes() {
    return DataModule_APPLICATIONNOTES->ClientDataSet_ApplicationNotes;
}

// The note is appended and typed but not posted; the write's press posts it.
void typeNote(const QString& key, const QString& text) {
    notes().append();
    notes().fieldByName(QStringLiteral("note_key")).setAsString(key);
    notes().fieldByName(QStringLiteral("note_blob")).setAsString(text);
}

// The first note of a folder without a notes file.
void prepareFirstNote() {
    openScreen(ScreenCodeNotes, Form_ApplicationNotes, {DataModule_APPLICATIONNOTES});
    typeNote(QStringLiteral("Caterer"), QStringLiteral("Call on Monday"));
}

// A second note, the first one posted already.
void prepareLaterNote() {
    prepareFirstNote();
    // The first note is posted before the second is typed, so only the second is pending when the
    // press comes.
    notes().post();
    typeNote(QStringLiteral("Tables"), QStringLiteral("Forty round tables"));
}

void openMembers() {
    openScreen(ScreenCodeCustomer, Form_Customer,
               {DataModule_CUSTOMER, DataModule_CUSTOMERUSER, DataModule_CUSTOMERUSERNAME,
                DataModule_CUSTOMERADDRESS});
}

// A new member with a city on the first address, a user field and an extra name.
void prepareMember() {
    openMembers();
    pd::ClientDataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    // The new member stays inserted and unposted until the press. Meanwhile the address, user
    // field and name changes are posted into their copies.
    members.insert();
    members.fieldByName(QStringLiteral("cstmr_last_name")).setAsString(QStringLiteral("Quennell"));
    members.fieldByName(QStringLiteral("cstmr_first_name")).setAsString(QStringLiteral("Ada"));
    pd::MemTable& addresses = DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressProxy;
    addresses.first();
    setValue(addresses, QStringLiteral("proxy_address_city"), QStringLiteral("Zeeland"));
    setUserField(DataModule_CUSTOMERUSER->kbmMemTable_CustomerUserProxy,
                 QStringLiteral("Home Phone"), QStringLiteral("fieldvalue"),
                 QStringLiteral("555-0101"));
    setUserField(DataModule_CUSTOMERUSERNAME->kbmMemTable_CustomerUserNameProxy,
                 QStringLiteral("Spouse"), QStringLiteral("fieldvalueln"),
                 QStringLiteral("Quennell"));
}

// Member 11 (no registration, no bid) with its addresses, user fields and names.
void prepareMemberDelete() {
    openMembers();
    locateOrFail(DataModule_CUSTOMER->ClientDataSet_Customer, QStringLiteral("cstmr_key"), 11);
}

// These modules' memory tables are the screen's editing copies, which must still hold what was
// typed after a refusal.
QList<EntityDataModule*> registrationCopies() {
    return {DataModule_CUSTOMERORDERDETAIL, DataModule_CUSTOMERORDERUSER};
}

QList<EntityDataModule*> memberCopies() {
    return {DataModule_CUSTOMERUSER, DataModule_CUSTOMERUSERNAME, DataModule_CUSTOMERADDRESS};
}

QList<EntityDataModule*> expenseCopies() {
    return {DataModule_VENDOREXPENSEDETAIL, DataModule_VENDOREXPENSEUSER};
}

void postOwner(EntityDataModule* owner) {
    // Posting the owner's data set starts the write on disk, and OK is given to any question it
    // asks.
    withOk([owner] { owner->ClientDataSet().post(); });
}

void deleteOwner(EntityDataModule* owner) {
    withOk([owner] { owner->ClientDataSet().deleteRecord(); });
}

// The owner is kept as a function and called only when the press runs. The map can therefore be
// built before any module exists, and it reaches the modules of whatever run is current.
Write postWrite(std::function<void()> prepare, std::function<EntityDataModule*()> owner,
                std::function<QList<EntityDataModule*>()> copies, QStringList tables) {
    Write write;
    write.prepare = std::move(prepare);
    write.owner = owner;
    write.act = [owner] { postOwner(owner()); };
    write.copies = std::move(copies);
    write.tables = std::move(tables);
    return write;
}

Write deleteWrite(std::function<void()> prepare, std::function<EntityDataModule*()> owner,
                  std::function<QList<EntityDataModule*>()> copies, QStringList tables) {
    // Built as a post write; its act is then swapped for a delete and the write is marked as
    // deleting.
    Write write = postWrite(std::move(prepare), owner, std::move(copies), std::move(tables));
    write.act = [owner] { deleteOwner(owner()); };
    write.deletes = true;
    return write;
}

// Each list names every table the write touches on disk. bid-move also lists VENDOR_AUCTION_ITEM
// because the item flags move with the line. The field writes list the table that holds the
// field's values.
QMap<QString, Write> makeWrites() {
    const QStringList registrationTables{QStringLiteral("CUSTOMER_ORDER"),
                                         QStringLiteral("CUSTOMER_ORDER_DETAIL"),
                                         QStringLiteral("CUSTOMER_ORDER_USER")};
    const QStringList memberTables{QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMER_ADDRESS"),
                                   QStringLiteral("CUSTOMER_USER"),
                                   QStringLiteral("CUSTOMER_USER_NAME")};
    const QStringList expenseTables{QStringLiteral("VENDOR_EXPENSE"),
                                    QStringLiteral("VENDOR_EXPENSE_DETAIL"),
                                    QStringLiteral("VENDOR_EXPENSE_USER")};
    const auto registrations = [] {
        return static_cast<EntityDataModule*>(DataModule_CUSTOMERORDER);
    };
    const auto members = [] { return static_cast<EntityDataModule*>(DataModule_CUSTOMER); };
    const auto expenses = [] { return static_cast<EntityDataModule*>(DataModule_VENDOREXPENSE); };
    const auto noteModule = [] {
        return static_cast<EntityDataModule*>(DataModule_APPLICATIONNOTES);
    };
    // Writes with no editing copies use this empty list.
    const auto none = [] { return QList<EntityDataModule*>(); };

    QMap<QString, Write> all;
    all.insert(QStringLiteral("registration"), postWrite(prepareRegistration, registrations,
                                                         registrationCopies, registrationTables));
    all.insert(
        QStringLiteral("registration-pay"),
        postWrite(prepareRegistrationPay, registrations, registrationCopies, registrationTables));
    all.insert(QStringLiteral("business"),
               postWrite(
                   prepareBusiness,
                   [] { return static_cast<EntityDataModule*>(DataModule_BUSINESS); },
                   [] { return QList<EntityDataModule*>{DataModule_BUSINESSUSER}; },
                   {QStringLiteral("BUSINESS"), QStringLiteral("BUSINESS_USER")}));
    all.insert(QStringLiteral("expense"),
               postWrite(prepareExpense, expenses, expenseCopies, expenseTables));
    all.insert(QStringLiteral("expense-delete"),
               deleteWrite(openExpense, expenses, expenseCopies, expenseTables));
    all.insert(QStringLiteral("auction-items"),
               postWrite(
                   prepareAuctionItems,
                   [] { return static_cast<EntityDataModule*>(DataModule_VENDORAUCTION); },
                   [] {
                       return QList<EntityDataModule*>{DataModule_VENDORAUCTIONITEM,
                                                       DataModule_VENDORAUCTIONUSER};
                   },
                   {QStringLiteral("VENDOR_AUCTION"), QStringLiteral("VENDOR_AUCTION_ITEM"),
                    QStringLiteral("VENDOR_AUCTION_USER")}));
    all.insert(
        QStringLiteral("bid-move"),
        postWrite(
            prepareBidMove,
            [] { return static_cast<EntityDataModule*>(DataModule_CUSTOMERAUCTION); },
            [] {
                return QList<EntityDataModule*>{DataModule_CUSTOMERAUCTIONDETAIL,
                                                DataModule_CUSTOMERAUCTIONUSER};
            },
            {QStringLiteral("CUSTOMER_AUCTION"), QStringLiteral("CUSTOMER_AUCTION_DETAIL"),
             QStringLiteral("CUSTOMER_AUCTION_USER"), QStringLiteral("VENDOR_AUCTION_ITEM")}));
    all.insert(QStringLiteral("note"), postWrite(prepareFirstNote, noteModule, none,
                                                 {QStringLiteral("APPLICATION_NOTES")}));
    all.insert(QStringLiteral("note-later"), postWrite(prepareLaterNote, noteModule, none,
                                                       {QStringLiteral("APPLICATION_NOTES")}));
    const auto definitions = [] {
        return static_cast<EntityDataModule*>(DataModule_APPLICATIONFIELDS);
    };
    all.insert(QStringLiteral("field-delete"),
               deleteWrite(prepareFieldDelete, definitions, none,
                           {QStringLiteral("APPLICATION_FIELDS"),
                            QStringLiteral("CUSTOMER_AUCTION_USER")}));
    all.insert(QStringLiteral("field-rename"), postWrite(prepareFieldRename, definitions, none,
                                                         {QStringLiteral("APPLICATION_FIELDS"),
                                                          QStringLiteral("CUSTOMER_ORDER_USER")}));
    Write member = postWrite(prepareMember, members, memberCopies, memberTables);
    // A new member's key is assigned on save. rowsState writes any cstmr_key above 40 as new, so a
    // saved key of 41 reads "cstmr_key=new" while 40 keeps its number.
    member.newKeyField = QStringLiteral("cstmr_key");
    member.newKeysAbove = 40;
    all.insert(QStringLiteral("member"), member);
    all.insert(QStringLiteral("member-delete"),
               deleteWrite(prepareMemberDelete, members, memberCopies, memberTables));
    return all;
}

} // namespace

const QMap<QString, Write>& writes() {
    // Built once, on the first call, and shared for the rest of the run.
    static const QMap<QString, Write> all = makeWrites();
    return all;
}

Modules::Modules() {
    // The notes modules are created along with the rest. Physical sizes are read only once the
    // modules exist.
    CreateProgramModules({.notes = true});
    DataModule_Database->GetPhysicalSizesForTableCreation();
}

Modules::~Modules() {
    // Screens close first, so no screen global still points at a window when the modules are
    // released.
    closeScreens();
    ReleaseProgramModules({.notes = true});
}

void closeScreens() {
    // Every screen global is nulled before the windows are destroyed below, so none is left
    // pointing at a deleted window.
    for (QWidget** global : {&Form_CustomerRegistration, &Form_Preferences, &Form_Vendor,
                             &Form_VendorExpense, &Form_VendorAuctionItem,
                             &Form_CustomerAuctionItem, &Form_ApplicationNotes, &Form_Customer})
        *global = nullptr;
    ActiveScreenCode = 0;
    screens().clear();
}

namespace {

// Rows are sorted before hashing, so the same rows in any order give the same state. The result is
// the row count, a space, and the hash as 16 zero-padded hex digits; three rows give "3 " followed
// by 16 hex digits.
QString stateOf(QStringList texts) {
    texts.sort();
    return QStringLiteral("%1 %2")
        .arg(texts.size())
        .arg(pd::ChangeJournal::hash(texts.join(QLatin1Char('\n')).toUtf8()), 16, 16,
             QLatin1Char('0'));
}

} // namespace

QString rowsState(pd::DataSet& rows, const Write& write) {
    QStringList texts;
    // Walks from the first row to the end, leaving the data set positioned past its last row.
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList values;
        for (const pd::Field* field : rows.fields()) {
            // Date, time, timestamp and calculated fields are skipped, so they play no part in the
            // state.
            if (field->dataType() == pd::FieldType::DateTime ||
                field->dataType() == pd::FieldType::TimeStamp || field->isCalculated())
                continue;
            // A value above newKeysAbove in the named field, matched by name without case, is
            // written as new. A kept new row therefore gives the same state whatever key it was
            // given.
            const bool newKey =
                !write.newKeyField.isEmpty() &&
                field->fieldName().compare(write.newKeyField, Qt::CaseInsensitive) == 0 &&
                field->asInteger() > write.newKeysAbove;
            values << field->fieldName() + QLatin1Char('=') +
                          (newKey ? QStringLiteral("new") : field->asString());
        }
        // Each row becomes one text of name=value pairs joined by bars, in field order.
        texts << values.join(QLatin1Char('|'));
    }
    return stateOf(texts);
}

QString fileState(const QString& folder, const QString& table, const Write& write) {
    pd::ClientDataSet rows;
    // The table file is the folder's cds<table>.xml; for example, cdsCUSTOMER.xml for CUSTOMER.
    rows.setFileName(folder + QStringLiteral("/cds") + table + QStringLiteral(".xml"));
    // A missing file holds no rows, as an empty one.
    if (!QFileInfo::exists(rows.fileName()))
        return stateOf({});
    // Opened read-only, since only the state of the rows is wanted.
    rows.readOnly = true;
    rows.open();
    const QString state = rowsState(rows, write);
    // The file name is cleared before close, so the closing data set is no longer tied to the
    // table file.
    rows.setFileName(QString());
    rows.close();
    return state;
}

void say(const QString& line) {
    // Each line is flushed as soon as it is written, so it reaches the reading process even if
    // this process is ended later.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace pavilo::test::briefcase
