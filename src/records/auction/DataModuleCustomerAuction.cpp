/*
 * Implements the bid transaction module. BidDefinition describes the table, labels, indexes and
 * details to the shared entity module, and the constructor links to the member master, wraps
 * several dataset events with its own handlers and then runs the creation step. While a row is
 * edited, a change to any money field recomputes the charge total from the lines' working sum, and
 * the payment total, with totalsGuard_ stopping the resulting field writes from re-entering. A
 * post is checked first, and then the row, lines, user fields and item flags are applied in one
 * store transaction; a refused post is taken back into edit with the item flags restored. A delete
 * releases the items and cascades the details in one transaction, while resuming_ keeps the insert
 * and scroll handlers from disturbing a resume.
 */
#include "records/auction/DataModuleCustomerAuction.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberDetailDefinitions.h"
#include "records/money/MoneyTotals.h"
#include "trace/TraceCalls.h"

#include <optional>

namespace pd = pavilo::data;
using pavilo::Currency;

QWidget* Form_CustomerAuctionItem = nullptr;
// Stays null until the program body creates the module; the destructor clears it only when it
// still points to the instance being destroyed.
TDataModule_CUSTOMERAUCTION* DataModule_CUSTOMERAUCTION = nullptr;

namespace {

// Key of the owning member row: the master link field and the first part of the primary index.
const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString KeyField = QStringLiteral("cstmr_actn_key");
const QString SessionField = QStringLiteral("cstmr_actn_session");
const QString DiscountPercentField = QStringLiteral("cstmr_actn_discnt_prcnt");
const QString DiscountAmountField = QStringLiteral("cstmr_actn_discnt_amt");
const QString ShippingField = QStringLiteral("cstmr_actn_shipping_amt");
const QString TaxPercentField = QStringLiteral("cstmr_actn_sale_tax_prcnt");
const QString TaxAmountField = QStringLiteral("cstmr_actn_sale_tax_amt");
const QString TotalField = QStringLiteral("cstmr_actn_total_amt");
const QString CashField = QStringLiteral("cstmr_actn_paid_cash_amt");
const QString CreditField = QStringLiteral("cstmr_actn_paid_credit_amt");
const QString OtherField = QStringLiteral("cstmr_actn_paid_other_amt");
const QString PaidField = QStringLiteral("cstmr_actn_paid_amt");
const QString EntryField = QStringLiteral("cstmr_actn_date_entry");
const QString ModifyField = QStringLiteral("cstmr_actn_date_modify");

// Table names of the two details; LineModule and UserModule look them up by these names, and
// BidDefinition lists both as editing-copy and cascade details.
const QString LineTable = QStringLiteral("CUSTOMER_AUCTION_DETAIL");
const QString UserTable = QStringLiteral("CUSTOMER_AUCTION_USER");
// Shared caption of the key, used as its grid label, as the written-key caption and in the
// key-violation and delete messages.
const QString TranIdLabel = QStringLiteral("Tran. Id");

// The nine money fields whose change recomputes both totals.
const QStringList MoneyFields{DiscountPercentField, DiscountAmountField, ShippingField,
                              TaxPercentField,      TaxAmountField,      CashField,
                              CreditField,          OtherField,          PaidField};

// True only in edit or insert; both total setters return early in any other state, so a field
// change while browsing leaves the stored totals as they are.
bool editing(pd::DataSetState state) {
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

// A money field as typed: none when its text is blank.
std::optional<Currency> typedAmount(const pd::DataSet& dataSet, const QString& field) {
    // Blank is judged on the trimmed text, so a field holding only spaces counts as not typed;
    // callers turn the absence into a zero Currency, except for the two percents, which stay
    // absent.
    const pd::Field& f = dataSet.fieldByName(field);
    if (f.asString().trimmed().isEmpty())
        return std::nullopt;
    return f.asCurrency();
}

} // namespace

// Built afresh on each call and handed to the base constructor. The primary index orders by member
// key then transaction key with the descending option, and a second, unique index on the
// transaction key alone keeps a key from repeating across members.
EntityDefinition TDataModule_CUSTOMERAUCTION::BidDefinition() {
    EntityDefinition d;
    d.entryStampField = EntryField;
    d.modifyStampField = ModifyField;
    d.className = QStringLiteral("TDataModule_CUSTOMERAUCTION");
    d.tableName = QStringLiteral("CUSTOMER_AUCTION");
    d.entityName = QStringLiteral("CustomerAuction");
    d.sets = EntitySet::Screen | EntitySet::Reporting;
    // After post, before delete and the post error are the module's own.
    d.handlers =
        MasterHandlers & ~EntityHandlers(EntityHandler::AfterPost) &
        ~EntityHandlers(EntityHandler::BeforeDelete) & ~EntityHandlers(EntityHandler::AfterEdit) &
        ~EntityHandlers(EntityHandler::OnPostError) & ~EntityHandlers(EntityHandler::OnUpdateData);
    d.screenCode = ScreenCodeCustomerAuctionItem;
    d.gridFields = {KeyField, SessionField};
    d.labels = {{KeyField, TranIdLabel},
                {SessionField, QStringLiteral("Session")},
                {DiscountPercentField, QStringLiteral("Discount Percent")},
                {DiscountAmountField, QStringLiteral("Discount Amount")},
                {ShippingField, QStringLiteral("Shipping Amount")},
                {TaxPercentField, QStringLiteral("Sales Tax Percent")},
                {TaxAmountField, QStringLiteral("Sales Tax Amount")},
                {TotalField, QStringLiteral("Transaction Total")},
                {EntryField, QStringLiteral("Entry Date")},
                {QStringLiteral("cstmr_actn_date_ship"), QStringLiteral("Ship Date")},
                {QStringLiteral("cstmr_actn_date_due"), QStringLiteral("Due Date")},
                {QStringLiteral("cstmr_actn_terms"), QStringLiteral("Terms")},
                {QStringLiteral("cstmr_actn_po"), QStringLiteral("P.O.")}};
    d.widths = {{KeyField, 10}, {SessionField, 18}};
    // Each entry gives a field's decimal places, three for the tax percent and two for every other
    // field, with the third value zero in all of them.
    d.decimals = {{DiscountPercentField, 2, 0},
                  {DiscountAmountField, 2, 0},
                  {ShippingField, 2, 0},
                  {TaxPercentField, 3, 0},
                  {TaxAmountField, 2, 0},
                  {TotalField, 2, 0},
                  {CashField, 2, 0},
                  {CreditField, 2, 0},
                  {OtherField, 2, 0},
                  {PaidField, 2, 0}};
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndx");
    // Index field lists are joined with a semicolon, giving cstmr_key;cstmr_actn_key.
    primary.fields = MemberKeyField + QLatin1Char(';') + KeyField;
    primary.options = pd::IndexOption::Primary | pd::IndexOption::Descending;
    pd::IndexDef unique;
    unique.name = QStringLiteral("CDSUniqueIndx");
    unique.fields = KeyField;
    unique.options = pd::IndexOption::Unique;
    d.indexes = {primary, unique};
    d.activeIndex = primary.name;
    d.masterFields = MemberKeyField;
    d.reportCopy = ReportCopyKind::MemTable;
    d.trimFields = {SessionField};
    d.requiredFields = {{SessionField, QStringLiteral("Session")}};
    d.newKeyField = KeyField;
    d.keyCounterName = QStringLiteral("CUSTOMER_AUCTION");
    d.editingCopyDetails = {LineTable, UserTable};
    d.cascadeDetails = {LineTable, UserTable};
    d.dependantKeyField = MemberKeyField;
    d.writtenKeyFields = {{KeyField, TranIdLabel}};
    d.navigateAwayQuestion = QStringLiteral("Changes will be lost without posting.");
    d.screen.navigator = QStringLiteral("DBNavigator1");
    d.screen.statusBar = QStringLiteral("fcStatusBar1");
    d.screen.grid = QStringLiteral("wwDBGrid_Order");
    d.screen.searches = {QStringLiteral("wwIncrementalSearch_Order")};
    d.screen.detailButtons = {QStringLiteral("BitBtn_Need_Define_1")};
    d.insertFocusField = SessionField;
    return d;
}

// Delegates to the two-argument constructor, with ProgramMemberModule() as the master.
TDataModule_CUSTOMERAUCTION::TDataModule_CUSTOMERAUCTION(QObject* owner)
    : TDataModule_CUSTOMERAUCTION(ProgramMemberModule(), owner) {}

// The public references bind to the base's own datasets and report table, so they are aliases of
// them. ReportingMemTable and ReportingSource are dereferenced here, which relies on the
// definition asking for a MemTable report copy.
TDataModule_CUSTOMERAUCTION::TDataModule_CUSTOMERAUCTION(EntityDataModule& members, QObject* owner)
    : EntityDataModule(BidDefinition(), owner), SQLDataSet_CustomerAuction(SQLDataSet()),
      DataSetProvider_CustomerAuction(DataSetProvider()),
      ClientDataSet_CustomerAuction(ClientDataSet()), DataSource_CustomerAuction(DataSource()),
      kbmMemTable_CustomerAuctionRpt(*ReportingMemTable()),
      DataSource_CustomerAuctionRpt(*ReportingSource()), NavigatorEnteredFlag(NavigatorActionFlag) {
    // The master link comes first, and the own handlers then wrap the events already installed.
    // Creation runs last, so it already sees the wrapped handlers.
    LinkToMaster(members);
    BindOwnHandlers();
    DataModuleCreate();
}

// Throws a DataSetError instead of returning a null reference when the module has not been created
// or was already destroyed.
TDataModule_CUSTOMERAUCTION& ProgramBidModule() {
    if (!DataModule_CUSTOMERAUCTION)
        throw pd::DataSetError(QStringLiteral("The bid transaction module does not exist"));
    return *DataModule_CUSTOMERAUCTION;
}

// Clearing only on a match means that destroying a second instance leaves the registered one in
// place.
TDataModule_CUSTOMERAUCTION::~TDataModule_CUSTOMERAUCTION() {
    if (DataModule_CUSTOMERAUCTION == this)
        DataModule_CUSTOMERAUCTION = nullptr;
}

QWidget* TDataModule_CUSTOMERAUCTION::Screen() const {
    return Form_CustomerAuctionItem;
}

EntityDataModule* TDataModule_CUSTOMERAUCTION::LineModule() const {
    return Detail(LineTable);
}

EntityDataModule* TDataModule_CUSTOMERAUCTION::UserModule() const {
    return Detail(UserTable);
}

// Returns an empty string instead of reading a field of a closed dataset.
QString TDataModule_CUSTOMERAUCTION::Session() {
    return ClientDataSet().active() ? ClientDataSet().fieldByName(SessionField).asString()
                                    : QString();
}

// The tables one post or delete of a transaction writes: the row, its lines, its user
// fields and the items' flags.
QList<EntityDataModule*> TDataModule_CUSTOMERAUCTION::PostModules() const {
    // The const_cast is needed because the list holds non-const pointers inside a const method.
    // The transaction always comes first, and absent details or an absent item module are skipped,
    // so the list holds one to four modules.
    QList<EntityDataModule*> modules{const_cast<TDataModule_CUSTOMERAUCTION*>(this)};
    for (EntityDataModule* detail : {LineModule(), UserModule()}) {
        if (detail)
            modules << detail;
    }
    if (DataModule_VENDORAUCTIONITEM)
        modules << DataModule_VENDORAUCTIONITEM;
    return modules;
}

// After post, before delete and the post error replace the family's events outright. After insert,
// after cancel and after scroll capture the family's event and call it from inside their own.
void TDataModule_CUSTOMERAUCTION::BindOwnHandlers() {
    pd::ClientDataSet& cds = ClientDataSet();
    cds.AfterPost = [this](pd::DataSet& ds) { AfterPostHandler(ds); };
    cds.BeforeDelete = [this](pd::DataSet& ds) { BeforeDeleteHandler(ds); };
    cds.OnPostError = [this](pd::DataSet& ds, const pavilo::Exception& error, pd::DataAction&) {
        Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("PostError")));
        Trace::Write(QStringLiteral("e.message ******************") + error.message());
        // Matches on the upper-cased message. The grid takes the focus and a KeyViolation naming
        // the key replaces the raw error, e.g. "A Tran. Id of 42 already exists"; any other error
        // leaves the handler without a throw.
        if (error.message().toUpper().contains(QStringLiteral("KEY VIOLATION"))) {
            GridSetFocus();
            throw pd::KeyViolation(QStringLiteral("A %1 of %2 already exists")
                                       .arg(TranIdLabel, ds.fieldByName(KeyField).asString()));
        }
        Trace::Leave();
    };
    // A new transaction starts with no lines; the family's step focuses the session.
    const pd::DataSet::Event familyAfterInsert = cds.AfterInsert;
    cds.AfterInsert = [this, familyAfterInsert](pd::DataSet& ds) {
        // During a resume the working sum is left alone, because ResumeRefusedPost sets it again
        // once the restore is done. Otherwise a new row starts from a cleared sum before the
        // family's step.
        if (!resuming_) {
            if (auto* lines = dynamic_cast<TDataModule_CUSTOMERAUCTIONDETAIL*>(LineModule()))
                lines->ClearWorkingAmountSum();
        }
        familyAfterInsert(ds);
    };
    const pd::DataSet::Event familyAfterCancel = cds.AfterCancel;
    cds.AfterCancel = [this, familyAfterCancel](pd::DataSet& ds) {
        // The family's cancel runs first, and the item list's pending flag changes are then
        // discarded, so flags taken while editing do not outlive the cancelled transaction.
        familyAfterCancel(ds);
        VendorAuctionItemRollBack();
    };
    // The line copy follows the transaction like the user fields; the item list follows its
    // session.
    const pd::DataSet::Event familyAfterScroll = cds.AfterScroll;
    cds.AfterScroll = [this, familyAfterScroll](pd::DataSet& ds) {
        // While a resume repositions the dataset, the whole scroll step is skipped, including the
        // family's step, so the copies being restored are not reloaded.
        if (resuming_)
            return;
        familyAfterScroll(ds);
        // Only with the screen open and copies not being kept. A browsing line copy is refilled
        // for the new current row, and an open item list is filtered to that row's session.
        if (ScreenOpen() && !KeepingCopies()) {
            EntityDataModule* lines = LineModule();
            if (lines && lines->EditingCopyBrowsing())
                lines->PopulateProxy();
            if (DataModule_VENDORAUCTIONITEM &&
                DataModule_VENDORAUCTIONITEM->ClientDataSet().active())
                DataModule_VENDORAUCTIONITEM->SessionBidFilter(Session());
        }
    };
}

