// The store transaction of the entity family: one transaction on the shared connection for
// a write that spans several rows of a server, with no dialog while it is open. A refusal
// rolls everything back, the tables are read again, and only then is the refusal shown. When
// the tables cannot be read again, they take back in memory what they held before the write.
// A commit whose answer was lost is found out on the server by the owner's row, never
// guessed; when the server cannot be asked, the next post of that row looks first.
// On the briefcase files the same write is one unit of the tables' journals, so that a
// crash inside it leaves every table as before the write or as after it, and one rollback of
// the tables in memory, so that a write the disk does not take (full, read-only, unwritable)
// leaves them as before it as well: what the files get at close is what was saved.
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetRollback.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/JournalUnit.h"
#include "platform/dataset/ReconcileErrorDialog.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/sql/SqlConnection.h"
#include "records/EntityDataModule.h"
#include "records/StoreReferences.h"
#include "records/TableDependants.h"
#include "records/WrittenRow.h"
#include "trace/TraceCalls.h"

#include <optional>
#include <vector>

namespace pd = pavilo::data;

namespace {

struct Refusal {
    QPointer<EntityDataModule> module;
    pd::ReconcileError error;
    pd::UpdateKind kind = pd::UpdateKind::Modify;
};

// The family writes through the one shared connection, so at most one store transaction is
// open in a process: this is it while it lasts.
struct OpenTransaction {
    QPointer<EntityDataModule> owner;
    QList<QPointer<EntityDataModule>> modules; // the owner first, then the tables it touches
    EntityDataModule::KeepCopies keepCopies = EntityDataModule::KeepCopies::No;
    std::vector<Refusal> refusals;
    bool briefcase = false;    // a unit of the briefcase journals, not a server transaction
    bool rollbackOpen = false; // the tables in memory can be taken back (DataSetRollback)
    WrittenRow written;        // what the write leaves of the owner's row on the store; the
                               // owner's row is found by its key after the tables are read anew
};
std::optional<OpenTransaction> openTransaction;

// A post or delete whose commit ended without knowing whether the store did it: its next post
// or delete of that row looks at the store first: the row is posted under the same key, never
// a second time, and a row found gone is not deleted again.
struct DoubtfulPost {
    QPointer<EntityDataModule> owner;
    WrittenRow written;
    QList<QPointer<EntityDataModule>> modules; // the tables the write touched, the owner first
    bool resolving = false;                    // its next post is under way
};
std::optional<DoubtfulPost> doubtfulPost;

// While the tables are read again after a rollback with KeepCopies::Yes, the editing copies
// keep what was typed instead of being refilled from the tables.
bool keepingCopies = false;

pavilo::sql::SqlConnection& sharedConnection() {
    return RequireDataModuleDatabase().SQLConnection_Application;
}

QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const pavilo::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The editing copies of the tables a failed write touched show the tables again.
void RefillEditingCopies(const QList<QPointer<EntityDataModule>>& modules,
                         const QPointer<EntityDataModule>& owner) {
    for (const QPointer<EntityDataModule>& module : modules) {
        if (module && module != owner && module->EditingCopy() && module->EditingCopy()->active() &&
            module->ClientDataSet().active())
            module->PopulateProxy();
    }
}

QString NotKnownText(EntityDataModule::KeepCopies keepCopies, const QString& reason) {
    return keepCopies == EntityDataModule::KeepCopies::Yes
               ? QStringLiteral("Whether the post was saved is not known: %1\n\nWhat was typed "
                                "is still on the screen. Post saves it once: it looks for the "
                                "record on the server first.")
                     .arg(reason)
               : QStringLiteral("Whether the delete was done is not known: %1\n\nThe record "
                                "is shown as it was read before the delete.")
                     .arg(reason);
}

QString DoneAfterLostAnswerText(EntityDataModule::KeepCopies keepCopies, const QString& reason) {
    return keepCopies == EntityDataModule::KeepCopies::Yes
               ? QStringLiteral("The post was saved.\n\nThe answer of the server was lost "
                                "(%1); the record was looked for on the server and is stored.")
                     .arg(reason)
               : QStringLiteral("The delete was done.\n\nThe answer of the server was lost "
                                "(%1); the record was looked for on the server and is gone.")
                     .arg(reason);
}

QString SavedOnceAfterDoubtText() {
    return QStringLiteral("The post was saved, once.\n\nThe earlier post of this record had "
                          "been stored after all: what the screen shows now is stored in its "
                          "place, under the same number.");
}

// The failure of a write as the box says it: a refusal or an abort as it is, anything else
// as a write that was not saved, or whose outcome is not known.
std::exception_ptr failureAsSaid(const std::exception_ptr& error,
                                 EntityDataModule::KeepCopies keepCopies, bool outcomeKnown) {
    try {
        std::rethrow_exception(error);
    } catch (const pd::Abort&) {
        return error;
    } catch (const StoreTransactionFailed&) {
        return error;
    } catch (...) {
    }
    const QString reason = errorMessage(error);
    return std::make_exception_ptr(
        StoreTransactionFailed(outcomeKnown ? EntityDataModule::NotSavedText(keepCopies, reason)
                                            : NotKnownText(keepCopies, reason)));
}

} // namespace

