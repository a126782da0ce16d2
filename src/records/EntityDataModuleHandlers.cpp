// The handlers of the family, bound to a module's components as its definition says, with
// the steps in the family's order.
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/ReconcileErrorDialog.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/EntityDataModule.h"
#include "records/StoreReferences.h"
#include "records/TableDependants.h"
#include "records/money/MoneyTotals.h"
#include "trace/TraceCalls.h"

#include <QDateTime>

namespace pd = pavilo::data;

namespace {

// True only while the data set holds an open edit or insert; browse and every other state count as
// not editing, so a cancel from those states never asks the question in BeforeCancelHandler.
bool editing(pd::DataSetState state) {
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

} // namespace

// Each event is bound only when its flag is set in the definition's handlers; an unset flag leaves
// the event exactly as it was. The closures capture this, so they call into the module only for as
// long as it exists.
void EntityDataModule::BindHandlers() {
    const EntityHandlers h = definition_.handlers;
    pd::ClientDataSet& cds = clientDataSet_;
    // Wraps a member-function pointer in a closure with the event's one-argument signature, so the
    // eleven data set events can share this one binding path.
    auto bind = [this, h](EntityHandler handler, pd::DataSet::Event& event,
                          void (EntityDataModule::*method)(pd::DataSet&)) {
        if (h.testFlag(handler))
            event = [this, method](pd::DataSet& ds) { (this->*method)(ds); };
    };
    bind(EntityHandler::AfterOpen, cds.AfterOpen, &EntityDataModule::AfterOpenHandler);
    bind(EntityHandler::AfterInsert, cds.AfterInsert, &EntityDataModule::AfterInsertHandler);
    bind(EntityHandler::AfterEdit, cds.AfterEdit, &EntityDataModule::AfterEditHandler);
    bind(EntityHandler::BeforePost, cds.BeforePost, &EntityDataModule::BeforePostHandler);
    bind(EntityHandler::AfterPost, cds.AfterPost, &EntityDataModule::AfterPostHandler);
    bind(EntityHandler::BeforeCancel, cds.BeforeCancel, &EntityDataModule::BeforeCancelHandler);
    bind(EntityHandler::AfterCancel, cds.AfterCancel, &EntityDataModule::AfterCancelHandler);
    bind(EntityHandler::BeforeDelete, cds.BeforeDelete, &EntityDataModule::BeforeDeleteHandler);
    bind(EntityHandler::AfterDelete, cds.AfterDelete, &EntityDataModule::AfterDeleteHandler);
    bind(EntityHandler::BeforeScroll, cds.BeforeScroll, &EntityDataModule::BeforeScrollHandler);
    bind(EntityHandler::AfterScroll, cds.AfterScroll, &EntityDataModule::AfterScrollHandler);
    // Post and reconcile errors carry extra arguments, and the last two events belong to the
    // provider and the data source rather than the client data set, so they are bound one by one.
    if (h.testFlag(EntityHandler::OnPostError))
        cds.OnPostError = [this](pd::DataSet& ds, const pavilo::Exception& error,
                                 pd::DataAction& action) { PostErrorHandler(ds, error, action); };
    if (h.testFlag(EntityHandler::OnReconcileError))
        cds.OnReconcileError = [this](pd::ClientDataSet& ds, pd::ReconcileError& error,
                                      pd::UpdateKind kind, pd::ReconcileAction& action) {
            ReconcileErrorHandler(ds, error, kind, action);
        };
    if (h.testFlag(EntityHandler::OnUpdateData))
        provider_.OnUpdateData = [this](pd::UpdateData& data) { UpdateDataHandler(data); };
    if (h.testFlag(EntityHandler::OnStateChange))
        dataSource_.OnStateChange = [this](pd::DataSource& source) { StateChangeHandler(source); };
}

// ---- the steps a module may vary ----------------------------------------------------------

bool EntityDataModule::LayoutApplies() const {
    // A screen code of 0 means the module has no screen: with screenCode 12 and ActiveScreenCode
    // 12 this is true, but with 0 and 0 it is false.
    return definition_.screenCode != 0 && ActiveScreenCode == definition_.screenCode;
}

// Every field is hidden first, so only the grid fields end up visible; without that step, fields
// left visible by an earlier layout would stay in the grid. Labels, widths and decimals are then
// applied per field.
void EntityDataModule::LayoutFields(pd::DataSet& dataSet) {
    TDataModule_Database& db = RequireDataModuleDatabase();
    db.SetFieldVisible(dataSet, false);
    for (const QString& field : definition_.gridFields)
        dataSet.fieldByName(field).visible = true;
    for (const FieldLabel& label : definition_.labels)
        db.SetFieldDisplayName(dataSet, label.field, label.label);
    for (const FieldWidth& width : definition_.widths)
        db.SetFieldDisplayWidth(dataSet, width.field, width.width);
    for (const FieldDecimals& decimals : definition_.decimals)
        db.FieldDisplayDecimalPlaces(dataSet, decimals.field, decimals.fixed, decimals.optional);
}

// A value that is only spaces counts as blank: "  " trims to empty and reaches
// BeforePostBlankError. The written-key check runs only after every required field has been
// checked.
void EntityDataModule::CheckRequiredFields(pd::DataSet& dataSet) {
    for (const FieldLabel& required : definition_.requiredFields) {
        if (dataSet.fieldByName(required.field).asString().trimmed().isEmpty())
            RequireDataModuleDatabase().BeforePostBlankError(Screen(), required.field, dataSet,
                                                             required.label);
    }
    RefuseWrittenKeyChange(dataSet);
}

// The field's label replaces %1, so the message names the field as the user sees it.
QString EntityDataModule::WrittenKeyChangeText(const QString& label) {
    return QStringLiteral("Cannot change %1 because records have already been written to the "
                          "database based on the previous values.")
        .arg(label);
}

// Only edits are checked: a row being inserted has no stored values yet, so its key fields can
// take any value.
void EntityDataModule::RefuseWrittenKeyChange(pd::DataSet& dataSet) {
    if (dataSet.state() != pd::DataSetState::dsEdit)
        return;
    // A null or invalid value matches only another null or invalid one. Otherwise both sides are
    // compared as text, so 5 and "5" count as the same.
    const auto same = [](const QVariant& a, const QVariant& b) {
        const bool aNull = !a.isValid() || a.isNull();
        const bool bNull = !b.isValid() || b.isNull();
        return aNull || bNull ? aNull == bNull : a.toString() == b.toString();
    };
    for (const FieldLabel& key : definition_.writtenKeyFields) {
        const pd::Field& field = dataSet.fieldByName(key.field);
        if (same(field.value(), field.oldValue()))
            continue;
        // The details' rows carry the stored key: typed over, the write-back would copy them
        // under the new key and leave the stored ones behind.
        for (EntityDataModule* detail : Details(definition_.cascadeDetails)) {
            // The detail's master fields are a ';'-separated list. Empty parts are skipped, so
            // "CUST;;BRANCH;" yields two link fields.
            const QString links = detail->definition_.masterFields;
            const QStringList linkFields = links.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // A detail is considered only if the changed key field is one of its links, matched
            // without regard to case.
            if (!linkFields.contains(key.field, Qt::CaseInsensitive))
                continue;
            // The lookup uses each link's stored old value. One link passes a single value;
            // "CUST;BRANCH" passes a list of two.
            QVariantList stored;
            for (const QString& link : linkFields)
                stored << dataSet.fieldByName(link).oldValue();
            // The change is refused only when the detail table really holds a row under the old
            // key. With no such row, the new key is allowed.
            if (!TableHoldsRow(detail->definition_.tableName, links,
                               stored.size() == 1 ? stored.first() : QVariant(stored)))
                continue;
            // Focus returns to the key field before the warning, and the post is then aborted with
            // the typed value still in the field.
            FocusFieldControl(key.field);
            pavilo::dialogs::warning(WrittenKeyChangeText(key.label));
            pd::abortOperation();
        }
    }
}

// ---- handlers -----------------------------------------------------------------------------

void EntityDataModule::AfterOpenHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterOpen")));
    // Amount bounds and per-field ranges are applied on every open, whether or not the layout
    // applies.
    Money::BoundTypedAmounts(dataSet);
    for (const FieldRange& range : definition_.typedRanges)
        Money::BoundTypedRange(dataSet.fieldByName(range.field), range.low, range.high,
                               range.decimals);
    // Only the module's own screen gets the column layout; reports and bulk work see the
    // stored names.
    if (LayoutApplies()) {
        LayoutFields(dataSet);
        // AfterLayout is skipped while copies are being kept.
        if (!KeepingCopies())
            AfterLayout();
    }
    Trace::Leave();
}