// The base layout runs first, and then each of the nine money fields gets the same OnChange. The
// total field is not among them, so writing the total never triggers a recompute.
void TDataModule_CUSTOMERAUCTION::LayoutFields(pd::DataSet& dataSet) {
    EntityDataModule::LayoutFields(dataSet);
    for (const QString& name : MoneyFields)
        dataSet.fieldByName(name).OnChange = [this](pd::Field&) { VisibleFieldOnChange(); };
}

void TDataModule_CUSTOMERAUCTION::VisibleFieldOnChange() {
    // While a setter is writing fields, each setAsCurrency would call this again through the money
    // fields' OnChange; the guard stops that recursion.
    if (totalsGuard_)
        return;
    Trace::Enter(Label(QStringLiteral("VisibleFieldOnChange")));
    SetTotalAuction();
    SetTotalPay();
    Trace::Leave();
}

void TDataModule_CUSTOMERAUCTION::SetTotalAuction() {
    Trace::Enter(Label(QStringLiteral("SetTotalAuction")));
    pd::ClientDataSet& cds = ClientDataSet();
    if (!editing(cds.state())) {
        Trace::Write(
            QStringLiteral("NOT Calculating Total Amount since not in dsEdit or dsInsert"));
        Trace::Write(pd::stateName(cds.state()));
        Trace::Leave();
        return;
    }
    Trace::Write(QStringLiteral("Calculating Total Amount"));
    auto* lines = dynamic_cast<TDataModule_CUSTOMERAUCTIONDETAIL*>(LineModule());
    Money::Charges charges;
    // Without a line module the lines' sum is zero. The percents stay optional, so computeTotals
    // is told whether each one was typed, while blank amounts become zero.
    charges.linesSum = lines ? lines->GetWorkingAmountSum() : Currency();
    charges.discountPercent = typedAmount(cds, DiscountPercentField);
    charges.discountAmount = typedAmount(cds, DiscountAmountField).value_or(Currency());
    charges.taxPercent = typedAmount(cds, TaxPercentField);
    charges.taxAmount = typedAmount(cds, TaxAmountField).value_or(Currency());
    charges.shipping = typedAmount(cds, ShippingField).value_or(Currency());
    const Money::Totals totals = Money::computeTotals(charges);
    // The guard is lowered on both the normal and the exceptional exit. Without the catch, a
    // failed field write would leave it raised and silence every later recompute.
    totalsGuard_ = true;
    try {
        cds.fieldByName(DiscountAmountField).setAsCurrency(totals.discountAmount);
        if (charges.discountPercent) {
            Trace::Write(QStringLiteral("FieldByName(cadp).AsString := ") +
                         cds.fieldByName(DiscountPercentField).asString());
            Trace::Write(QStringLiteral("FieldByName(cada).AsString := ") +
                         cds.fieldByName(DiscountAmountField).asString());
        }
        cds.fieldByName(TaxAmountField).setAsCurrency(totals.taxAmount);
        // Shipping is written back as typed or as zero, so a blank shipping field shows 0.00 after
        // any recompute.
        cds.fieldByName(ShippingField).setAsCurrency(charges.shipping);
        cds.fieldByName(TotalField).setAsCurrency(totals.total);
    } catch (...) {
        totalsGuard_ = false;
        throw;
    }
    totalsGuard_ = false;
    Trace::Leave();
}