QString EntityDataModule::NotSavedText(KeepCopies keepCopies, const QString& reason) {
    // A post keeps what was typed; a delete (which refills the copies) keeps the record.
    return keepCopies == KeepCopies::Yes
               ? QStringLiteral("The post was not saved: %1\n\nNothing of it was kept. What "
                                "was typed is still on the screen; Post saves it once the "
                                "cause is mended.")
                     .arg(reason)
               : QStringLiteral("The delete was not done: %1\n\nNothing of it was kept; the "
                                "record is still there.")
                     .arg(reason);
}

bool EntityDataModule::StoreTransactionOpen() {
    return openTransaction.has_value();
}

bool EntityDataModule::KeepingCopies() {
    return keepingCopies;
}

bool EntityDataModule::OwnsStoreTransaction() const {
    return openTransaction && openTransaction->owner == this;
}

bool EntityDataModule::BeginStoreTransaction(const QList<EntityDataModule*>& modules,
                                             KeepCopies keepCopies) {
    // A transaction already open (the family's own, or a conversion's) holds this write as
    // well.
    const bool briefcase = !RequireDataModuleDatabase().ApplicationConnected();
    if (openTransaction || (!briefcase && sharedConnection().inTransaction()))
        return false;
    if (briefcase) {
        if (!pd::JournalUnit::begin())
            return false;
    } else {
        // A session lost meanwhile is opened anew by the connection before it begins.
        sharedConnection().startTransaction();
    }
    OpenTransaction begun;
    // The tables in memory can be taken back when the store's tables cannot be read again (on
    // the files, when any step fails). They note their rows and current row now, before a
    // delete takes one away.
    begun.rollbackOpen = pd::DataSetRollback::begin() || briefcase;
    if (begun.rollbackOpen) {
        for (EntityDataModule* module : modules) {
            if (module && module->clientDataSet_.active())
                pd::DataSetRollback::changing(module->clientDataSet_);
        }
    }
    begun.briefcase = briefcase;
    begun.owner = this;
    for (EntityDataModule* module : modules)
        begun.modules << module;
    begun.keepCopies = keepCopies;
    begun.written = NoteWrittenRow(keepCopies);
    openTransaction = std::move(begun);
    // The briefcase files keep the trace of a run as it always was.
    if (!briefcase)
        Trace::Write(QStringLiteral("       Transaction begun for ") + definition_.tableName);
    return true;
}

