#pragma once

#include "datastore/SqlDataSet.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"
#include "records/EntityDefinition.h"
#include "records/WrittenRow.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

// A change the server refused inside the store transaction; the transaction is rolled back.
PAVILO_DECLARE_EXCEPTION(StoreTransactionRefused, pavilo::data::DataSetError)
// A write of the briefcase files that the disk did not take whole; nothing of it was kept.
PAVILO_DECLARE_EXCEPTION(StoreTransactionFailed, pavilo::data::DataSetError)

class DataNavigator;
class TFrame_ApplicationStatusBar;
class QWidget;

// The entity data module family: one table kept whole in a client dataset, read from the
// server through its provider or from its briefcase file, every post and delete applied to
// the store at once. A module states its table, fields, labels and rules in its
// EntityDefinition; this base names its components after the entity, binds the handlers
// the module has, and runs every handler in the family's order of steps:
//
//   AfterOpen     lay out the grid fields (only under the module's screen code), then fill
//                 the editing copies (AfterLayout)
//   BeforePost    (while the screen is open) trim, required fields, the details' pending
//                 copy edits, computed values, the new key on insert
//   AfterPost     apply; with no refusal and the screen open, write the details' copies
//                 back and focus the grid
//   BeforeDelete  refuse when a dependant exists, ask, empty the cascade details
//   AfterDelete   apply; navigator, status text, grid focus and detail buttons
//   Before/AfterScroll, Before/AfterCancel, OnPostError, OnReconcileError, OnUpdateData,
//   OnStateChange as the family's rules say.
//
// Derived constructors fill the definition, link a detail to its master (LinkToMaster) and
// call DataModuleCreate last; nothing is opened until DataSetOpen.
//
// One transaction for every write that spans several rows of a server (the store
// transaction; EntityDataModuleTransaction.cpp). The base already uses it for a delete with
// cascade details (begun in BeforeDelete after the question, committed in AfterDelete after
// the owner's apply) and for a post whose editing copies are written back (begun in
// AfterPost before the owner's apply, committed after the last write-back). A module with a
// write of its own that touches several rows (a bid with its items' flags) runs it as
//
//     RunInStoreTransaction({this, DataModule_VENDORAUCTIONITEM}, KeepCopies::Yes, [&] {
//         ... posts and deletes of the modules' datasets, each applied with ApplyToStore ...
//     });
//
// which commits when the steps return; when they throw (a refused change throws
// StoreTransactionRefused from ApplyToStore) it rolls back, reads the listed modules' tables
// again (KeepCopies::Yes leaves the editing copies as typed), then shows the refusals and
// ends with a silent Abort. Inside the steps no dialog may be shown: the update-error dialog
// and the module's own refusal texts wait until the transaction is closed. On briefcase
// files the same steps are one unit of the tables' journals (JournalUnit) and one rollback of
// the tables in memory (DataSetRollback): each apply is merged at once, and the unit's commit
// makes all of them count together; when a step or the commit fails (a full disk, a folder
// that cannot be written), every table goes back to what it held before the write and the
// failure is raised as StoreTransactionFailed. Keys come from the key generator before a
// transaction begins (BeforePost), never inside one.
class EntityDataModule : public QObject {
    Q_OBJECT
public:
    ~EntityDataModule() override;

    const EntityDefinition& Definition() const { return definition_; }

    // ---- components --------------------------------------------------------------------
    TSQLDataSet& SQLDataSet() { return sqlDataSet_; }
    pavilo::data::DataSetProvider& DataSetProvider() { return provider_; }
    pavilo::data::ClientDataSet& ClientDataSet() { return clientDataSet_; }
    pavilo::data::DataSource& DataSource() { return dataSource_; }
    // The editing copy and its source; null when the module has none.
    pavilo::data::MemTable* EditingCopy() const { return editingCopy_.get(); }
    pavilo::data::DataSource* EditingCopySource() const { return editingCopySource_.get(); }
    // The reporting copy (one of the two kinds) and its source; null when none.
    pavilo::data::ClientDataSet* ReportingClientDataSet() const { return reportCds_.get(); }
    pavilo::data::MemTable* ReportingMemTable() const { return reportMem_.get(); }
    pavilo::data::DataSource* ReportingSource() const { return reportSource_.get(); }

