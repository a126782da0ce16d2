#pragma once

#include "platform/dataset/DataPacketKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"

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
    void dataClosed() override;
    void checkCanModify() const override;
    void rowInserted(DataRow& row) override;
    void rowModified(DataRow& row, std::vector<QVariant>&& before) override;
    void rowDeleted(DataRowPtr row, std::size_t place) override;

private:
    friend class DataSetRollback;

    void adopt(DataPacket&& packet);
    // Rows read through the provider, waiting for the open that takes them.
    struct Fetched {
        FieldDefs columns;
        std::vector<std::vector<QVariant>> rows;
    };
    std::unique_ptr<Fetched> fetch();
    void adopt(Fetched&& fetched);
    std::vector<DataRow*> pendingChanges() const;
    void revert(DataRow* row);
    // The reconcile answer "Refresh": the row's change is dropped and the row is read again
    // from the store, found by its key fields (else by the fields it was found by). A row
    // the store no longer holds under its key goes; a refused insert only goes.
    void refreshFromStore(DataRow* row, const QList<sql::FieldChange>& fields);
    void acceptChange(DataRow* row);
    // The same for many rows, in one pass over the deleted rows.
    void acceptChanges(const std::vector<DataRow*>& rows);
    bool fileExists() const;
    void openFile();
    // The row's place as the file lists its rows (rows, then deleted rows), counted from 1.
    int placeInFile(const DataRow& row) const;

    QString fileName_;
    Provider* provider_ = nullptr;
    std::vector<DataRowPtr> deleted_;
    quint64 changeSeq_ = 0;
    bool dataChanged_ = false;
    bool createInMemory_ = false;
    std::unique_ptr<DataPacket> packetToOpen_;
    std::unique_ptr<Fetched> fetchedToOpen_;
    std::unique_ptr<ChangeJournal> journal_; // while open on its file
};

} // namespace pavilo::data