WrittenRow EntityDataModule::NoteWrittenRow(KeepCopies keepCopies) const {
    WrittenRow written;
    written.table = definition_.tableName;
    written.keyField = RowKeyFields();
    if (written.keyField.isEmpty() || !clientDataSet_.active() || clientDataSet_.isEmpty())
        return written;
    written.key = RowKey(clientDataSet_, written.keyField);
    // A write that keeps no copies takes the owner's current row away (a delete); one that
    // keeps them stores the row just posted.
    if (keepCopies == KeepCopies::No) {
        written.kind = WrittenRow::Kind::Deleted;
        return written;
    }
    switch (clientDataSet_.updateStatus()) {
    case pd::RowStatus::Inserted:
        written.kind = WrittenRow::Kind::Inserted;
        break;
    case pd::RowStatus::Modified: {
        PostedRow posted;
        NotePostedValues(posted, clientDataSet_);
        written.kind = WrittenRow::Kind::Modified;
        written.after = posted.typed;
        for (auto it = posted.typed.cbegin(); it != posted.typed.cend(); ++it)
            written.before.insert(it.key(), posted.stored.value(it.key().toLower()));
        break;
    }
    default:
        break;
    }
    return written;
}

void EntityDataModule::CommitStoreTransaction() {
    if (openTransaction && openTransaction->briefcase) {
        try {
            pd::JournalUnit::commit();
        } catch (...) {
            FailStoreTransaction(std::current_exception());
        }
        openTransaction.reset();
        pd::DataSetRollback::keep();
        return;
    }
    try {
        sharedConnection().commit();
    } catch (const pavilo::sql::SqlCommitOutcomeUnknown&) {
        ResolveLostCommit(std::current_exception());
        return;
    } catch (...) {
        FailStoreTransaction(std::current_exception());
    }
    CloseCommittedStoreTransaction(QString());
}

void EntityDataModule::CloseCommittedStoreTransaction(const QString& lostAnswer) {
    const bool rollbackOpen = openTransaction && openTransaction->rollbackOpen;
    openTransaction.reset();
    if (rollbackOpen)
        pd::DataSetRollback::keep();
    Trace::Write(QStringLiteral("       Transaction committed for ") + definition_.tableName +
                 (lostAnswer.isEmpty()
                      ? QString()
                      : QStringLiteral(" (its answer was lost: ") + lostAnswer + QLatin1Char(')')));
}

void EntityDataModule::ResolveLostCommit(std::exception_ptr lost) {
    const QString reason = errorMessage(lost);
    const WrittenRow written = openTransaction->written;
    const KeepCopies keepCopies = openTransaction->keepCopies;
    Trace::Write(QStringLiteral("       The answer to the commit was lost for ") +
                 definition_.tableName + QStringLiteral(": ") + reason);
    // What the store did shows in the owner's row; it is read on a fresh session, within what
    // is left of the commit's wait.
    CommitOutcome outcome = CommitOutcome::NotKnown;
    bool asked = false;
    try {
        sharedConnection().askAfterLostCommit([&] {
            if (written.kind != WrittenRow::Kind::Unknown)
                WithStoredTable(written.table, [&](pd::DataSet& rows) {
                    outcome = OutcomeShownBy(written, rows);
                });
        });
        asked = true;
    } catch (const pavilo::Exception& e) {
        Trace::Write(QStringLiteral("       Not looked for: ") + e.message());
    }
    if (outcome == CommitOutcome::Done) {
        CloseCommittedStoreTransaction(reason);
        pavilo::dialogs::information(DoneAfterLostAnswerText(keepCopies, reason));
        return;
    }
    // A server that could not be asked in time is not read again within this post either.
    EndFailedStoreTransaction(lost, outcome == CommitOutcome::NotDone, asked);
}

void EntityDataModule::FailStoreTransaction(std::exception_ptr error) {
    EndFailedStoreTransaction(std::move(error), true, true);
}