void TDataModule_CUSTOMERAUCTION::SetTotalPay() {
    Trace::Enter(Label(QStringLiteral("SetTotalPay")));
    pd::ClientDataSet& cds = ClientDataSet();
    if (!editing(cds.state())) {
        Trace::Write(
            QStringLiteral("NOT Calculating Pay Total Amount since not in dsEdit or dsInsert"));
        Trace::Write(pd::stateName(cds.state()));
        Trace::Leave();
        return;
    }
    totalsGuard_ = true;
    try {
        // Each blank payment is written back as zero and then summed; e.g. cash 10, credit blank
        // and other 5 store credit 0 and a Pay Total of 15.
        Currency paid;
        for (const QString& name : {CashField, CreditField, OtherField}) {
            const Currency amount = typedAmount(cds, name).value_or(Currency());
            cds.fieldByName(name).setAsCurrency(amount);
            paid += amount;
        }
        cds.fieldByName(PaidField).setAsCurrency(paid);
    } catch (...) {
        totalsGuard_ = false;
        throw;
    }
    totalsGuard_ = false;
    Trace::Leave();
}

// The blank session, what the post would refuse, then the payments against the total as they
// stand before this post: no answer is asked for a post that is refused after it.
void TDataModule_CUSTOMERAUCTION::CheckRequiredFields(pd::DataSet& dataSet) {
    EntityDataModule::CheckRequiredFields(dataSet);
    if (auto* lines = dynamic_cast<TDataModule_CUSTOMERAUCTIONDETAIL*>(LineModule()))
        lines->RefuseLineOutOfRange();
    RefuseAmountsBeyondBound();
    // A mismatch asks first. Cancel focuses Pay Total and aborts the post, while OK posts as it
    // stands; e.g. a total of 100 with 90 paid asks, and 100 paid passes without a question.
    if (dataSet.fieldByName(PaidField).asCurrency() !=
            dataSet.fieldByName(TotalField).asCurrency() &&
        !pavilo::dialogs::askOkCancel(QStringLiteral(
            "The Pay Total and the total for the Registration do not match.  Continue anyway?"))) {
        FocusFieldControl(PaidField);
        pd::abortOperation();
    }
}

