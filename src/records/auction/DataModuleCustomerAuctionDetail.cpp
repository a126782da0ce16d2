/*
 * Keeps the lines of a bid transaction, one row per auction item, and lets the screen edit them in
 * an in-memory editing copy. Stored rows reach the copy through InsertCADProxy, which the
 * InsertProxyRow override calls. They go back through UpdatePhysicalFromProxy, which numbers the
 * line keys by position. Handlers bound on the copy check each posted line, keep the running bid
 * sum in FSums, and set or clear item flags in the vendor item module. FItemNoBeforeEdit,
 * FItemNoToPost and FItemNoDeleted carry item numbers from a Before handler to its After handler,
 * and FProxyPopulating turns the checks and flag changes off while it is set.
 */
#include "records/auction/DataModuleCustomerAuctionDetail.h"

#include "common/LibStrng.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/DBGrid.h"
#include "program/FieldSizes.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/money/MoneyTotals.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;
using pavilo::Currency;

// Program-wide instance; the destructor clears it only when it points at the instance being
// destroyed.
TDataModule_CUSTOMERAUCTIONDETAIL* DataModule_CUSTOMERAUCTIONDETAIL = nullptr;

namespace {

// Columns of CUSTOMER_AUCTION_DETAIL: member, bid and line keys form the primary key, and member
// plus bid key tie a line to its transaction. SessionField is read from the master transaction's
// dataset, not from this table.
const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString BidKeyField = QStringLiteral("cstmr_actn_key");
const QString LineKeyField = QStringLiteral("cstmr_actn_det_key");
const QString ItemNoField = QStringLiteral("cstmr_actn_det_item_no");
const QString DescriptionField = QStringLiteral("cstmr_actn_det_description");
const QString BidField = QStringLiteral("cstmr_actn_det_bid");
const QString SessionField = QStringLiteral("cstmr_actn_session");

// Columns of the editing copy, built in CreateProxyStructure; ProxyCalcExtended is the hidden
// calculated field.
const QString ProxyItemNo = QStringLiteral("proxy_item_no");
const QString ProxyDescription = QStringLiteral("proxy_description");
const QString ProxyBid = QStringLiteral("proxy_bid");
const QString ProxyCalcExtended = QStringLiteral("proxy_calc_extended");

// Temporary index on the bid module's report table, added and removed inside
// WriteRptRecordsSpecial.
const QString ReportIndex = QStringLiteral("RptIndx");

} // namespace

// The primary key is member;bid;line, and the master fields member;bid make this dataset follow
// the master's current transaction row. The editing copy opens with the module and acts as the
// lines copy; the report copy is a memory table.
EntityDefinition TDataModule_CUSTOMERAUCTIONDETAIL::DetailDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMERAUCTIONDETAIL");
    d.tableName = QStringLiteral("CUSTOMER_AUCTION_DETAIL");
    d.entityName = QStringLiteral("CustomerAuctionDetail");
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodeCustomerAuctionItem;
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndex");
    primary.fields =
        MemberKeyField + QLatin1Char(';') + BidKeyField + QLatin1Char(';') + LineKeyField;
    primary.options = pd::IndexOption::Primary;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.masterFields = MemberKeyField + QLatin1Char(';') + BidKeyField;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::Lines;
    d.reportCopy = ReportCopyKind::MemTable;
    return d;
}

TDataModule_CUSTOMERAUCTIONDETAIL::TDataModule_CUSTOMERAUCTIONDETAIL(QObject* owner)
    : TDataModule_CUSTOMERAUCTIONDETAIL(ProgramBidModule(), owner) {}

// The copy's handlers, among them the BeforeOpen that builds its fields, are bound after linking
// to the master and before DataModuleCreate runs.
TDataModule_CUSTOMERAUCTIONDETAIL::TDataModule_CUSTOMERAUCTIONDETAIL(EntityDataModule& bids,
                                                                     QObject* owner)
    : LineCopyDataModule(DetailDefinition(), owner), SQLDataSet_CustomerAuctionDetail(SQLDataSet()),
      DataSetProvider_CustomerAuctionDetail(DataSetProvider()),
      ClientDataSet_CustomerAuctionDetail(ClientDataSet()),
      DataSource_CustomerAuctionDetail(DataSource()),
      kbmMemTable_CustomerAuctionDetailProxy(*EditingCopy()),
      DataSource_CustomerAuctionDetailProxy(*EditingCopySource()),
      kbmMemTable_CustomerAuctionDetailRpt(*ReportingMemTable()),
      DataSource_CustomerAuctionDetailRpt(*ReportingSource()) {
    LinkToMaster(bids);
    BindCopyEvents();
    DataModuleCreate();
}

