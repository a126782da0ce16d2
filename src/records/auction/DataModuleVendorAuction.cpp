/*
 * Defines the vendor auction transactions, one per session, as a detail of the vendor module.
 * Their item and user-field details are edited through copies and cascade with the transaction.
 * Two guards protect bid lines that hold items. The chained BeforeDelete refuses to delete a
 * transaction whose stored items are held, and ComputeValues refuses to renumber or drop held
 * items when an edited transaction is written back. Both reach the items through Detail(ItemTable)
 * and skip the item lookup when that detail is not the vendor item module.
 */
#include "records/auction/DataModuleVendorAuction.h"

#include "platform/dataset/DataSetError.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/HeldAuctionItems.h"
#include "records/vendor/DataModuleVendor.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

// Returned by Screen(); it starts out null.
QWidget* Form_VendorAuctionItem = nullptr;
TDataModule_VENDORAUCTION* DataModule_VENDORAUCTION = nullptr;

namespace {

const QString SessionField = QStringLiteral("vndr_actn_session");
const QString EntryField = QStringLiteral("vndr_actn_date_entry");
const QString ModifyField = QStringLiteral("vndr_actn_date_modify");
const QString ItemTable = QStringLiteral("VENDOR_AUCTION_ITEM");

} // namespace

// The primary index sorts vendor;session descending. The handler set is MasterHandlers without
// AfterInsert, AfterEdit, BeforeScroll and OnUpdateData.
EntityDefinition TDataModule_VENDORAUCTION::AuctionDefinition() {
    EntityDefinition d;
    d.entryStampField = EntryField;
    d.modifyStampField = ModifyField;
    d.className = QStringLiteral("TDataModule_VENDORAUCTION");
    d.tableName = QStringLiteral("VENDOR_AUCTION");
    d.entityName = QStringLiteral("VendorAuction");
    d.sets = EntitySet::Screen | EntitySet::Reporting;
    d.handlers =
        MasterHandlers & ~EntityHandlers(EntityHandler::AfterInsert | EntityHandler::AfterEdit |
                                         EntityHandler::BeforeScroll | EntityHandler::OnUpdateData);

    d.screenCode = ScreenCodeVendorAuctionItem;
    d.gridFields = {SessionField};
    d.labels = {{SessionField, QStringLiteral("Session")},
                {EntryField, QStringLiteral("Entry Date")},
                {ModifyField, QStringLiteral("Modify Date")}};
    d.widths = {{SessionField, 18}};

    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndx");
    primary.fields = QStringLiteral("vndr_key;") + SessionField;
    primary.options = pd::IndexOptions(pd::IndexOption::Primary) | pd::IndexOption::Descending;
    // A session has one transaction over all vendors.
    pd::IndexDef unique;
    unique.name = QStringLiteral("CDSUniqueIndx");
    unique.fields = SessionField;
    unique.options = pd::IndexOption::Unique;
    d.indexes = {primary, unique};
    d.activeIndex = primary.name;
    d.masterFields = QStringLiteral("vndr_key");

    d.reportCopy = ReportCopyKind::MemTable;

    d.trimFields = {SessionField};
    d.requiredFields = {{SessionField, QStringLiteral("Session")}};

    d.editingCopyDetails = {ItemTable, QStringLiteral("VENDOR_AUCTION_USER")};
    d.cascadeDetails = d.editingCopyDetails;
    d.dependantKeyField = QStringLiteral("vndr_key");
    // The items and user fields carry the transaction's session.
    d.writtenKeyFields = {{SessionField, QStringLiteral("Session")}};

    d.deleteQuestion = QStringLiteral("Delete Transaction %1?");
    d.navigateAwayQuestion = QStringLiteral("Changes will be lost without posting.");
    d.duplicateKeyText = QStringLiteral("A %1 of %2 already exists");
    d.foreignKeyDeleteWarning = QStringLiteral(
        "Cannot Delete this session because there is \"foreign key data\" associated with it");

    d.screen.grid = QStringLiteral("wwDBGrid_Order");
    d.screen.statusBar = QStringLiteral("fcStatusBar1");
    // The receipt is offered while a stored transaction is shown.
    d.screen.detailButtons = {QStringLiteral("BitBtn_ItemReceipt")};
    return d;
}

// Uses ProgramVendorModule() as the master.
TDataModule_VENDORAUCTION::TDataModule_VENDORAUCTION(QObject* owner)
    : TDataModule_VENDORAUCTION(ProgramVendorModule(), owner) {}