// After the pending line is posted (its flags set): the lines' items, then both totals.
void TDataModule_CUSTOMERAUCTION::ComputeValues(pd::DataSet&) {
    // An item held elsewhere aborts before any total is written. The totals are then recomputed
    // from the posted lines, and the bounds are checked on the recomputed values.
    RefuseItemsHeldElsewhere();
    SetTotalAuction();
    SetTotalPay();
    RefuseAmountsBeyondBound();
}

// Every amount stored stays within what each store reads back exactly.
void TDataModule_CUSTOMERAUCTION::RefuseAmountsBeyondBound() {
    const pd::ClientDataSet& cds = ClientDataSet();
    // The nine money fields plus the total are each checked in this order with a caption that
    // names them. Every field is read as Currency, so blank fields are checked too.
    const QList<std::pair<QString, QString>> captions{
        {DiscountPercentField, QStringLiteral("Discount Percent")},
        {DiscountAmountField, QStringLiteral("Discount")},
        {ShippingField, QStringLiteral("Shipping")},
        {TaxPercentField, QStringLiteral("Sales Tax Percent")},
        {TaxAmountField, QStringLiteral("Sales Tax")},
        {TotalField, QStringLiteral("Total")},
        {CashField, QStringLiteral("Pay Cash")},
        {CreditField, QStringLiteral("Pay Credit")},
        {OtherField, QStringLiteral("Pay Other")},
        {PaidField, QStringLiteral("Pay Total")}};
    for (const auto& [name, caption] : captions)
        Money::RefuseBeyondBound(cds.fieldByName(name).asCurrency(), caption);
}