TDataModule_CUSTOMERAUCTIONDETAIL::~TDataModule_CUSTOMERAUCTIONDETAIL() {
    if (DataModule_CUSTOMERAUCTIONDETAIL == this)
        DataModule_CUSTOMERAUCTIONDETAIL = nullptr;
}

// Session of the master's current row, or an empty string while the master dataset is closed.
QString TDataModule_CUSTOMERAUCTIONDETAIL::BidSession() {
    const pd::ClientDataSet& bid = Master()->ClientDataSet();
    return bid.active() ? bid.fieldByName(SessionField).asString() : QString();
}

// Passes a flag value for an item of the current session to the vendor item module: 1 always goes
// through, and 0 only under the rule below. It throws a DataSetError when the vendor item module
// does not exist, even for a release that would have been skipped.
void TDataModule_CUSTOMERAUCTIONDETAIL::SetItemFlag(int itemNo, int value) {
    if (!DataModule_VENDORAUCTIONITEM)
        throw pd::DataSetError(QStringLiteral("The auction item module does not exist"));
    const QString session = BidSession();
    // Only a line that holds its item releases it: a line whose item another bid took
    // meanwhile (seen after a refused post) leaves that bid's flag alone.
    if (value == 0 && !StoredItemNumbers().contains(itemNo) &&
        !DataModule_VENDORAUCTIONITEM->ItemFlagPending(session, itemNo))
        return;
    DataModule_VENDORAUCTIONITEM->SetBidUpon(session, itemNo, value);
}

// Does nothing unless the copy is in edit or insert; otherwise hands the typed bid, as currency,
// to Money::RefuseBeyondBound under the label Bid.
void TDataModule_CUSTOMERAUCTIONDETAIL::RefuseLineOutOfRange() {
    const pd::MemTable& copy = *EditingCopy();
    if (copy.state() == pd::DataSetState::dsEdit || copy.state() == pd::DataSetState::dsInsert)
        Money::RefuseBeyondBound(copy.fieldByName(ProxyBid).asCurrency(), QStringLiteral("Bid"));
}

// The numbers recorded when a line's edit began belong to that edit alone: once it is
// cancelled, a later new line must not release the item the cancelled edit started from.
void TDataModule_CUSTOMERAUCTIONDETAIL::ForgetLineEdit() {
    FItemNoBeforeEdit = 0;
    FSums.ForgetEdit();
}