// DataModuleCreate runs before BindDeleteGuard, so the guard wraps whatever BeforeDelete handler
// stands after creation.
TDataModule_VENDORAUCTION::TDataModule_VENDORAUCTION(TDataModule_VENDOR& vendors, QObject* owner)
    : EntityDataModule(AuctionDefinition(), owner), SQLDataSet_VendorAuction(SQLDataSet()),
      DataSetProvider_VendorAuction(DataSetProvider()),
      ClientDataSet_VendorAuction(ClientDataSet()), DataSource_VendorAuction(DataSource()),
      kbmMemTable_VendorAuctionRpt(*ReportingMemTable()),
      DataSource_VendorAuctionRpt(*ReportingSource()) {
    LinkToMaster(vendors);
    DataModuleCreate();
    BindDeleteGuard();
}

TDataModule_VENDORAUCTION::~TDataModule_VENDORAUCTION() {
    if (DataModule_VENDORAUCTION == this)
        DataModule_VENDORAUCTION = nullptr;
}

QWidget* TDataModule_VENDORAUCTION::Screen() const {
    return Form_VendorAuctionItem;
}

// A transaction whose items a stored bid line holds is refused before its question: the bid
// line would keep an item that no longer exists.
void TDataModule_VENDORAUCTION::BindDeleteGuard() {
    // Saves the BeforeDelete already installed and calls it after the held-item check; if the
    // check throws, the saved handler does not run. Without a vendor item detail the item list is
    // empty.
    pd::ClientDataSet& cds = ClientDataSet();
    const pd::DataSet::Event familyDelete = cds.BeforeDelete;
    cds.BeforeDelete = [this, familyDelete](pd::DataSet& dataSet) {
        Trace::Enter(Label(QStringLiteral("RefuseDeleteOfHeldItems")));
        const QString session = dataSet.fieldByName(SessionField).asString();
        QList<int> itemNos;
        if (auto* items = qobject_cast<TDataModule_VENDORAUCTIONITEM*>(Detail(ItemTable)))
            itemNos = items->StoredItemNumbers();
        RefuseRemovingHeldItems(session, itemNos, session);
        Trace::Leave();
        familyDelete(dataSet);
    };
}

// Runs after the editing copies' pending edits were posted: an item a stored bid line holds
// may not leave the transaction with the write-back.
void TDataModule_VENDORAUCTION::ComputeValues(pd::DataSet& dataSet) {
    // Acts only on an edited transaction with the item detail present. For example, with stored
    // items {1,2,3}, copy {1,4} and renumbered {2}, item 2 goes to the renumbering check and
    // dropped is {3}, because 1 is kept and 2 counts as renumbered.
    auto* items = qobject_cast<TDataModule_VENDORAUCTIONITEM*>(Detail(ItemTable));
    if (!items || dataSet.state() != pd::DataSetState::dsEdit)
        return;
    const QString session = dataSet.fieldByName(SessionField).asString();
    // A held item whose number changed is the same item under another number: the bid line
    // would name a number no item has, or another item.
    const QList<int> renumbered = items->RenumberedItemNumbers();
    RefuseRenumberingHeldItems(session, renumbered);
    const QList<int> kept = items->CopyItemNumbers();
    QList<int> dropped;
    for (int itemNo : items->StoredItemNumbers()) {
        if (!kept.contains(itemNo) && !renumbered.contains(itemNo))
            dropped << itemNo;
    }
    RefuseRemovingHeldItems(session, dropped);
}

// For session S1 this gives "Delete Transaction S1?".
QString TDataModule_VENDORAUCTION::DeleteQuestionText(pd::DataSet& dataSet) const {
    return Definition().deleteQuestion.arg(dataSet.fieldByName(SessionField).asString());
}

// For session S1 this gives "A Session of S1 already exists".
QString TDataModule_VENDORAUCTION::DuplicateKeyText(pd::DataSet& dataSet) const {
    return Definition().duplicateKeyText.arg(QStringLiteral("Session"),
                                             dataSet.fieldByName(SessionField).asString());
}

// Throws a DataSetError when no vendor auction module exists.
TDataModule_VENDORAUCTION& ProgramVendorAuctionModule() {
    if (!DataModule_VENDORAUCTION)
        throw pd::DataSetError(QStringLiteral("The vendor auction module does not exist"));
    return *DataModule_VENDORAUCTION;
}