void TDataModule_CUSTOMERAUCTION::RefuseItemsHeldElsewhere() {
    auto* lines = dynamic_cast<TDataModule_CUSTOMERAUCTIONDETAIL*>(LineModule());
    // No check without a line module or an open item list. Items already stored with this
    // transaction are skipped, because only items new to the copy can have been taken by another
    // bid.
    if (!lines || !DataModule_VENDORAUCTIONITEM ||
        !DataModule_VENDORAUCTIONITEM->ClientDataSet().active())
        return;
    const QList<int> stored = lines->StoredItemNumbers();
    const QString session = Session();
    for (const int itemNo : lines->CopyItemNumbers()) {
        if (stored.contains(itemNo))
            continue;
        // A new line's item carries the flag this transaction set, not yet stored; a flag
        // stored already belongs to another bid.
        if (DataModule_VENDORAUCTIONITEM->ItemBidUpon(session, itemNo) &&
            !DataModule_VENDORAUCTIONITEM->ItemFlagPending(session, itemNo)) {
            // The first held item shows its message and aborts the post, so later items are not
            // looked at.
            pavilo::dialogs::information(
                QStringLiteral("Item No. %1 of session %2 is held by another bid. Remove its "
                               "line or choose another item before posting.")
                    .arg(itemNo)
                    .arg(session));
            pd::abortOperation();
        }
    }
}