// Installs the editing copy's handlers. copyLabel names the copy in traces, for example
// TDataModule_CUSTOMERAUCTIONDETAIL.kbmMemTable_CustomerAuctionDetailProxy, built from the
// definition's class and entity names.
void TDataModule_CUSTOMERAUCTIONDETAIL::BindCopyEvents() {
    pd::MemTable& copy = *EditingCopy();
    const QString copyLabel = Definition().className + QStringLiteral(".kbmMemTable_") +
                              Definition().entityName + QStringLiteral("Proxy");
    // The copy's fields are rebuilt before every open.
    copy.BeforeOpen = [this](pd::DataSet&) { CreateProxyStructure(); };
    copy.AfterOpen = [this, copyLabel](pd::DataSet& ds) {
        Trace::Enter(copyLabel + QStringLiteral("AfterOpen"));
        TDataModule_Database& db = RequireDataModuleDatabase();
        // All fields are hidden first. The loop then shows only the three in the layout and moves
        // them to positions 0, 1 and 2, so the grid shows Description, Item No. and Bid in that
        // order while the calculated field stays hidden.
        db.SetFieldVisible(ds, false);
        const struct {
            QString field;
            QString label;
            int width;
        } layout[] = {{ProxyDescription, QStringLiteral("Description"), 56},
                      {ProxyItemNo, QStringLiteral("Item No."), 10},
                      {ProxyBid, QStringLiteral("Bid"), 10}};
        int position = 0;
        for (const auto& column : layout) {
            pd::Field& field = ds.fieldByName(column.field);
            field.visible = true;
            db.SetFieldDisplayName(ds, column.field, column.label);
            db.SetFieldDisplayWidth(ds, column.field, column.width);
            ds.moveField(field, position++);
        }
        // Bid is shown with two decimal places.
        db.FieldDisplayDecimalPlaces(ds, ProxyBid, 2, 2);
        Money::BoundTypedAmount(ds.fieldByName(ProxyBid), 4);
        Trace::Leave();
    };
    // Records the line's bid and item number as they were before the change. FItemNoBeforeEdit is
    // 0 unless this ran for the line being posted, because ForgetLineEdit resets it after each
    // post and cancel; AfterPost reads 0 as a new line.
    copy.BeforeEdit = [this](pd::DataSet& ds) {
        FSums.BeginEdit(ds.fieldByName(ProxyBid).asCurrency());
        FItemNoBeforeEdit = ds.fieldByName(ProxyItemNo).asInteger();
    };
    // Checks are skipped while FProxyPopulating is set. FItemNoToPost keeps the item number of the
    // line about to be posted for AfterPost.
    copy.BeforePost = [this, copyLabel](pd::DataSet& ds) {
        Trace::Enter(copyLabel + QStringLiteral("BeforePost"));
        if (!FProxyPopulating) {
            EmptyFieldTest(ProxyItemNo, QStringLiteral("Item No."), ds);
            EmptyFieldTest(ProxyDescription, QStringLiteral("Description"), ds);
            EmptyFieldTest(ProxyBid, QStringLiteral("Bid"), ds);
            RefuseLineOutOfRange();
            FItemNoToPost = ds.fieldByName(ProxyItemNo).asInteger();
        }
        Trace::Leave();
    };
    // Moves the bid-upon flag with the line. For a new line on item 7, FItemNoBeforeEdit is 0, so
    // item 7 is flagged. For a line changed from item 7 to 9, item 7 is released and 9 is flagged.
    // If only the bid of item 7 changed, both numbers are 7 and no flag changes. The edit's
    // numbers are then forgotten, and DeleteButtonEnabler recomputes the sums.
    copy.AfterPost = [this, copyLabel](pd::DataSet& ds) {
        Trace::Enter(copyLabel + QStringLiteral("AfterPost"));
        if (!FProxyPopulating) {
            const int itemNo = ds.fieldByName(ProxyItemNo).asInteger();
            if (FItemNoBeforeEdit == 0) {
                SetItemFlag(FItemNoToPost, 1);
            } else if (FItemNoBeforeEdit != itemNo) {
                SetItemFlag(FItemNoBeforeEdit, 0);
                SetItemFlag(FItemNoToPost, 1);
            }
            ForgetLineEdit();
            DeleteButtonEnabler();
        }
        Trace::Leave();
    };
    // The item number is taken before the delete, while the deleted line is still the current row.
    copy.BeforeDelete = [this](pd::DataSet& ds) {
        FItemNoDeleted = ds.fieldByName(ProxyItemNo).asInteger();
    };
    // Releases the deleted line's item unless FProxyPopulating is set or the item number was 0;
    // FItemNoDeleted is reset in every case.
    copy.AfterDelete = [this](pd::DataSet&) {
        EvaluateMasterState();
        if (!FProxyPopulating) {
            if (FItemNoDeleted != 0)
                SetItemFlag(FItemNoDeleted, 0);
            DeleteButtonEnabler();
        }
        FItemNoDeleted = 0;
    };
    copy.AfterInsert = [this](pd::DataSet&) {
        if (!FProxyPopulating)
            EvaluateMasterState();
    };
    copy.AfterEdit = [this](pd::DataSet&) { EvaluateMasterState(); };
    // A cancelled edit's recorded numbers are dropped even while populating or closing; only the
    // button and footer refresh are skipped then.
    copy.AfterCancel = [this](pd::DataSet&) {
        ForgetLineEdit();
        if (!FProxyPopulating && !ClosingFlag) {
            DeleteButtonEnabler();
            // The footer and the total go back with the line.
            UpdateGridFooter();
        }
    };
    // Runs for each fetched row and each field change in the row being edited, and refreshes the
    // working sum. The grid and footer are redrawn only with the screen open and FProxyPopulating
    // clear. Nothing happens while the module closes.
    copy.OnCalcFields = [this](pd::DataSet&) {
        if (ClosingFlag)
            return;
        SetWorkingAmountSum();
        if (!FProxyPopulating && ScreenOpen()) {
            UpdateItemGrid();
            UpdateGridFooter();
        }
    };
    // Both scroll handlers act only while the screen is open.
    copy.BeforeScroll = [this](pd::DataSet&) {
        if (ScreenOpen())
            SearchClearoutEvaluation();
    };
    copy.AfterScroll = [this](pd::DataSet&) {
        if (!ClosingFlag && ScreenOpen())
            UpdateGridFooter();
    };
}