    // ---- module state ------------------------------------------------------------------
    bool ClosingFlag = false;
    bool CancelInProgressFlag = false;
    bool NavigatorActionFlag = false;

    // ---- base set ----------------------------------------------------------------------
    virtual bool DataSetOpen();
    virtual void DataSetClose();
    void DataSetSaveLocal();
    void DataSetSaveServer();
    void GetXMLTableName(QString& tableName);

    // ---- screen set --------------------------------------------------------------------
    virtual void SetCommonSettings(pavilo::data::DataSet* dataSet);
    virtual bool DataSetEvaluate();
    void FormButtonEvaluation();
    void GridSetFocus();
    void SearchActivate(pavilo::data::DataSetState state);
    static QColor SetSearchColor(bool enabled);
    void SearchClearoutEvaluation();
    bool EvaluateFormClose();
    // Cancels an edit or insert that was not posted, without a question (the program is
    // asked to end); the editing copy's pending edit goes first.
    void CancelUnpostedEdit();
    bool QueryForActiveRecord();
    void WriteRptRecordSingle();

    // ---- reporting set -----------------------------------------------------------------
    // Screen masters: mode 0 = the current row, 1 = the rows from the current one on.
    void PopulateReportingProxy(int mode);
    // Address and user-field modules: every row the dataset shows, position kept.
    void PopulateReportingProxy();
    void EmptyReportingProxy();
    void WriteRptRecords();

    // ---- dependants --------------------------------------------------------------------
    // Opens the module, looks for a row whose dependant key field equals the key, closes.
    bool CheckForDependants(const QVariant& key);
    // The refusal of a changed key, session or date that rows were written under.
    static QString WrittenKeyChangeText(const QString& label);

    // ---- editing copies (user-field, address and detail sets) --------------------------
    virtual void PopulateProxy() {}
    virtual void UpdatePhysicalFromProxy() {}
    // Posts a pending edit or insert of the copy.
    virtual void EvaluateProxyState();
    // Cancels a pending edit or insert of the copy.
    virtual void CancelEditingCopyEdit();
    bool EditingCopyBrowsing() const;

    // ---- one transaction for a write of several rows (EntityDataModuleTransaction.cpp) --
    enum class KeepCopies { No, Yes };
    // Applies the dataset's change log like TDataModule_Database::ApplyUpdateToDataset and
    // returns the number of refused changes; inside the store transaction a refusal throws
    // StoreTransactionRefused instead (the refusal is reported once the transaction closed).
    int ApplyToStore(pavilo::data::DataSet& dataSet);
    // Runs the steps in one store transaction of the modules' tables (see above). Inside a
    // transaction already open (a conversion), the steps just run.
    void RunInStoreTransaction(const QList<EntityDataModule*>& modules, KeepCopies keepCopies,
                               const std::function<void()>& steps);
    // Whether the family's store transaction is open.
    static bool StoreTransactionOpen();
    // What the box says of a post (KeepCopies::Yes) or a delete that was not saved.
    static QString NotSavedText(KeepCopies keepCopies, const QString& reason);

    // ---- screen and family -------------------------------------------------------------
    // The module's screen while it is open (its global is set), else null. Details follow
    // their master's screen.
    virtual QWidget* Screen() const;
    bool ScreenOpen() const { return Screen() != nullptr; }
    EntityDataModule* Master() const { return master_; }
    // The registered detail module of a table; null when it does not exist.
    EntityDataModule* Detail(const QString& tableName) const;

protected:
    // Needs DataModule_Database: the provider reads through its shared connection.
    EntityDataModule(EntityDefinition definition, QObject* owner);

    // A detail follows the master's current row through the definition's masterFields.
    void LinkToMaster(EntityDataModule& master);
    // The creation handler; a derived constructor calls it last.
    void DataModuleCreate();