void EntityDataModule::EndFailedStoreTransaction(std::exception_ptr error, bool outcomeKnown,
                                                 bool mayReadAgain) {
    if (!openTransaction)
        std::rethrow_exception(error);
    OpenTransaction failed = std::move(*openTransaction);
    openTransaction.reset();
    if (failed.briefcase) {
        // Nothing of the write counts: its journal entries never get their commit record,
        // and every table it changed takes back in memory what it held before, so that the
        // files get nothing of it at close either.
        pd::JournalUnit::discard();
        keepingCopies = true;
        try {
            pd::DataSetRollback::restore();
        } catch (...) {
            keepingCopies = false;
            throw;
        }
        keepingCopies = false;
        if (failed.keepCopies == KeepCopies::No)
            RefillEditingCopies(failed.modules, failed.owner);
        Trace::Write(QStringLiteral("       Transaction rolled back for ") + definition_.tableName +
                     QStringLiteral(": ") + errorMessage(error));
        throw StoreTransactionFailed(NotSavedText(failed.keepCopies, errorMessage(error)));
    }
    Trace::Write(QStringLiteral("       Transaction rolled back for ") + definition_.tableName +
                 QStringLiteral(": ") + errorMessage(error));
    pavilo::sql::SqlConnection& connection = sharedConnection();
    if (connection.inTransaction()) {
        try {
            connection.rollback();
        } catch (const pavilo::Exception& e) {
            // A lost connection ends the transaction on the server all the same.
            Trace::Write(QStringLiteral("       Rollback: ") + e.message());
        }
    }
    if (!outcomeKnown && failed.written.kind != WrittenRow::Kind::Unknown)
        doubtfulPost = DoubtfulPost{failed.owner, failed.written, failed.modules, false};

    // The tables show what the store holds again, the owner first so that the details follow
    // its row. The copies are refilled once, at the end, unless they keep what was typed. A
    // server that no longer answers is not asked again (one that did not answer within the
    // timeout is not waited for a second time), and tables that cannot be read keep their rows:
    // every table the write changed takes back in memory what it held before the write.
    connection.markSuspect();
    QString unread;
    if (!mayReadAgain || connection.unanswered())
        unread = QStringLiteral("the server does not answer");
    else {
        try {
            connection.reopenWhenLost();
        } catch (const pavilo::Exception& e) {
            unread = e.message();
        }
    }
    keepingCopies = true;
    try {
        for (const QPointer<EntityDataModule>& module : failed.modules) {
            if (!unread.isEmpty())
                break;
            if (!module || !module->clientDataSet_.active())
                continue;
            unread = module->ReadTableAgain();
            if (unread.isEmpty() && module == failed.owner && failed.written.key.isValid())
                module->clientDataSet_.locate(failed.written.keyField, failed.written.key);
        }
        if (unread.isEmpty()) {
            if (failed.rollbackOpen)
                pd::DataSetRollback::keep();
        } else {
            Trace::Write(QStringLiteral("       Tables not read again: ") + unread);
            if (failed.rollbackOpen)
                pd::DataSetRollback::restore();
        }
    } catch (...) {
        keepingCopies = false;
        if (failed.rollbackOpen)
            pd::DataSetRollback::restore();
        throw;
    }
    keepingCopies = false;
    if (failed.keepCopies == KeepCopies::No)
        RefillEditingCopies(failed.modules, failed.owner);

    if (failed.refusals.empty())
        std::rethrow_exception(failureAsSaid(error, failed.keepCopies, outcomeKnown));
    for (const Refusal& refusal : failed.refusals) {
        if (refusal.module)
            refusal.module->ReportRefusal(refusal.error, refusal.kind);
    }
    pd::abortOperation();
}

QString EntityDataModule::ReadTableAgain() {
    // A table that cannot be read keeps its rows, so the screen keeps what it shows.
    ClosingFlag = true;
    try {
        clientDataSet_.refetch();
    } catch (const pavilo::Exception& e) {
        ClosingFlag = false;
        return e.message();
    }
    ClosingFlag = false;
    return QString();
}

void EntityDataModule::RunInStoreTransaction(const QList<EntityDataModule*>& modules,
                                             KeepCopies keepCopies,
                                             const std::function<void()>& steps) {
    if (!BeginStoreTransaction(modules, keepCopies)) {
        steps();
        return;
    }
    try {
        steps();
    } catch (...) {
        FailStoreTransaction(std::current_exception());
    }
    CommitStoreTransaction();
}