// Defines the copy's three fields and then the calculated field. For each field it adds an
// ascending index X1<FIELD> and a descending one X-1<FIELD>, for example X1PROXY_ITEM_NO and
// X-1PROXY_ITEM_NO. Only the item-number indexes are unique, so the copy cannot hold two lines for
// one item. The active ascending item-number index keeps the lines in item-number order.
void TDataModule_CUSTOMERAUCTIONDETAIL::CreateProxyStructure() {
    Trace::Enter(QStringLiteral("TDataModule_CUSTOMERAUCTIONDETAIL CreateProxyStructure"));
    pd::MemTable& copy = *EditingCopy();
    copy.fieldDefs().clear();
    copy.fieldDefs().add(ProxyItemNo, pd::FieldType::Integer);
    copy.fieldDefs().add(ProxyDescription, pd::FieldType::String,
                         TextLengthOfStorageSize(dbpwItemDescription));
    copy.fieldDefs().add(ProxyBid, pd::FieldType::Float);
    copy.indexDefs().clear();
    copy.createTable();
    CreateProxyCalcField();
    for (const QString& field : {ProxyItemNo, ProxyDescription, ProxyBid}) {
        const pd::IndexOptions unique =
            field == ProxyItemNo ? pd::IndexOptions(pd::IndexOption::Unique) : pd::IndexOptions();
        copy.indexDefs().add(QStringLiteral("X1") + field.toUpper(), field, unique);
        copy.indexDefs().add(QStringLiteral("X-1") + field.toUpper(), field,
                             unique | pd::IndexOption::Descending);
    }
    copy.setIndexName(QStringLiteral("X1") + ProxyItemNo.toUpper());
    Trace::Leave();
}

// The hidden calculated field only makes the copy run its calculated-fields event whenever a
// row is fetched or a field of the row in edit changes: that event keeps the sum current.
void TDataModule_CUSTOMERAUCTIONDETAIL::CreateProxyCalcField() {
    pd::Field& field = EditingCopy()->addCalculatedField(ProxyCalcExtended, pd::FieldType::Float);
    field.visible = false;
}

// Appends the client dataset's current row to the copy and posts it. The post runs the copy's
// BeforePost and AfterPost handlers, whose checks and flag changes are skipped only while
// FProxyPopulating is set.
void TDataModule_CUSTOMERAUCTIONDETAIL::InsertCADProxy() {
    Trace::Enter(QStringLiteral("TDataModule_CUSTOMERAUCTIONDETAIL.InsertCADProxy") +
                 QString(18, QLatin1Char(' ')) + QString(39, QLatin1Char('X')));
    pd::MemTable& copy = *EditingCopy();
    const pd::ClientDataSet& cds = ClientDataSet();
    copy.append();
    copy.fieldByName(ProxyItemNo).setAsInteger(cds.fieldByName(ItemNoField).asInteger());
    copy.fieldByName(ProxyDescription).setAsString(cds.fieldByName(DescriptionField).asString());
    Trace::Write(
        QStringLiteral("       ClientDataSet_CustomerAuctionDetail.FieldByName(cadd).AsString=>") +
        cds.fieldByName(DescriptionField).asString() + QStringLiteral("<"));
    copy.fieldByName(ProxyBid).setAsFloat(cds.fieldByName(BidField).asFloat());
    copy.post();
    Trace::Leave();
}

