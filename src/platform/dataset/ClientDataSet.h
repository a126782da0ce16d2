#pragma once

#include "platform/dataset/DataPacketKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/ResidentTables.h"

#include <QStringList>
#include <QVariantList>

namespace pavilo::data {

struct DataPacket;
class ChangeJournal;

enum class UpdateKind { Modify, Insert, Delete };
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

QString updateKindName(UpdateKind kind); // "Modify", "Insert", "Delete"

// A change the store refused, as the reconcile handler sees it. For the Correct action the
// handler changes newValues; the row keeps them and stays in the change log.
struct ReconcileError {
    QString message;
    QString className;
    UpdateKind kind = UpdateKind::Modify;
    QStringList fieldNames;
    QVariantList oldValues; // as read (modify, delete)
    QVariantList newValues; // as changed (modify, insert)
};

// The client dataset: all rows of a table in memory with a change log, read from a provider
// or from an XML data-packet file ("briefcase file").
//
// With a file name, open reads that file when it exists (also when a provider is set) and
// close writes the whole file when the data changed since it was read or the file does
// not exist yet. Without one, open fetches through the provider.
//
// A dataset opened from its file keeps a journal beside it (ChangeJournal): every merge of
// the change log is appended and flushed to the disk before mergeChangeLog returns, and goes
// once the file is written. An open that finds a journal applies it to the file first.
//
// The rows of a file live in ResidentTables between openings: an open borrows them (nothing
// is read) while the file is as they were stored, and a close gives them back once they are
// what the file stores again; see there how they stay the file's content.
class ClientDataSet : public DataSet {
public:
    explicit ClientDataSet(QString name = QString());
    ~ClientDataSet() override;

    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }

    QString providerName() const { return provider_ ? provider_->providerName() : QString(); }
    Provider* provider() const { return provider_; }
    void setProvider(Provider* provider) { provider_ = provider; }

    // The keys every row of the file must hold; a file whose rows do not is refused at
    // open (checkPacketKeys) and left as it is.
    PacketKeys fileKeys;

    // Whether the rows of its file come from, and go back to, ResidentTables; a dataset that is
    // to see what the file itself holds reads it whatever lives there.
    bool sharesResidentTable = true;

    // Posts and deletes are recorded in the change log while this is on.
    bool logChanges = true;
    bool readOnly = false;

    int changeCount() const;
    RowStatus updateStatus() const; // of the current row
    // Takes every pending change as the data as read.
    void mergeChangeLog();
    // Drops every pending change: inserted rows go, changed and deleted rows come back.
    void cancelUpdates();
    // Drops the pending change of the current row: a changed row takes its values back, an
    // inserted row goes.
    void revertRecord();
    // Sends the change log through the provider in the order the changes were made and
    // returns the number of refused changes. More than maxErrors refusals (-1: no limit)
    // stop the apply and roll back every change of it. Each refused change goes to
    // OnReconcileError (default action Skip: it stays in the log). Applied changes leave
    // the log.
    int applyUpdates(int maxErrors);
    std::function<void(ClientDataSet&, ReconcileError&, UpdateKind, ReconcileAction&)>
        OnReconcileError;
    // What the journal did at open (applied, dropped a damaged last entry, removed), one line
    // each, for the trace.
    std::function<void(const QString&)> OnJournalNote;

    // Removes every row; with logChanges each removal is recorded as a deletion.
    void emptyDataSet();
    // Makes an empty open dataset from the field definitions (or the stored fields).
    void createDataSet();
    // Writes the whole data packet (rows and pending changes) to the file.
    void saveToFile(const QString& fileName = QString());
    // Closes the dataset and opens it on the file's data.
    void loadFromFile(const QString& fileName);
    // Reads the rows anew, as closing and opening does, but reads them through the provider
    // first: when reading fails the dataset stays open with its rows and change log as they
    // were. A dataset that reads its file closes and opens.
    void refetch();

protected:
    void openData() override;
    void prepareClose() override;
    void rowsClosing() override;
    void dataClosed() override;
    void openFailed() override;
    void checkCanModify() const override;
    void rowInserted(DataRow& row) override;
    void rowModified(DataRow& row, std::vector<QVariant>&& before) override;
    void rowDeleted(DataRowPtr row, std::size_t place) override;
    void manyRowsChanged() override;
    QList<QStringList> keysReadUnrepeated() const override { return keysReadUnrepeated_; }

private:
    friend class DataSetRollback;

    void adopt(DataPacket&& packet);
    // Rows read through the provider, waiting for the open that takes them.
    struct Fetched {
        FieldDefs columns;
        std::vector<DataRowPtr> rows;
    };
    std::unique_ptr<Fetched> fetch();
    void adopt(Fetched&& fetched);
    std::vector<DataRow*> pendingChanges();
    // The rows (not deleted) holding a pending change, in the order of their first change.
    const std::vector<DataRow*>& changedRows();
    // A row began to hold a pending change, or no longer holds one.
    void rowChangePending(DataRow& row);
    void rowChangeGone(const DataRow& row);
    void revert(DataRow* row);
    // The reconcile answer "Refresh": the row's change is dropped and the row is read again
    // from the store, found by its key fields (else by the fields it was found by). A row
    // the store no longer holds under its key goes; a refused insert only goes.
    void refreshFromStore(DataRow* row, const QList<sql::FieldChange>& fields);
    void acceptChange(DataRow* row);
    // The row holds no pending change any more (the list of changes is left as it is).
    static void clearChange(DataRow& row);
    // The same for many rows, in one pass over the deleted rows.
    void acceptChanges(const std::vector<DataRow*>& rows);
    bool fileExists() const;
    void openFile();
    // The borrowed table of the file becomes this dataset's data.
    void adoptResident(ResidentTable&& table);
    // Whether the rows are now exactly what the file of the table kept under `home` stores.
    bool rowsAsStored(const QString& home);
    // Gives the kept table back as it is stored now, or gives it up.
    void returnResidentTable();
    void dataChange() {
        dataChanged_ = true;
        rowsChangedSinceCheck_ = true;
    }
    // Of the keys the check at open found every row holding whole and unrepeated (by the
    // values' texts), those of whole-number fields: their texts are alike exactly when the
    // numbers are, as the indexes compare them.
    QList<QStringList> wholeNumberKeys(const QList<QStringList>& keys) const;
    // The row's place as the file lists its rows (rows, then deleted rows), counted from 1.
    int placeInFile(const DataRow& row) const;

    QString fileName_;
    Provider* provider_ = nullptr;
    std::vector<DataRowPtr> deleted_;
    // changedRows(), kept with each change of a row; made from the rows again when many
    // changed at once (changedKnown_ false), so that a merge or an apply reads the changes
    // alone, not every row.
    std::vector<DataRow*> changed_;
    bool changedKnown_ = false;
    quint64 changeSeq_ = 0;
    bool dataChanged_ = false;
    bool createInMemory_ = false;
    std::unique_ptr<DataPacket> packetToOpen_;
    std::unique_ptr<Fetched> fetchedToOpen_;
    std::unique_ptr<ChangeJournal> journal_; // while open on its file
    QList<QStringList> keysReadUnrepeated_;  // of the rows the last open read
    // The table of the file this dataset keeps while open (ResidentTables), when it does.
    QString residentHome_;
    std::optional<FileStamp> residentFile_; // as the rows were read or last written
    PacketKeys checkedKeys_;                // the keys the rows were checked to hold
    bool rowsChangedSinceCheck_ = false;
};

} // namespace pavilo::data