void EntityDataModule::AfterInsertHandler(pd::DataSet&) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterInsert")));
    // Focus is moved only when the insert came from a navigator action. With no insert focus field
    // set, the grid takes focus.
    if (NavigatorActionFlag) {
        if (definition_.insertFocusField.isEmpty())
            GridSetFocus();
        else
            FocusFieldControl(definition_.insertFocusField);
    }
    Trace::Leave();
}

// One timestamp serves both fields, so a newly inserted row gets equal entry and modify stamps. An
// edit updates only the modify stamp, and an empty field name skips that stamp.
void EntityDataModule::StampRow(pd::DataSet& dataSet, bool inserting) {
    const QDateTime now = QDateTime::currentDateTime();
    if (inserting && !definition_.entryStampField.isEmpty())
        dataSet.fieldByName(definition_.entryStampField).setAsDateTime(now);
    if (!definition_.modifyStampField.isEmpty())
        dataSet.fieldByName(definition_.modifyStampField).setAsDateTime(now);
}

void EntityDataModule::AfterEditHandler(pd::DataSet&) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterEdit")));
    if (NavigatorActionFlag) {
        // As on insert, focus moves only for navigator edits, to the grid when no edit focus field
        // is named.
        if (definition_.editFocusField.isEmpty())
            GridSetFocus();
        else
            FocusFieldControl(definition_.editFocusField);
    }
    Trace::Leave();
}