    // Hooks for a module's own steps.
    virtual void ModuleCreate() {}
    // Whether AfterOpen lays out the columns: ActiveScreenCode equals the module's screen
    // code (the preference modules test their screen's global instead).
    virtual bool LayoutApplies() const;
    virtual void LayoutFields(pavilo::data::DataSet& dataSet);
    virtual void AfterLayout() {}
    virtual bool BeforePostRuns() const { return ScreenOpen(); }
    // The required fields, then the written keys (RefuseWrittenKeyChange).
    virtual void CheckRequiredFields(pavilo::data::DataSet& dataSet);
    // In edit state: a key of the definition's writtenKeyFields changed while a cascade detail
    // holds rows under its stored value focuses the field, says WrittenKeyChangeText (warning)
    // and aborts the post.
    void RefuseWrittenKeyChange(pavilo::data::DataSet& dataSet);
    // Rows of other tables that follow a post from the screen, written inside the post's own
    // write after the editing copies (so that a failure takes them back with it).
    virtual void WriteWithPost() {}
    virtual void ComputeValues(pavilo::data::DataSet& dataSet) {}
    // Writes the definition's entry (insert only) and modification time stamps.
    virtual void StampRow(pavilo::data::DataSet& dataSet, bool inserting);
    virtual void ResetAddressTab();
    // The delete question (the definition's, filled with the entity word) and the text that
    // replaces a key violation at post (the definition's); a module may name the row in them.
    virtual QString DeleteQuestionText(pavilo::data::DataSet& dataSet) const;
    virtual QString DuplicateKeyText(pavilo::data::DataSet& dataSet) const;

    // Trace label of a routine: class name + "." + routine.
    QString Label(const QString& routine) const;
    QString HandlerLabel(const QString& component, const QString& event) const;

    // Controls of the open screen (null when closed or missing).
    QWidget* ScreenControl(const QString& name) const;
    DataNavigator* ScreenNavigator() const;
    TFrame_ApplicationStatusBar* ScreenStatusBar() const;
    void FocusFieldControl(const QString& fieldName) const;

    // The store transaction in two halves, for a write that spans two handlers (the delete):
    // Begin returns false when none was begun (one already open); KeepCopies::No begins the
    // delete of the owner's current row, Yes the write of the row it just posted. Fail rolls
    // back, reads the tables again (where they cannot be read, and on the briefcase files, puts
    // back what they held), reports and ends with Abort, or raises the failure as a write that
    // was not saved. Commit finds out a commit whose answer was lost by the owner's row: done
    // (the box says so), not done (as Fail), or not known (the next post of the row looks
    // first, and stores it under the same key).
    bool BeginStoreTransaction(const QList<EntityDataModule*>& modules, KeepCopies keepCopies);
    void CommitStoreTransaction();
    [[noreturn]] void FailStoreTransaction(std::exception_ptr error);
    // The two writes of the family that span several rows, for a module with handlers of its
    // own. ApplyWithWriteBack (in AfterPost): the posted row and the rewrite of the details'
    // editing copies, one transaction (the copies keep what was typed when it fails); returns
    // the refused changes of the row (0: all written). BeginDeleteWithCascade (in
    // BeforeDelete, after the question): runs the cascade as the start of one transaction
    // that the family's AfterDelete commits after the owner's own delete is applied.
    int ApplyWithWriteBack(pavilo::data::DataSet& dataSet, const QList<EntityDataModule*>& copies);
    // What a post wrote, noted in its after-post step before the write: the typed values (by
    // name), the stored ones (by lower-case name: a server may name its fields in capitals)
    // and whether the row is new. On the briefcase files only where the row is, until the
    // write fails: the rollback gives the posted row back, and its values are read then.
    struct PostedRow {
        QVariantMap typed;
        QVariantMap stored;
        bool inserted = false;
        bool noted = false;         // typed, stored and inserted are filled in
        pavilo::data::Bookmark row; // the posted row in the table
    };
    PostedRow TakePostedRow(const pavilo::data::DataSet& dataSet) const;
    void NotePostedValues(PostedRow& posted, const pavilo::data::DataSet& dataSet) const;
    // After a write taken back (on a server, or on the briefcase files): the row found by its
    // stored key in edit again with the typed values (a new row inserted again); the copies
    // keep what was typed. A module with rows of other tables that follow its post puts them
    // back as well.
    virtual void ResumeRefusedPost(const PostedRow& posted);
    void BeginDeleteWithCascade(const QList<EntityDataModule*>& cascade,
                                const std::function<void()>& cascadeSteps);
    // Shows a refusal of the store after its transaction was rolled back.
    virtual void ReportRefusal(const pavilo::data::ReconcileError& error,
                               pavilo::data::UpdateKind kind);
    // True while the tables are read again after a rollback that keeps the editing copies.
    static bool KeepingCopies();

    // Runs a step on the module's table, opening it for the step when it is closed; a table
    // opened here is closed again afterwards, also when the step fails.
    void WithTableOpen(const std::function<void()>& step);