// Rewrites the stored lines from the copy. RewriteFromCopy calls the lambda with each row's
// position, which becomes the line key. The bid key comes from the master's current row, and the
// bid passes through RoundThroughFormat with a four-decimal pattern before it is stored.
void TDataModule_CUSTOMERAUCTIONDETAIL::UpdatePhysicalFromProxy() {
    Trace::Enter(Label(QStringLiteral("UpdatePhysicalFromProxy")));
    pd::ClientDataSet& cds = ClientDataSet();
    const pd::MemTable& copy = *EditingCopy();
    const pd::ClientDataSet& bid = Master()->ClientDataSet();
    RewriteFromCopy([&](int position) {
        cds.fieldByName(BidKeyField).setValue(bid.fieldByName(BidKeyField).value());
        cds.fieldByName(LineKeyField).setAsInteger(position);
        cds.fieldByName(ItemNoField).setAsInteger(copy.fieldByName(ProxyItemNo).asInteger());
        cds.fieldByName(DescriptionField)
            .setAsString(copy.fieldByName(ProxyDescription).asString());
        cds.fieldByName(BidField).setAsFloat(
            RoundThroughFormat(QStringLiteral("0.0000"), copy.fieldByName(ProxyBid).asFloat()));
    });
    Trace::Leave();
}

void TDataModule_CUSTOMERAUCTIONDETAIL::DeleteButtonEnabler() {
    LineCopyDataModule::DeleteButtonEnabler();
    if (EditingCopy()->active())
        SetAmountSum();
}

// Recomputes the posted sum by reading every copy row by index; each bid is turned into Currency
// before it is added. A closed copy settles the default Currency value.
void TDataModule_CUSTOMERAUCTIONDETAIL::SetAmountSum() {
    Trace::Enter(Label(QStringLiteral("SetAmountSum")));
    pd::MemTable& copy = *EditingCopy();
    Currency sum;
    if (copy.active()) {
        const pd::Field& bid = copy.fieldByName(ProxyBid);
        for (int row = 0; row < copy.recordCount(); ++row)
            sum += Currency::fromDouble(copy.valueAt(row, bid).toDouble());
    }
    FSums.Settle(sum);
    Trace::Leave();
}

// With the copy closed, the working sum falls back to the posted sum; otherwise FSums.Follow gets
// the current row's state and bid.
void TDataModule_CUSTOMERAUCTIONDETAIL::SetWorkingAmountSum() {
    const pd::MemTable& copy = *EditingCopy();
    if (!copy.active()) {
        FSums.Settle(FSums.Posted());
        return;
    }
    FSums.Follow(copy.rowState(), copy.fieldByName(ProxyBid).asCurrency());
}

void TDataModule_CUSTOMERAUCTIONDETAIL::ClearWorkingAmountSum() {
    FSums.Clear();
}

QString TDataModule_CUSTOMERAUCTIONDETAIL::GetWorkingAmountSumAsStr() const {
    // The money rule: a sum of bids of 0.125 shows 0.12, as the total is worked on it.
    return Money::SumText(FSums.Working());
}

// Does nothing with the screen closed; otherwise refreshes the footer and, when the transaction
// module exists, the transaction's total.
void TDataModule_CUSTOMERAUCTIONDETAIL::UpdateGridFooter() {
    Trace::Enter(Label(QStringLiteral("UpdateGridFooter")));
    if (ScreenOpen()) {
        ShowFooterSum();
        if (DataModule_CUSTOMERAUCTION)
            DataModule_CUSTOMERAUCTION->SetTotalAuction();
    }
    Trace::Leave();
}

// The footer is keyed by the upper-cased field name PROXY_BID; nothing is shown if the control is
// missing or is not a DBGrid.
void TDataModule_CUSTOMERAUCTIONDETAIL::ShowFooterSum() {
    if (!ScreenOpen() || ClosingFlag)
        return;
    if (auto* grid = dynamic_cast<pavilo::widgets::DBGrid*>(
            ScreenControl(QStringLiteral("wwDBGrid_OrderItems"))))
        grid->setColumnFooter(ProxyBid.toUpper(), GetWorkingAmountSumAsStr());
}