int EntityDataModule::ApplyWithWriteBack(pd::DataSet& dataSet,
                                         const QList<EntityDataModule*>& copies) {
    // The row and the rewrite of its details are one write: a refusal anywhere takes it all
    // back, and the copies keep what was typed.
    int refused = 0;
    const auto steps = [&] {
        refused = ApplyToStore(dataSet);
        // A refused post leaves the detail tables as they were.
        if (refused == 0) {
            for (EntityDataModule* detail : copies)
                detail->UpdatePhysicalFromProxy();
            WriteWithPost();
        }
    };
    if (openTransaction) {
        HoldPostedReferences(*this, dataSet, copies, false);
        steps();
        return refused;
    }
    if (PostedAfterDoubt(dataSet))
        return 0;
    // Whatever fails (a refusal, a lost connection, a timeout, a full disk, a data folder
    // that cannot be written), the post is taken back into edit with what was typed.
    const PostedRow posted = TakePostedRow(dataSet);
    try {
        if (!BeginStoreTransaction(QList<EntityDataModule*>{this} + copies, KeepCopies::Yes)) {
            steps();
            return refused;
        }
        try {
            // The records the post names are held first, before anything of it is written.
            HoldPostedReferences(*this, dataSet, copies, true);
            steps();
        } catch (...) {
            FailStoreTransaction(std::current_exception());
        }
        CommitStoreTransaction();
    } catch (...) {
        ResumeRefusedPost(posted);
        throw;
    }
    return refused;
}

bool EntityDataModule::KeepsDoubtfulKey(const pd::DataSet& dataSet) const {
    return doubtfulPost && doubtfulPost->owner == this &&
           doubtfulPost->written.kind == WrittenRow::Kind::Inserted &&
           HoldsWrittenKey(dataSet, doubtfulPost->written);
}

void EntityDataModule::ForgetDoubtfulPost() const {
    if (doubtfulPost && doubtfulPost->owner == this && !doubtfulPost->resolving)
        doubtfulPost.reset();
}

bool EntityDataModule::PostedAfterDoubt(pd::DataSet& dataSet) {
    if (!doubtfulPost || doubtfulPost->resolving || doubtfulPost->owner != this ||
        doubtfulPost->written.kind == WrittenRow::Kind::Deleted)
        return false;
    const WrittenRow written = doubtfulPost->written;
    if (!HoldsWrittenKey(dataSet, written))
        return false;
    Trace::Write(QStringLiteral("       Looking on the server for the earlier post of ") +
                 definition_.tableName);
    PostedRow posted = TakePostedRow(dataSet);
    // The tables as the store holds them now (the copies keep what was typed): the row is
    // there if the earlier post was saved.
    CommitOutcome earlier = CommitOutcome::NotKnown;
    bool stored = false;
    keepingCopies = true;
    QString unread;
    try {
        unread = ReadDoubtfulTables([&] {
            earlier = OutcomeShownBy(written, clientDataSet_);
            stored = clientDataSet_.locate(written.keyField, written.key);
        });
    } catch (...) {
        keepingCopies = false;
        throw;
    }
    keepingCopies = false;
    // The row goes back into edit as typed: over the stored row when there is one (whose key
    // a changed row now holds), else as the post found it.
    if (stored) {
        posted.inserted = false;
        const QVariantMap keys = WrittenKeyValues(written);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            posted.stored.insert(it.key().toLower(), it.value());
    }
    if (!unread.isEmpty()) {
        ResumeRefusedPost(posted);
        throw StoreTransactionFailed(NotKnownText(KeepCopies::Yes, unread));
    }
    doubtfulPost->resolving = true;
    try {
        ResumeRefusedPost(posted);
        clientDataSet_.post();
    } catch (...) {
        // A commit of this post that lost its answer too has left a doubt of its own: it stays.
        if (doubtfulPost && doubtfulPost->resolving)
            doubtfulPost.reset();
        throw;
    }
    doubtfulPost.reset();
    if (stored && earlier == CommitOutcome::Done)
        pavilo::dialogs::information(SavedOnceAfterDoubtText());
    return true;
}