void TDataModule_CUSTOMERAUCTION::AfterPostHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterPost")));
    // Without the screen only this module takes part in the write, and no details or flags are
    // applied.
    const bool withScreen = ScreenOpen();
    // A bid whose earlier post may have been saved is looked for first.
    if (withScreen && PostedAfterDoubt(dataSet)) {
        GridSetFocus();
        Trace::Leave();
        return;
    }
    // What was posted, to resume it when the store refuses the write.
    const PostedRow posted = TakePostedRow(dataSet);
    int refused = 0;
    try {
        // The row, its lines, its user fields and the items' flags are one write.
        RunInStoreTransaction(withScreen ? PostModules() : QList<EntityDataModule*>{this},
                              KeepCopies::Yes, [&] {
                                  // The details' copies are written and the flags applied only
                                  // when the row itself was accepted and the screen is open.
                                  refused = ApplyToStore(dataSet);
                                  if (refused != 0 || !withScreen)
                                      return;
                                  for (EntityDataModule* detail : {LineModule(), UserModule()}) {
                                      if (detail)
                                          detail->UpdatePhysicalFromProxy();
                                  }
                                  VendorAuctionItemCommit();
                              });
    } catch (...) {
        // Refused, or failed without a refusal (a lost connection, a full disk): taken back
        // into edit as well.
        if (withScreen)
            ResumeRefusedPost(posted);
        throw;
    }
    // The grid gets the focus only when the row was applied without a refusal.
    if (refused == 0)
        GridSetFocus();
    Trace::Leave();
}