void TDataModule_CUSTOMERAUCTIONDETAIL::UpdateItemGrid() {
    Trace::Enter(QStringLiteral("TDataModule_CUSTOMERORDERDETAIL.UpdateItemGrid"));
    if (QWidget* grid = ScreenControl(QStringLiteral("wwDBGrid_OrderItems")))
        grid->update();
    Trace::Leave();
}

// Reads the item number of every client dataset row by index; duplicates are kept, and a closed
// dataset gives an empty list.
QList<int> TDataModule_CUSTOMERAUCTIONDETAIL::StoredItemNumbers() {
    QList<int> items;
    pd::ClientDataSet& cds = ClientDataSet();
    if (!cds.active())
        return items;
    const pd::Field& item = cds.fieldByName(ItemNoField);
    for (int row = 0; row < cds.recordCount(); ++row)
        items << cds.valueAt(row, item).toInt();
    return items;
}

// Same as StoredItemNumbers, but for the editing copy's rows.
QList<int> TDataModule_CUSTOMERAUCTIONDETAIL::CopyItemNumbers() {
    QList<int> items;
    pd::MemTable& copy = *EditingCopy();
    if (!copy.active())
        return items;
    const pd::Field& item = copy.fieldByName(ProxyItemNo);
    for (int row = 0; row < copy.recordCount(); ++row)
        items << copy.valueAt(row, item).toInt();
    return items;
}

// Every stored item passes SetItemFlag's release rule, since it is in StoredItemNumbers. With no
// stored lines nothing is called, not even the check that the item module exists.
void TDataModule_CUSTOMERAUCTIONDETAIL::ReleaseBidOnItems() {
    Trace::Enter(Label(QStringLiteral("ReleaseBidOnItems")));
    for (const int itemNo : StoredItemNumbers())
        SetItemFlag(itemNo, 0);
    Trace::Leave();
}

// Inside WithTableOpen, gives the report table the client dataset's structure, applies the index,
// opens it, fills it and moves to its first row. The matching structure is what lets
// WriteRptRecordsSpecial copy every field by name.
void TDataModule_CUSTOMERAUCTIONDETAIL::PopulateReportingProxySpecial(const QString& indexFields) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxySpecial")));
    pd::MemTable& copy = *ReportingMemTable();
    WithTableOpen([&] {
        RequireDataModuleDatabase().CreateIdenticalkbmProxyStructure(copy, ClientDataSet());
        SetReportIndex(copy, indexFields);
        copy.open();
        WriteRptRecordsSpecial(indexFields);
        copy.first();
    });
    Trace::Leave();
}

// Copies client rows, from the current cursor to the end, into the report table. It keeps only
// rows whose member and bid keys are found in the bid module's report table. It throws before
// touching anything when the bid transaction module is missing.
void TDataModule_CUSTOMERAUCTIONDETAIL::WriteRptRecordsSpecial(const QString&) {
    Trace::Enter(Label(QStringLiteral("WriteRptRecordsSpecial")));
    if (!DataModule_CUSTOMERAUCTION)
        throw pd::DataSetError(QStringLiteral("The bid transaction module does not exist"));
    pd::MemTable& bids = *DataModule_CUSTOMERAUCTION->ReportingMemTable();
    pd::MemTable& copy = *ReportingMemTable();
    pd::ClientDataSet& cds = ClientDataSet();
    const QString bidKeys = MemberKeyField + QLatin1Char(';') + BidKeyField;
    bids.indexDefs().add(ReportIndex, bidKeys);
    bids.setIndexName(ReportIndex);
    try {
        for (; !cds.eof(); cds.next()) {
            const QVariantList key{cds.fieldByName(MemberKeyField).value(),
                                   cds.fieldByName(BidKeyField).value()};
            if (!bids.locate(bidKeys, key))
                continue;
            copy.append();
            for (const pd::Field* field : cds.fields())
                copy.fieldByName(field->fieldName()).setValue(field->value());
            copy.post();
        }
    } catch (...) {
        bids.setIndexName(QString());
        bids.indexDefs().clear();
        throw;
    }
    bids.setIndexName(QString());
    bids.indexDefs().clear();
    Trace::Leave();
}