void EntityDataModule::DeleteAfterDoubt(pd::DataSet& dataSet) {
    if (!doubtfulPost || doubtfulPost->owner != this ||
        doubtfulPost->written.kind != WrittenRow::Kind::Deleted ||
        !HoldsWrittenKey(dataSet, doubtfulPost->written))
        return;
    const WrittenRow written = doubtfulPost->written;
    Trace::Write(QStringLiteral("       Looking on the server for the earlier delete of ") +
                 definition_.tableName);
    bool gone = false;
    const QString unread =
        ReadDoubtfulTables([&] { gone = !clientDataSet_.locate(written.keyField, written.key); });
    RefillEditingCopies(doubtfulPost->modules, doubtfulPost->owner);
    if (!unread.isEmpty())
        throw StoreTransactionFailed(NotKnownText(KeepCopies::No, unread));
    doubtfulPost.reset();
    // The earlier delete was done: the tables show the row gone, and there is nothing more
    // to do.
    if (gone) {
        Trace::Write(QStringLiteral("       The earlier delete was done"));
        pd::abortOperation();
    }
}

QString EntityDataModule::ReadDoubtfulTables(const std::function<void()>& ownerRead) {
    QString unread = ReadTableAgain();
    if (unread.isEmpty())
        ownerRead();
    for (const QPointer<EntityDataModule>& module : doubtfulPost->modules) {
        if (unread.isEmpty() && module && module != this && module->clientDataSet_.active())
            unread = module->ReadTableAgain();
    }
    return unread;
}

EntityDataModule::PostedRow EntityDataModule::TakePostedRow(const pd::DataSet& dataSet) const {
    PostedRow posted;
    posted.row = clientDataSet_.bookmark();
    // On the briefcase files a write that fails gives the tables back as the post found them,
    // with the posted row pending as it was posted: what was typed is read from it then, so a
    // post that goes through pays nothing for it. A server's tables are read again instead.
    if (RequireDataModuleDatabase().ApplicationConnected())
        NotePostedValues(posted, dataSet);
    return posted;
}

void EntityDataModule::NotePostedValues(PostedRow& posted, const pd::DataSet& dataSet) const {
    // Every field of a new row, the changed fields of a stored one (what another desktop wrote
    // meanwhile in the others stays).
    posted.inserted = clientDataSet_.updateStatus() == pd::RowStatus::Inserted;
    const auto isStamp = [this](const QString& name) {
        return (!definition_.entryStampField.isEmpty() &&
                name.compare(definition_.entryStampField, Qt::CaseInsensitive) == 0) ||
               (!definition_.modifyStampField.isEmpty() &&
                name.compare(definition_.modifyStampField, Qt::CaseInsensitive) == 0);
    };
    for (const pd::Field* field : dataSet.fields()) {
        if (field->isCalculated())
            continue;
        posted.stored.insert(field->fieldName().toLower(), field->oldValue());
        // The stamps were set for a write that did not happen: the row shows the stored ones.
        if (isStamp(field->fieldName()))
            continue;
        if (posted.inserted || field->value() != field->oldValue())
            posted.typed.insert(field->fieldName(), field->value());
    }
    posted.noted = true;
}