void EntityDataModule::BeforePostHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforePost")));
    if (BeforePostRuns()) {
        // Trimming comes before the required check, so spaces alone cannot satisfy a required
        // field.
        for (const QString& name : definition_.trimFields) {
            pd::Field& field = dataSet.fieldByName(name);
            field.setAsString(field.asString().trimmed());
        }
        CheckRequiredFields(dataSet);
        for (EntityDataModule* detail : Details(definition_.editingCopyDetails))
            detail->EvaluateProxyState();
        ComputeValues(dataSet);
        // The insert state is read after ComputeValues and is used for both the key and the
        // stamps.
        const bool inserting = dataSet.state() == pd::DataSetState::dsInsert;
        // A new row that an earlier post may have stored keeps its key: found under it, it
        // is stored once.
        if (inserting && !definition_.newKeyField.isEmpty() && !KeepsDoubtfulKey(dataSet)) {
            if (!DataModule_AUTOINCREMENT)
                throw pd::DataSetError(QStringLiteral("The key generator does not exist"));
            int key = 0;
            try {
                key = DataModule_AUTOINCREMENT->AutoIncrement(1, definition_.keyCounterName);
            } catch (const pd::Abort&) {
                throw;
            } catch (const pavilo::Exception& error) {
                // Without a key the new row is not saved; it stays in insert as typed.
                throw StoreTransactionFailed(NotSavedText(KeepCopies::Yes, error.message()));
            }
            // The key is written only after the generator succeeds; the initial 0 never reaches
            // the field.
            dataSet.fieldByName(definition_.newKeyField).setAsInteger(key);
        }
        StampRow(dataSet, inserting);
    }
    Trace::Leave();
}

void EntityDataModule::AfterPostHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterPost")));
    // A post typed on a screen goes back into edit when the store does not take it.
    const bool onScreen = definition_.sets.testFlag(EntitySet::Screen) && ScreenOpen();
    const QList<EntityDataModule*> copies =
        onScreen ? Details(definition_.editingCopyDetails) : QList<EntityDataModule*>();
    if (!onScreen)
        ApplyToStore(dataSet);
    else if (ApplyWithWriteBack(dataSet, copies) == 0 && !copies.isEmpty())
        GridSetFocus();
    Trace::Leave();
}