void TDataModule_CUSTOMERAUCTION::ResumeRefusedPost(const PostedRow& posted) {
    auto* lines = dynamic_cast<TDataModule_CUSTOMERAUCTIONDETAIL*>(LineModule());
    // resuming_ silences the insert and scroll handlers while the base restores the row.
    // totalsGuard_ keeps the restored money values from triggering recomputes as they are written
    // back.
    resuming_ = true;
    try {
        totalsGuard_ = true;
        EntityDataModule::ResumeRefusedPost(posted);
        totalsGuard_ = false;
        // The flags of the copy's lines were dropped with the rollback: taken again where the
        // item is still open, released where a stored line left the copy.
        if (lines && DataModule_VENDORAUCTIONITEM) {
            const QString session = Session();
            const QList<int> stored = lines->StoredItemNumbers();
            const QList<int> copied = lines->CopyItemNumbers();
            // Example: stored lines hold items 3 and 4, and the copy holds 4 and 7. Item 7 is
            // flagged again unless it is flagged already, item 3 is released, and item 4 is left
            // as it is.
            for (const int itemNo : copied) {
                if (!stored.contains(itemNo) &&
                    !DataModule_VENDORAUCTIONITEM->ItemBidUpon(session, itemNo))
                    DataModule_VENDORAUCTIONITEM->SetBidUpon(session, itemNo, 1);
            }
            for (const int itemNo : stored) {
                if (!copied.contains(itemNo))
                    DataModule_VENDORAUCTIONITEM->SetBidUpon(session, itemNo, 0);
            }
            // Refilters the item list so that the screen shows the session's items with the
            // restored flags.
            DataModule_VENDORAUCTIONITEM->SessionBidFilter(session);
        }
    } catch (...) {
        totalsGuard_ = false;
        resuming_ = false;
        throw;
    }
    resuming_ = false;
    // The working sum is set again only after resuming_ is lowered, and only from the restored
    // line copy.
    if (lines)
        lines->SetWorkingAmountSum();
}

