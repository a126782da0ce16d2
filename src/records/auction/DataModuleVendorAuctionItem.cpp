/*
 * Keeps a session's auction items in the table and lets the item screen edit them through an
 * in-memory copy with its own proxy columns. PopulateProxy fills the copy row by row through
 * InsertVAIProxy, and ProxyRefilled then records which stored item number each copy row came from.
 * UpdatePhysicalFromProxy deletes every table row and writes the copy back, using that record to
 * carry each item's bid-upon flag across, since the copy has no flag. The copy's handlers check
 * the required columns, draw new item numbers from a counter, refuse deleting held items and put
 * the master transaction into edit. The flag methods work on the table itself: WithItemRow finds
 * one item on the session-and-number index for SetBidUpon, ItemBidUpon and ItemFlagPending, and
 * SessionBidFilter narrows the table to items no bid line holds.
 */
#include "records/auction/DataModuleVendorAuctionItem.h"

#include "common/LibStrng.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/HeldAuctionItems.h"
#include "records/money/MoneyTotals.h"
#include "trace/TraceCalls.h"

#include <QHash>

namespace pd = pavilo::data;

TDataModule_VENDORAUCTIONITEM* DataModule_VENDORAUCTIONITEM = nullptr;

namespace {

// Table columns; the proxy names below are the copy's columns, mapped one to one by InsertVAIProxy
// and UpdatePhysicalFromProxy, except the bid-upon flag, which has no copy column.
const QString KeyField = QStringLiteral("vndr_key");
const QString SessionField = QStringLiteral("vndr_actn_session");
const QString ItemNoField = QStringLiteral("vndr_actn_item_no");
const QString DescriptionField = QStringLiteral("vndr_actn_item_description");
const QString ValueField = QStringLiteral("vndr_actn_item_value");
const QString PercentField = QStringLiteral("vndr_actn_item_return_percent");
const QString MinimumField = QStringLiteral("vndr_actn_item_return_minimum");
const QString BidUponField = QStringLiteral("vndr_actn_item_bid_upon");

const QString ProxyItemNo = QStringLiteral("proxy_item_no");
const QString ProxyDescription = QStringLiteral("proxy_item_description");
const QString ProxyValue = QStringLiteral("proxy_item_value");
const QString ProxyPercent = QStringLiteral("proxy_item_return_percent");
const QString ProxyMinimum = QStringLiteral("proxy_item_return_minimum");

// BidUponIndex is the one WithItemRow locates on; CounterName is the counter the copy's BeforePost
// draws a new item number from.
const QString PrimaryIndex = QStringLiteral("CDSPrimaryIndex");
const QString BidUponIndex = QStringLiteral("CDSBidUponIndex");
const QString CounterName = QStringLiteral("VENDOR_AUCTION_ITEM");

// The filter's text form of a session: in single quotes, quotes inside doubled.
QString quoted(const QString& text) {
    // Doubling the quotes keeps a session such as Spring's one literal in the filter: it becomes
    // 'Spring''s'.
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

EntityDefinition TDataModule_VENDORAUCTIONITEM::ItemDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_VENDORAUCTIONITEM");
    d.tableName = QStringLiteral("VENDOR_AUCTION_ITEM");
    d.entityName = QStringLiteral("VendorAuctionItem");
    // The after-post step is the module's own (held back under the bid screen).
    d.handlers =
        EntityHandler::AfterOpen | EntityHandler::AfterDelete | EntityHandler::OnReconcileError;
    d.screenCode = ScreenCodeVendorAuctionItem;
    // The primary index orders rows by vendor, session, item number and description.
    pd::IndexDef primary;
    primary.name = PrimaryIndex;
    primary.fields = KeyField + QLatin1Char(';') + SessionField + QLatin1Char(';') + ItemNoField +
                     QLatin1Char(';') + DescriptionField;
    primary.options = pd::IndexOption::Primary;
    pd::IndexDef bidUpon;
    // Marked unique on session and item number, so one session's item numbers cannot repeat across
    // vendors, and a locate on these two fields finds at most one row.
    bidUpon.name = BidUponIndex;
    bidUpon.fields = SessionField + QLatin1Char(';') + ItemNoField;
    bidUpon.options = pd::IndexOption::Unique;
    d.indexes = {primary, bidUpon};
    d.activeIndex = PrimaryIndex;
    // The items follow the auction row they belong to by vendor key and session.
    d.masterFields = KeyField + QLatin1Char(';') + SessionField;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::Lines;
    d.reportCopy = ReportCopyKind::MemTable;
    return d;
}

// DataModule_VENDORAUCTION may be null here, in which case no master is linked.
TDataModule_VENDORAUCTIONITEM::TDataModule_VENDORAUCTIONITEM(QObject* owner)
    : TDataModule_VENDORAUCTIONITEM(DataModule_VENDORAUCTION, owner) {}

TDataModule_VENDORAUCTIONITEM::TDataModule_VENDORAUCTIONITEM(EntityDataModule* auctions,
                                                             QObject* owner)
    : LineCopyDataModule(ItemDefinition(), owner), SQLDataSet_VendorAuctionItem(SQLDataSet()),
      DataSetProvider_VendorAuctionItem(DataSetProvider()),
      ClientDataSet_VendorAuctionItem(ClientDataSet()), DataSource_VendorAuctionItem(DataSource()),
      kbmMemTable_VendorAuctionItemProxy(*EditingCopy()),
      DataSource_VendorAuctionItemProxy(*EditingCopySource()),
      kbmMemTable_VendorAuctionItemRpt(*ReportingMemTable()),
      DataSource_VendorAuctionItemRpt(*ReportingSource()) {
    // Without a master the link is skipped, so the table is not narrowed to one transaction.
    if (auctions)
        LinkToMaster(*auctions);
    pd::ClientDataSet& cds = ClientDataSet();
    cds.BeforeOpen = [this](pd::DataSet& ds) {
        Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeOpen")));
        RequireDataModuleDatabase().ReleaseFilterBeforeOpen(ds);
        Trace::Leave();
    };
    // SetBidUpon leaves its own index active; every open starts on the primary one again.
    const pd::DataSet::Event familyAfterOpen = cds.AfterOpen;
    // The after-open handler already bound is captured and called after the index reset, so its
    // steps still run on every open.
    cds.AfterOpen = [this, familyAfterOpen](pd::DataSet& ds) {
        if (ClientDataSet().indexName() != PrimaryIndex)
            ClientDataSet().setIndexName(PrimaryIndex);
        familyAfterOpen(ds);
    };
    // Outside the customer auction item screen each table post is applied to the store at once; on
    // that screen it stays in the change log, which DataSetClose cancels if still pending.
    cds.AfterPost = [this](pd::DataSet& ds) {
        Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterPost")));
        if (ActiveScreenCode != ScreenCodeCustomerAuctionItem)
            ApplyToStore(ds);
        Trace::Leave();
    };
    BindCopyEvents();
    DataModuleCreate();
}

// The global is cleared only when it points to this instance, so destroying another instance
// leaves it alone.
TDataModule_VENDORAUCTIONITEM::~TDataModule_VENDORAUCTIONITEM() {
    if (DataModule_VENDORAUCTIONITEM == this)
        DataModule_VENDORAUCTIONITEM = nullptr;
}

void TDataModule_VENDORAUCTIONITEM::BindCopyEvents() {
    pd::MemTable& copy = *EditingCopy();
    const QString copyLabel = Definition().className + QStringLiteral(".kbmMemTable_") +
                              Definition().entityName + QStringLiteral("Proxy");
    // The copy's columns are defined afresh each time it opens.
    copy.BeforeOpen = [this](pd::DataSet&) { CreateProxyStructure(); };
    copy.BeforePost = [this, copyLabel](pd::DataSet& ds) {
        Trace::Enter(copyLabel + QStringLiteral("BeforePost"));
        // While PopulateProxy fills the copy, posts skip the blank checks and the numbering, so
        // each filled row keeps the stored item number instead of drawing a new one.
        if (!FProxyPopulating) {
            EmptyFieldTest(ProxyDescription, QStringLiteral("Description"), ds);
            EmptyFieldTest(ProxyPercent, QStringLiteral("Rtrn %"), ds);
            EmptyFieldTest(ProxyMinimum, QStringLiteral("Rtrn Min."), ds);
            // A number taken is never given back, also when the transaction is cancelled.
            if (ds.state() == pd::DataSetState::dsInsert) {
                // Throwing here fails the post, so the row stays in insert and no number is drawn.
                if (!DataModule_AUTOINCREMENT)
                    throw pd::DataSetError(QStringLiteral("The key generator does not exist"));
                ds.fieldByName(ProxyItemNo)
                    .setAsInteger(DataModule_AUTOINCREMENT->AutoIncrement(1, CounterName));
            }
        }
        Trace::Leave();
    };
    // Inserts during filling leave the master alone; only a user's insert puts the transaction
    // into edit.
    const auto masterEdits = [this](pd::DataSet&) {
        if (!FProxyPopulating)
            EvaluateMasterState();
    };
    // A stored item that a bid line holds stays: the line would keep an item that is gone.
    copy.BeforeDelete = [this](pd::DataSet& ds) {
        // Only a posted row is checked: a row still in insert or edit has nothing stored under its
        // state, and without a master there is no session to ask about.
        if (FProxyPopulating || ds.state() != pd::DataSetState::dsBrowse || !Master())
            return;
        // The check uses the number the row shows now; a refusal shows its warning and aborts, so
        // the row is not deleted.
        const int itemNo = ds.fieldByName(ProxyItemNo).asInteger();
        if (StoredItemNumbers().contains(itemNo))
            RefuseRemovingHeldItems(Master()->ClientDataSet().fieldByName(SessionField).asString(),
                                    {itemNo});
    };
    copy.AfterInsert = masterEdits;
    copy.AfterEdit = [this](pd::DataSet&) { EvaluateMasterState(); };
    // A posted row makes the copy non-empty, so the delete button can be enabled.
    copy.AfterPost = [this](pd::DataSet&) {
        if (!FProxyPopulating)
            DeleteButtonEnabler();
    };
    // Any delete marks the transaction changed, even during filling; the button is updated only
    // outside it.
    copy.AfterDelete = [this](pd::DataSet&) {
        EvaluateMasterState();
        if (!FProxyPopulating)
            DeleteButtonEnabler();
    };
    // While DataSetClose runs, ClosingFlag keeps cancels from touching the screen's button.
    copy.AfterCancel = [this](pd::DataSet&) {
        if (!FProxyPopulating && !ClosingFlag)
            DeleteButtonEnabler();
    };
}

// Called before each open of the copy, so the copy always starts empty with these five columns.
void TDataModule_VENDORAUCTIONITEM::CreateProxyStructure() {
    Trace::Enter(QStringLiteral("TDataModule_VENDORAUCTIONITEM CreateProxyStructure"));
    pd::MemTable& copy = *EditingCopy();
    copy.fieldDefs().clear();
    copy.fieldDefs().add(ProxyItemNo, pd::FieldType::Integer);
    copy.fieldDefs().add(ProxyDescription, pd::FieldType::String, 128);
    copy.fieldDefs().add(ProxyValue, pd::FieldType::Float);
    copy.fieldDefs().add(ProxyPercent, pd::FieldType::Float);
    copy.fieldDefs().add(ProxyMinimum, pd::FieldType::Float);
    // With its indexes cleared the copy has no index set, so its rows keep the order they were
    // added in.
    copy.indexDefs().clear();
    copy.createTable();
    TDataModule_Database& db = RequireDataModuleDatabase();
    const struct {
        QString field;
        QString label;
        int width;
    } layout[] = {{ProxyItemNo, QStringLiteral("Item No."), 8},
                  {ProxyDescription, QStringLiteral("Description"), 48},
                  {ProxyValue, QStringLiteral("Value"), 10},
                  {ProxyPercent, QStringLiteral("Rtrn %"), 10},
                  {ProxyMinimum, QStringLiteral("Rtrn Min."), 10}};
    for (const auto& column : layout) {
        db.SetFieldDisplayName(copy, column.field, column.label);
        db.SetFieldDisplayWidth(copy, column.field, column.width);
    }
    // Value, percent and minimum are each shown with two decimals.
    for (const QString& field : {ProxyValue, ProxyPercent, ProxyMinimum})
        db.FieldDisplayDecimalPlaces(copy, field, 2, 2);
    // Typed as the values are kept: cents, and the return percent to three decimals.
    Money::BoundTypedAmount(copy.fieldByName(ProxyValue), 2);
    Money::BoundTypedAmount(copy.fieldByName(ProxyPercent), 3);
    Money::BoundTypedAmount(copy.fieldByName(ProxyMinimum), 2);
    Trace::Leave();
}

void TDataModule_VENDORAUCTIONITEM::DataSetClose() {
    Trace::Enter(Label(QStringLiteral("DataSetClose")));
    // Set first so that closing the copy and cancelling the table do not update the screen.
    ClosingFlag = true;
    pd::MemTable& copy = *EditingCopy();
    // The copy is closed before the table it mirrors.
    if (copy.active())
        copy.close();
    pd::ClientDataSet& cds = ClientDataSet();
    if (cds.active()) {
        // Flag changes that no bid transaction committed never reach the store: a briefcase
        // table would otherwise write them into its file at close.
        if (cds.changeCount() > 0)
            cds.cancelUpdates();
        cds.close();
    }
    Trace::Leave();
}

// Copies the table's current row into a new posted copy row; PopulateProxy calls it per row with
// FProxyPopulating set, so the stored number is kept.
void TDataModule_VENDORAUCTIONITEM::InsertVAIProxy() {
    Trace::Enter(Label(QStringLiteral("InsertVAIProxy")));
    pd::MemTable& copy = *EditingCopy();
    const pd::ClientDataSet& cds = ClientDataSet();
    copy.append();
    copy.fieldByName(ProxyItemNo).setAsInteger(cds.fieldByName(ItemNoField).asInteger());
    copy.fieldByName(ProxyDescription).setAsString(cds.fieldByName(DescriptionField).asString());
    copy.fieldByName(ProxyValue).setAsFloat(cds.fieldByName(ValueField).asFloat());
    copy.fieldByName(ProxyPercent).setAsFloat(cds.fieldByName(PercentField).asFloat());
    copy.fieldByName(ProxyMinimum).setAsFloat(cds.fieldByName(MinimumField).asFloat());
    copy.post();
    Trace::Leave();
}

// Writes the copy back over the transaction's items, rounding each amount: a value of 12.345 is
// written through the format 0.00, the percent through 0.000.
void TDataModule_VENDORAUCTIONITEM::UpdatePhysicalFromProxy() {
    Trace::Enter(Label(QStringLiteral("UpdatePhysicalFromProxy")));
    pd::ClientDataSet& cds = ClientDataSet();
    const pd::MemTable& copy = *EditingCopy();
    EntityDataModule* auctions = Master();
    if (!auctions)
        throw pd::DataSetError(QStringLiteral("The vendor auction module does not exist"));
    const pd::ClientDataSet& auction = auctions->ClientDataSet();
    // The copy has no flag: an item a bid line holds keeps its stored flag through the
    // rewrite, a new item is written open.
    QHash<int, QVariant> storedFlags;
    for (int row = 0; row < cds.recordCount(); ++row)
        storedFlags.insert(cds.valueAt(row, cds.fieldByName(ItemNoField)).toInt(),
                           cds.valueAt(row, cds.fieldByName(BidUponField)));
    // Every row gets the vendor key and session of the auction's current row, so all items are
    // written under one transaction.
    RewriteFromCopy([&](int) {
        const int itemNo = copy.fieldByName(ProxyItemNo).asInteger();
        cds.fieldByName(KeyField).setValue(auction.fieldByName(KeyField).value());
        cds.fieldByName(SessionField).setValue(auction.fieldByName(SessionField).value());
        cds.fieldByName(ItemNoField).setAsInteger(itemNo);
        cds.fieldByName(DescriptionField)
            .setAsString(copy.fieldByName(ProxyDescription).asString());
        cds.fieldByName(ValueField)
            .setAsFloat(
                RoundThroughFormat(QStringLiteral("0.00"), copy.fieldByName(ProxyValue).asFloat()));
        cds.fieldByName(PercentField)
            .setAsFloat(RoundThroughFormat(QStringLiteral("0.000"),
                                           copy.fieldByName(ProxyPercent).asFloat()));
        cds.fieldByName(MinimumField)
            .setAsFloat(RoundThroughFormat(QStringLiteral("0.00"),
                                           copy.fieldByName(ProxyMinimum).asFloat()));
        // A renumbered item keeps the flag stored under its number as it was filled.
        const auto filledFrom = storedNumberOfCopyRow_.constFind(copy.bookmark().rowId);
        const QVariant flag = filledFrom == storedNumberOfCopyRow_.cend()
                                  ? QVariant()
                                  : storedFlags.value(filledFrom.value());
        // A null stored flag is not written, so the appended row keeps whatever the field holds
        // after append.
        if (flag.isValid() && !flag.isNull())
            cds.fieldByName(BidUponField).setValue(flag);
    });
    Trace::Leave();
}

// Builds a filter such as vndr_actn_session = 'S1' AND vndr_actn_item_bid_upon <> '1' and sets it
// and the filtered state only when they differ from the current ones.
void TDataModule_VENDORAUCTIONITEM::SessionBidFilter(const QString& session) {
    Trace::Enter(QStringLiteral("GREENTDataModule_VENDORAUCTIONITEM.SessionBidFilter"));
    Trace::Write(QStringLiteral("       SessionStr=>") + session + QStringLiteral("<"));
    const QString filter = SessionField + QStringLiteral(" = ") + quoted(session) +
                           QStringLiteral(" AND ") + BidUponField + QStringLiteral(" <> ") +
                           QStringLiteral("'1'");
    Trace::Write(QStringLiteral("       Filter =>") + filter + QStringLiteral("<"));
    pd::ClientDataSet& cds = ClientDataSet();
    if (cds.filter() != filter)
        cds.setFilter(filter);
    if (!cds.filtered())
        cds.setFiltered(true);
    Trace::Leave();
}

// The filter is turned off so an item hidden by SessionBidFilter, such as one already held, is
// still found; the filtered state is restored on the normal and the throwing path alike.
bool TDataModule_VENDORAUCTIONITEM::WithItemRow(const QString& session, int itemNo,
                                                const std::function<void()>& step) {
    pd::ClientDataSet& cds = ClientDataSet();
    const bool wasFiltered = cds.filtered();
    if (wasFiltered)
        cds.setFiltered(false);
    bool found = false;
    try {
        // The index is left on BidUponIndex afterwards; AfterOpen puts the primary one back on the
        // next open.
        if (cds.indexName() != BidUponIndex)
            cds.setIndexName(BidUponIndex);
        found = cds.locate(SessionField + QLatin1Char(';') + ItemNoField,
                           QVariantList{session, itemNo});
        if (found)
            step();
    } catch (...) {
        if (wasFiltered)
            cds.setFiltered(true);
        throw;
    }
    if (wasFiltered)
        cds.setFiltered(true);
    return found;
}

// The post goes through the table's AfterPost, so the flag reaches the store at once or waits in
// the change log, as that handler decides.
void TDataModule_VENDORAUCTIONITEM::SetBidUpon(const QString& session, int itemNo, int value) {
    Trace::Enter(Label(QStringLiteral("SetBidUpon")));
    Trace::Write(QStringLiteral("       SessionStr=") + session);
    Trace::Write(QStringLiteral("       ItemNo=") + QString::number(itemNo));
    Trace::Write(QStringLiteral("       UpdateValue=") + QString::number(value));
    pd::ClientDataSet& cds = ClientDataSet();
    const bool found = WithItemRow(session, itemNo, [&] {
        Trace::Write(QStringLiteral("       KEYFOUND"));
        cds.edit();
        cds.fieldByName(BidUponField).setAsInteger(value);
        cds.post();
    });
    if (!found)
        Trace::Write(QStringLiteral("       NOT KEYFOUND  -  should not see this "));
    Trace::Leave();
}

// Only the exact value 1 counts as held; another value or a missing row gives false.
bool TDataModule_VENDORAUCTIONITEM::ItemBidUpon(const QString& session, int itemNo) {
    bool held = false;
    WithItemRow(session, itemNo,
                [&] { held = ClientDataSet().fieldByName(BidUponField).asInteger() == 1; });
    return held;
}

// Reads every row the table holds, in row order; an inactive table gives an empty list.
QList<int> TDataModule_VENDORAUCTIONITEM::StoredItemNumbers() {
    QList<int> numbers;
    pd::ClientDataSet& cds = ClientDataSet();
    if (!cds.active())
        return numbers;
    for (int row = 0; row < cds.recordCount(); ++row)
        numbers << cds.valueAt(row, cds.fieldByName(ItemNoField)).toInt();
    return numbers;
}

// Maps each copy row's id to the item number it had right after filling; rows added afterwards get
// no entry.
void TDataModule_VENDORAUCTIONITEM::ProxyRefilled() {
    storedNumberOfCopyRow_.clear();
    pd::MemTable& copy = *EditingCopy();
    for (int row = 0; row < copy.recordCount(); ++row)
        storedNumberOfCopyRow_.insert(copy.bookmarkAt(row).rowId,
                                      copy.valueAt(row, copy.fieldByName(ProxyItemNo)).toInt());
}

// Example: a row filled as item 7 that now shows 9 adds 7; rows added after filling, having no
// entry, are never listed.
QList<int> TDataModule_VENDORAUCTIONITEM::RenumberedItemNumbers() {
    QList<int> renumbered;
    pd::MemTable& copy = *EditingCopy();
    if (!copy.active())
        return renumbered;
    for (int row = 0; row < copy.recordCount(); ++row) {
        const auto filledFrom = storedNumberOfCopyRow_.constFind(copy.bookmarkAt(row).rowId);
        if (filledFrom != storedNumberOfCopyRow_.cend() &&
            copy.valueAt(row, copy.fieldByName(ProxyItemNo)).toInt() != filledFrom.value())
            renumbered << filledFrom.value();
    }
    return renumbered;
}

// The numbers every copy row shows now, in row order, including renumbered and added rows; an
// inactive copy gives an empty list.
QList<int> TDataModule_VENDORAUCTIONITEM::CopyItemNumbers() {
    QList<int> numbers;
    pd::MemTable& copy = *EditingCopy();
    if (!copy.active())
        return numbers;
    for (int row = 0; row < copy.recordCount(); ++row)
        numbers << copy.valueAt(row, copy.fieldByName(ProxyItemNo)).toInt();
    return numbers;
}

// Any update status other than unmodified counts as pending, so a flag set and not yet applied to
// the store reads true; a missing row gives false.
bool TDataModule_VENDORAUCTIONITEM::ItemFlagPending(const QString& session, int itemNo) {
    bool pending = false;
    WithItemRow(session, itemNo,
                [&] { pending = ClientDataSet().updateStatus() != pd::RowStatus::Unmodified; });
    return pending;
}