void EntityDataModule::BeforeCancelHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeCancel")));
    // The question is asked only when every condition holds. Declining aborts the cancel, so the
    // typed edits stay.
    if (!CancelInProgressFlag && editing(dataSet.state()) && ScreenOpen() && !NavigatorActionFlag &&
        !definition_.navigateAwayQuestion.isEmpty()) {
        if (!pavilo::dialogs::askOkCancel(definition_.navigateAwayQuestion))
            pd::abortOperation();
    }
    Trace::Leave();
}

void EntityDataModule::AfterCancelHandler(pd::DataSet&) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterCancel")));
    // Every editing copy drops its own edit. The copies are refilled only when the cancel is not
    // part of a cancel already in progress.
    const QList<EntityDataModule*> copies = Details(definition_.editingCopyDetails);
    for (EntityDataModule* detail : copies)
        detail->CancelEditingCopyEdit();
    if (!CancelInProgressFlag) {
        for (EntityDataModule* detail : copies)
            detail->PopulateProxy();
    }
    Trace::Leave();
}

void EntityDataModule::BeforeDeleteHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeDelete")));
    DeleteAfterDoubt(dataSet);
    const QString keyField = definition_.newKeyField;
    // Without a key field the key used below is 0.
    const int key = keyField.isEmpty() ? 0 : dataSet.fieldByName(keyField).asInteger();
    // Each dependant table in turn: through its module, or read directly when that module is
    // not created.
    for (const QString& table : definition_.deleteBlockingDetails) {
        // Detail returns null for a table whose module is not created; the table is then read
        // directly.
        EntityDataModule* detail = Detail(table);
        const bool found =
            detail ? detail->CheckForDependants(key) : TableHoldsValue(table, keyField, key);
        if (found) {
            // deleteBlockedText takes the entity word as %1 and the key as %2. With "Cannot delete
            // %1 %2", "customer" and 42 the message reads "Cannot delete customer 42".
            pavilo::dialogs::information(
                definition_.deleteBlockedText.arg(definition_.entityWord, QString::number(key)));
            FocusFieldControl(keyField);
            pd::abortOperation();
        }
    }
    // With no delete question set, the delete goes ahead without asking. Choosing cancel aborts
    // it.
    if (!definition_.deleteQuestion.isEmpty() &&
        !pavilo::dialogs::askOkCancel(DeleteQuestionText(dataSet)))
        pd::abortOperation();
    const QList<EntityDataModule*> cascade = Details(definition_.cascadeDetails);
    // Inside the cascade, the parent row is held while the blocking tables are checked again
    // against the store. A row stored since the first check throws StoreTransactionFailed with the
    // same blocked text.
    BeginDeleteWithCascade(cascade, [&] {
        // Posts that name the row are waited for; what they stored refuses the delete.
        if (!definition_.deleteBlockingDetails.isEmpty())
            HoldParentForChange(
                definition_.tableName, {keyField}, {key},
                [&] {
                    for (const QString& table : definition_.deleteBlockingDetails) {
                        if (StoreHoldsRow(table, {keyField}, {key}))
                            throw StoreTransactionFailed(definition_.deleteBlockedText.arg(
                                definition_.entityWord, QString::number(key)));
                    }
                },
                OwnsStoreTransaction());
        // Cascade details are deleted only after the blocking check inside the hold has passed.
        for (EntityDataModule* detail : cascade)
            RequireDataModuleDatabase().NonInterbaseVersionCascadeDelete(detail->ClientDataSet());
    });
    Trace::Leave();
}

void EntityDataModule::AfterDeleteHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterDelete")));
    // When this module owns the store transaction, an apply failure goes to FailStoreTransaction
    // instead of leaving here, and CommitStoreTransaction follows.
    if (OwnsStoreTransaction()) {
        try {
            ApplyToStore(dataSet);
        } catch (...) {
            FailStoreTransaction(std::current_exception());
        }
        CommitStoreTransaction();
    } else {
        ApplyToStore(dataSet);
    }
    // Screen modules refresh their settings, grid focus and buttons after every delete.
    if (definition_.sets.testFlag(EntitySet::Screen)) {
        SetCommonSettings(&dataSet);
        GridSetFocus();
        FormButtonEvaluation();
    }
    Trace::Leave();
}