void TDataModule_CUSTOMERAUCTION::BeforeDeleteHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeDelete")));
    DeleteAfterDoubt(dataSet);
    // Cancel aborts before any transaction begins, so nothing at all is written.
    if (!pavilo::dialogs::askOkCancel(
            QStringLiteral("Delete %1 %2?")
                .arg(TranIdLabel, dataSet.fieldByName(KeyField).asString())))
        pd::abortOperation();
    // The items' release, the lines, the user fields and the row's own delete (applied in
    // the after-delete step) are one write.
    const bool began = BeginStoreTransaction(PostModules(), KeepCopies::No);
    try {
        // Pending flag edits are discarded first, so the commit writes only the release. The
        // release itself happens only with the screen open.
        VendorAuctionItemRollBack();
        if (auto* lines = dynamic_cast<TDataModule_CUSTOMERAUCTIONDETAIL*>(LineModule())) {
            if (ScreenOpen())
                lines->ReleaseBidOnItems();
        }
        VendorAuctionItemCommit();
        // Each present detail's rows are cascade-deleted through the database module inside the
        // same transaction.
        for (EntityDataModule* detail : {LineModule(), UserModule()}) {
            if (detail)
                RequireDataModuleDatabase().NonInterbaseVersionCascadeDelete(
                    detail->ClientDataSet());
        }
    } catch (...) {
        if (!began)
            throw;
        FailStoreTransaction(std::current_exception());
    }
    Trace::Leave();
}

// Applies the item list's pending flag changes only when the screen is open and the list is
// active. Otherwise it does nothing, so without the screen no flag reaches the store.
void TDataModule_CUSTOMERAUCTION::VendorAuctionItemCommit() {
    Trace::Enter(Label(QStringLiteral("VendorAuctionItemCommit")));
    if (ScreenOpen() && DataModule_VENDORAUCTIONITEM &&
        DataModule_VENDORAUCTIONITEM->ClientDataSet().active())
        DataModule_VENDORAUCTIONITEM->ApplyToStore(DataModule_VENDORAUCTIONITEM->ClientDataSet());
    Trace::Leave();
}

// Under the same conditions as the commit, discards the item list's pending flag changes instead
// of applying them.
void TDataModule_CUSTOMERAUCTION::VendorAuctionItemRollBack() {
    Trace::Enter(Label(QStringLiteral("VendorAuctionItemRollBack")));
    if (ScreenOpen() && DataModule_VENDORAUCTIONITEM &&
        DataModule_VENDORAUCTIONITEM->ClientDataSet().active())
        DataModule_VENDORAUCTIONITEM->ClientDataSet().cancelUpdates();
    Trace::Leave();
}

// Inside WithTableOpen, rebuilds the report copy with the dataset's structure, fills it with the
// session's rows and leaves it positioned at its first row.
void TDataModule_CUSTOMERAUCTION::PopulateReportingProxySpecial(const QString& session) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxySpecial")));
    pd::MemTable& copy = *ReportingMemTable();
    WithTableOpen([&] {
        RequireDataModuleDatabase().CreateIdenticalkbmProxyStructure(copy, ClientDataSet());
        copy.open();
        WriteRptRecordsSpecial(session);
        copy.first();
    });
    Trace::Leave();
}

void TDataModule_CUSTOMERAUCTION::WriteRptRecordsSpecial(const QString& session) {
    Trace::Enter(Label(QStringLiteral("WriteRptRecordsSpecial")));
    pd::ClientDataSet& cds = ClientDataSet();
    pd::MemTable& copy = *ReportingMemTable();
    // The loop starts from the dataset's current row rather than its first, and it leaves the
    // cursor past the last row.
    for (; !cds.eof(); cds.next()) {
        if (cds.fieldByName(SessionField).asString() != session)
            continue;
        // Each row goes ahead of the one before: the copy reads in ascending order.
        copy.first();
        copy.insert();
        for (const pd::Field* field : cds.fields())
            copy.fieldByName(field->fieldName()).setValue(field->value());
        copy.post();
    }
    Trace::Leave();
}