void EntityDataModule::ResumeRefusedPost(const PostedRow& refused) {
    // The tables now show what the store holds: the row goes back into edit with what was
    // typed, so that nothing typed is lost and the next Post or Close sees the edit. The
    // copies keep what was typed meanwhile.
    pd::ClientDataSet& cds = clientDataSet_;
    if (!cds.active())
        return;
    Trace::Write(QStringLiteral("       Refused post resumed in edit for ") +
                 definition_.tableName);
    const QStringList keyFields = pd::splitFieldNames(RowKeyFields());
    PostedRow posted = refused;
    keepingCopies = true;
    try {
        // A write that failed before the tables were read again left the posted change in
        // the log: it never reached the store. On the briefcase files the tables are back
        // as the post found them, with the posted row as the one pending change of its own:
        // what was typed is read from it, and only that row goes back (a note's delete
        // waiting for the next post stays).
        if (RequireDataModuleDatabase().ApplicationConnected()) {
            if (cds.changeCount() > 0)
                cds.cancelUpdates();
        } else if (cds.bookmarkValid(posted.row)) {
            if (cds.bookmark().rowId != posted.row.rowId)
                cds.gotoBookmark(posted.row);
            if (!posted.noted)
                NotePostedValues(posted, cds);
            cds.revertRecord();
        }
        QVariantList keyValues;
        for (const QString& field : keyFields)
            keyValues << posted.stored.value(field.toLower());
        // A row without a key (the one business row) is the current one.
        const bool found =
            keyFields.isEmpty()
                ? !cds.isEmpty()
                : cds.locate(keyFields.join(QLatin1Char(';')),
                             keyValues.size() == 1 ? keyValues.first() : QVariant(keyValues));
        if (!posted.inserted && found)
            cds.edit();
        else
            cds.append();
        for (auto it = posted.typed.cbegin(); it != posted.typed.cend(); ++it) {
            pd::Field* field = cds.findField(it.key());
            if (field && !field->readOnly)
                field->setValue(it.value());
        }
    } catch (...) {
        keepingCopies = false;
        throw;
    }
    keepingCopies = false;
}

QString EntityDataModule::RowKeyFields() const {
    if (!definition_.newKeyField.isEmpty())
        return definition_.newKeyField;
    QString fields;
    for (const pd::IndexDef& index : definition_.indexes) {
        if (index.options.testFlag(pd::IndexOption::Primary))
            fields = index.fields;
    }
    return fields;
}

void EntityDataModule::BeginDeleteWithCascade(const QList<EntityDataModule*>& cascade,
                                              const std::function<void()>& cascadeSteps) {
    // The cascade and the owner's own delete (applied in AfterDelete) are one write.
    const bool began =
        !cascade.isEmpty() &&
        BeginStoreTransaction(QList<EntityDataModule*>{this} + cascade, KeepCopies::No);
    try {
        cascadeSteps();
    } catch (...) {
        if (!began)
            throw;
        FailStoreTransaction(std::current_exception());
    }
}

int EntityDataModule::ApplyToStore(pd::DataSet& dataSet) {
    const size_t recorded = openTransaction ? openTransaction->refusals.size() : 0;
    const int refused = RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
    if (refused == 0 || !openTransaction)
        return refused;
    if (openTransaction->refusals.size() == recorded) {
        // A dataset without a reconcile step of the family still fails the whole write.
        Refusal refusal;
        refusal.module = this;
        refusal.error.message = QStringLiteral("%1 change(s) to %2 were refused")
                                    .arg(refused)
                                    .arg(definition_.tableName);
        openTransaction->refusals.push_back(std::move(refusal));
    }
    throw StoreTransactionRefused(openTransaction->refusals.back().error.message);
}

bool EntityDataModule::DeferRefusal(const pd::ReconcileError& error, pd::UpdateKind kind) {
    if (!openTransaction)
        return false;
    openTransaction->refusals.push_back({this, error, kind});
    return true;
}

bool EntityDataModule::IsForeignKeyDeleteRefusal(const pd::ReconcileError& error,
                                                 pd::UpdateKind kind) const {
    return !definition_.foreignKeyDeleteWarning.isEmpty() && kind == pd::UpdateKind::Delete &&
           error.message.contains(QStringLiteral("violation of FOREIGN KEY"));
}

void EntityDataModule::ReportRefusal(const pd::ReconcileError& error, pd::UpdateKind kind) {
    if (IsForeignKeyDeleteRefusal(error, kind))
        pavilo::dialogs::warning(definition_.foreignKeyDeleteWarning);
    else
        pavilo::dialogs::error(pd::reconcileErrorText(clientDataSet_, error, kind),
                               QStringLiteral("Update Error - %1").arg(definition_.tableName));
}