    // Whether a new row keeps the key it carries: the one an earlier post gave it, when that
    // post may have been saved under it.
    bool KeepsDoubtfulKey(const pavilo::data::DataSet& dataSet) const;
    // The post (in the after-post step) of a row whose earlier post may have been saved: the
    // tables that post wrote are read first, and the row posted as an edit of the stored row
    // or as the new row it was. False when the row is in no doubt.
    bool PostedAfterDoubt(pavilo::data::DataSet& dataSet);
    // The delete (first in the before-delete step) of a row whose earlier delete may have
    // been done: the tables that delete wrote are read first; a row found gone ends the
    // delete quietly (Abort), one still there is deleted as ever.
    void DeleteAfterDoubt(pavilo::data::DataSet& dataSet);
    // The module's row is no longer in doubt (its tables close).
    void ForgetDoubtfulPost() const;

private:
    bool OwnsStoreTransaction() const;
    WrittenRow NoteWrittenRow(KeepCopies keepCopies) const;
    void CloseCommittedStoreTransaction(const QString& lostAnswer);
    void ResolveLostCommit(std::exception_ptr lost);
    [[noreturn]] void EndFailedStoreTransaction(std::exception_ptr error, bool outcomeKnown,
                                                bool mayReadAgain);
    // Reads the table again through the store; the reason when it cannot (the rows stay).
    QString ReadTableAgain();
    // Reads again the tables of the write in doubt, the owner's first (then `ownerRead` runs);
    // the reason when one cannot be read.
    QString ReadDoubtfulTables(const std::function<void()>& ownerRead);
    // What finds a row of the table: the generated key, else the primary index's fields
    // (joined by ";").
    QString RowKeyFields() const;
    // Inside the store transaction a refusal is kept for the report; true when it was.
    bool DeferRefusal(const pavilo::data::ReconcileError& error, pavilo::data::UpdateKind kind);
    bool IsForeignKeyDeleteRefusal(const pavilo::data::ReconcileError& error,
                                   pavilo::data::UpdateKind kind) const;
    // Cancels the edit or insert with the cancel-in-progress flag raised.
    void cancelWithFlag();
    void BindHandlers();
    QList<EntityDataModule*> Details(const QStringList& tableNames) const;

    void AfterOpenHandler(pavilo::data::DataSet& dataSet);
    void AfterInsertHandler(pavilo::data::DataSet& dataSet);
    void AfterEditHandler(pavilo::data::DataSet& dataSet);
    void BeforePostHandler(pavilo::data::DataSet& dataSet);
    void AfterPostHandler(pavilo::data::DataSet& dataSet);
    void BeforeCancelHandler(pavilo::data::DataSet& dataSet);
    void AfterCancelHandler(pavilo::data::DataSet& dataSet);
    void BeforeDeleteHandler(pavilo::data::DataSet& dataSet);
    void AfterDeleteHandler(pavilo::data::DataSet& dataSet);
    void BeforeScrollHandler(pavilo::data::DataSet& dataSet);
    void AfterScrollHandler(pavilo::data::DataSet& dataSet);
    void PostErrorHandler(pavilo::data::DataSet& dataSet, const pavilo::Exception& error,
                          pavilo::data::DataAction& action);
    void ReconcileErrorHandler(pavilo::data::ClientDataSet& dataSet,
                               pavilo::data::ReconcileError& error, pavilo::data::UpdateKind kind,
                               pavilo::data::ReconcileAction& action);
    void UpdateDataHandler(pavilo::data::UpdateData& data);
    void StateChangeHandler(pavilo::data::DataSource& source);

    EntityDefinition definition_;
    TSQLDataSet sqlDataSet_;
    pavilo::data::DataSetProvider provider_;
    pavilo::data::ClientDataSet clientDataSet_;
    pavilo::data::DataSource dataSource_;
    std::unique_ptr<pavilo::data::MemTable> editingCopy_;
    std::unique_ptr<pavilo::data::DataSource> editingCopySource_;
    std::unique_ptr<pavilo::data::ClientDataSet> reportCds_;
    std::unique_ptr<pavilo::data::MemTable> reportMem_;
    std::unique_ptr<pavilo::data::DataSource> reportSource_;

    QPointer<EntityDataModule> master_;
    QList<QPointer<EntityDataModule>> details_;
};