void EntityDataModule::BeforeScrollHandler(pd::DataSet&) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeScroll")));
    // The search clearout is evaluated only while the screen is open.
    if (ScreenOpen())
        SearchClearoutEvaluation();
    Trace::Leave();
}

void EntityDataModule::AfterScrollHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterScroll")));
    // The tables read again after a refused write leave the copies as typed.
    if (ScreenOpen() && !KeepingCopies()) {
        const QList<EntityDataModule*> copies = Details(definition_.editingCopyDetails);
        // A copy with a pending edit keeps what is being typed.
        for (EntityDataModule* detail : copies) {
            // User-field and line copies are refilled only while they are browsing, so a copy with
            // a pending edit keeps what is being typed.
            const EditingCopyRole role = detail->definition_.editingCopyRole;
            if ((role == EditingCopyRole::UserFields || role == EditingCopyRole::Lines) &&
                detail->EditingCopyBrowsing())
                detail->PopulateProxy();
        }
        // For example, recordCount 0 in dsInsert is the first row being added to an empty set; the
        // address copies are then left alone.
        const bool insertIntoEmpty =
            dataSet.recordCount() == 0 && dataSet.state() != pd::DataSetState::dsBrowse;
        if (!insertIntoEmpty) {
            // A row being inserted resets the address tab before the address copies are refilled.
            if (dataSet.state() == pd::DataSetState::dsInsert)
                ResetAddressTab();
            for (EntityDataModule* detail : copies) {
                if (detail->definition_.editingCopyRole == EditingCopyRole::Address)
                    detail->PopulateProxy();
            }
        }
    }
    Trace::Leave();
}

QString EntityDataModule::DeleteQuestionText(pd::DataSet&) const {
    // The entity word fills %1 of the delete question. The data set argument is not used here.
    return definition_.deleteQuestion.arg(definition_.entityWord);
}

QString EntityDataModule::DuplicateKeyText(pd::DataSet&) const {
    return definition_.duplicateKeyText;
}

void EntityDataModule::PostErrorHandler(pd::DataSet& dataSet, const pavilo::Exception& error,
                                        pd::DataAction&) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("PostError")));
    Trace::Write(QStringLiteral("e.message ******************") + error.message());
    // The match ignores case because the message is upper-cased first. It applies only when a
    // duplicate-key text is defined; otherwise the error goes on as it came, and the action is
    // never changed.
    if (!definition_.duplicateKeyText.isEmpty() &&
        error.message().toUpper().contains(QStringLiteral("KEY VIOLATION"))) {
        GridSetFocus();
        throw pd::KeyViolation(DuplicateKeyText(dataSet));
    }
    Trace::Leave();
}

void EntityDataModule::ReconcileErrorHandler(pd::ClientDataSet& dataSet, pd::ReconcileError& error,
                                             pd::UpdateKind kind, pd::ReconcileAction& action) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("ReconcileError")));
    // No dialog while the store transaction is open: the refusal is shown after the rollback.
    if (DeferRefusal(error, kind))
        action = pd::ReconcileAction::Skip;
    else if (IsForeignKeyDeleteRefusal(error, kind))
        pavilo::dialogs::warning(definition_.foreignKeyDeleteWarning);
    else
        action = pd::reconcileErrorDialog(dataSet, error, kind);
    Trace::Leave();
}

void EntityDataModule::UpdateDataHandler(pd::UpdateData& data) {
    Trace::Enter(HandlerLabel(QStringLiteral("DataSetProvider"), QStringLiteral("UpdateData")));
    // Update-only fields are taken out of the where clause the provider uses to find the row, so a
    // change to them alone does not stop the update from matching.
    for (const QString& field : definition_.updateOnlyFields)
        data.providerFlags(field).inWhere = false;
    Trace::Leave();
}

void EntityDataModule::StateChangeHandler(pd::DataSource& source) {
    Trace::Enter(HandlerLabel(QStringLiteral("DataSource"), QStringLiteral("StateChange")));
    // The state change that a closing causes is not the user's.
    if (ClosingFlag) {
        ClosingFlag = false;
    } else {
        SetCommonSettings(source.dataSet());
        FormButtonEvaluation();
    }
    Trace::Leave();
}
