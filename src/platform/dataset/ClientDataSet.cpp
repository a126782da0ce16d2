#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetRollback.h"
#include "platform/dataset/FieldValues.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace pavilo::data {

QString updateKindName(UpdateKind kind) {
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Modify");
    case UpdateKind::Insert:
        return QStringLiteral("Insert");
    case UpdateKind::Delete:
        return QStringLiteral("Delete");
    }
    return QString();
}

ClientDataSet::ClientDataSet(QString name) : DataSet(std::move(name)) {}

ClientDataSet::~ClientDataSet() {
    // Closing writes the briefcase file when it changed; nothing may escape a destructor.
    try {
        close();
    } catch (...) {
    }
}

bool ClientDataSet::fileExists() const {
    return QFileInfo::exists(fileName_);
}

// ---- opening and closing ----------------------------------------------------------------

void ClientDataSet::adopt(DataPacket&& packet) {
    fieldDefs() = packet.fields;
    setColumns(packet.fields);
    changeSeq_ = 0;
    reserveRows(packet.rows.size());
    for (DataRowPtr& r : packet.rows)
        changeSeq_ = std::max(changeSeq_, addLoadedRow(std::move(r)).changeSeq);
    deleted_ = std::move(packet.deleted);
    for (DataRowPtr& r : deleted_) {
        r->id = nextRowId();
        changeSeq_ = std::max(changeSeq_, r->changeSeq);
    }
}

std::unique_ptr<ClientDataSet::Fetched> ClientDataSet::fetch() {
    auto fetched = std::make_unique<Fetched>();
    provider_->fetch(fetched->columns, [&fetched](std::vector<QVariant>&& values) {
        fetched->rows.push_back(std::move(values));
    });
    return fetched;
}

void ClientDataSet::adopt(Fetched&& fetched) {
    fieldDefs() = fetched.columns;
    setColumns(fetched.columns);
    for (auto& values : fetched.rows)
        addLoadedRow(std::move(values));
}

void ClientDataSet::refetch() {
    const bool readsItsFile = !fileName_.isEmpty() && fileExists();
    if (!active() || !provider_ || readsItsFile) {
        close();
        open();
        return;
    }
    std::unique_ptr<Fetched> fetched = fetch();
    close();
    fetchedToOpen_ = std::move(fetched);
    try {
        open();
    } catch (...) {
        fetchedToOpen_.reset();
        throw;
    }
}

void ClientDataSet::openData() {
    deleted_.clear();
    changeSeq_ = 0;
    dataChanged_ = false;
    if (packetToOpen_) {
        std::unique_ptr<DataPacket> packet = std::move(packetToOpen_);
        adopt(std::move(*packet));
        dataChanged_ = true; // data from another file: write ours at close
        return;
    }
    if (!fileName_.isEmpty() && fileExists()) {
        openFile();
        return;
    }
    if (createInMemory_) {
        setColumns(hasDataFields() ? dataFieldDefs() : fieldDefs());
        return;
    }
    if (fetchedToOpen_) {
        const std::unique_ptr<Fetched> fetched = std::move(fetchedToOpen_);
        adopt(std::move(*fetched));
        return;
    }
    if (provider_) {
        adopt(std::move(*fetch()));
        return;
    }
    if (!fileName_.isEmpty())
        throw DataPacketError(
            QStringLiteral("Cannot open data file \"%1\": the file does not exist").arg(fileName_));
    throw DataSetError(QStringLiteral("%1: Missing data provider or data packet").arg(name()));
}

void ClientDataSet::openFile() {
    // The file is read once: its rows, and its state that a journal was begun on.
    const QByteArray bytes = readDataPacketBytes(fileName_);
    DataPacket packet = parseDataPacket(bytes, fileName_);
    checkPacketKeys(packet, fileKeys, fileName_);
    const ChangeJournal::Replay replayed = ChangeJournal::replay(fileName_, bytes, packet);
    if (OnJournalNote) {
        for (const QString& note : replayed.notes)
            OnJournalNote(note);
    }
    adopt(std::move(packet));
    // A replay wrote the file anew; otherwise the journal begins on the bytes just read.
    journal_ = std::make_unique<ChangeJournal>(fileName_);
    if (!replayed.wrote)
        journal_->beginsOn(bytes);
}

void ClientDataSet::prepareClose() {
    if (!fileName_.isEmpty() && (dataChanged_ || !fileExists()))
        saveToFile(fileName_);
}

void ClientDataSet::dataClosed() {
    DataSetRollback::closing(*this);
    journal_.reset();
    deleted_.clear();
    changeSeq_ = 0;
    dataChanged_ = false;
    createInMemory_ = false;
}

void ClientDataSet::createDataSet() {
    close();
    if (fieldDefs().isEmpty() && !hasDataFields())
        throw DataSetError(QStringLiteral("%1: Missing field definitions").arg(name()));
    createInMemory_ = true;
    try {
        open();
    } catch (...) {
        createInMemory_ = false;
        throw;
    }
    createInMemory_ = false;
    dataChanged_ = true;
}

namespace {

// A value refused before anything is written: the message names the file as well.
template <typename Write> void namingTheFile(const QString& path, Write write) {
    try {
        write();
    } catch (const DataPacketError& refused) {
        if (refused.message().contains(path))
            throw;
        throw DataPacketError(
            QStringLiteral("Cannot write data file \"%1\": %2").arg(path, refused.message()));
    }
}

} // namespace

void ClientDataSet::saveToFile(const QString& fileName) {
    checkActive();
    const QString path = fileName.isEmpty() ? fileName_ : fileName;
    if (path.isEmpty())
        throw DataSetError(QStringLiteral("%1: No file name given").arg(name()));
    std::vector<const DataRow*> rowList;
    rowList.reserve(rows().size());
    for (const auto& r : rows())
        rowList.push_back(r.get());
    std::vector<const DataRow*> deletedList;
    for (const auto& r : deleted_)
        deletedList.push_back(r.get());
    namingTheFile(path, [&] { writeDataPacketFile(path, columns(), rowList, deletedList); });
    if (path == fileName_) {
        dataChanged_ = false;
        if (journal_)
            journal_->discard();
    }
}

void ClientDataSet::loadFromFile(const QString& fileName) {
    auto packet = std::make_unique<DataPacket>(readDataPacketFile(fileName));
    close();
    packetToOpen_ = std::move(packet);
    try {
        open();
    } catch (...) {
        packetToOpen_.reset();
        throw;
    }
}

void ClientDataSet::checkCanModify() const {
    if (readOnly)
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
    // The notes of an open rollback are kept outside the dataset.
    DataSetRollback::changing(const_cast<ClientDataSet&>(*this));
}

// ---- change log -------------------------------------------------------------------------

void ClientDataSet::rowInserted(DataRow& row) {
    DataSetRollback::rowAdded(*this, row);
    dataChanged_ = true;
    if (logChanges) {
        row.status = RowStatus::Inserted;
        row.changeSeq = ++changeSeq_;
    }
}

void ClientDataSet::rowModified(DataRow& row, std::vector<QVariant>&& before) {
    DataSetRollback::rowChanging(*this, row, before);
    dataChanged_ = true;
    if (logChanges && row.status == RowStatus::Unmodified) {
        row.status = RowStatus::Modified;
        before.resize(static_cast<size_t>(columns().count()));
        row.original = std::move(before);
        row.changeSeq = ++changeSeq_;
    }
}

void ClientDataSet::rowDeleted(DataRowPtr row, std::size_t place) {
    DataSetRollback::rowLeaving(*this, *row, place);
    dataChanged_ = true;
    if (!logChanges || row->status == RowStatus::Inserted)
        return;
    if (row->status == RowStatus::Modified)
        row->values = std::move(row->original);
    row->values.resize(static_cast<size_t>(columns().count()));
    row->original.clear();
    row->status = RowStatus::Deleted;
    row->changeSeq = ++changeSeq_;
    deleted_.push_back(std::move(row));
}

int ClientDataSet::changeCount() const {
    if (!active())
        return 0;
    int count = static_cast<int>(deleted_.size());
    for (const auto& r : rows())
        count += r->status != RowStatus::Unmodified ? 1 : 0;
    return count;
}

RowStatus ClientDataSet::updateStatus() const {
    if (!active() || isEmpty())
        return RowStatus::Unmodified;
    if (state() == DataSetState::dsInsert)
        return RowStatus::Inserted;
    for (const auto& r : rows()) {
        if (r->id == bookmark().rowId)
            return r->status;
    }
    return RowStatus::Unmodified;
}

void ClientDataSet::acceptChange(DataRow* row) {
    if (row->status == RowStatus::Deleted) {
        deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                      [row](const DataRowPtr& p) { return p.get() == row; }),
                       deleted_.end());
        return;
    }
    row->status = RowStatus::Unmodified;
    row->original.clear();
    row->changeSeq = 0;
}

void ClientDataSet::acceptChanges(const std::vector<DataRow*>& rows) {
    std::unordered_set<const DataRow*> deletions;
    for (DataRow* row : rows) {
        if (row->status == RowStatus::Deleted)
            deletions.insert(row);
        else
            acceptChange(row);
    }
    if (!deletions.empty())
        deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                      [&deletions](const DataRowPtr& p) {
                                          return deletions.count(p.get()) > 0;
                                      }),
                       deleted_.end());
}

void ClientDataSet::refreshFromStore(DataRow* row, const QList<sql::FieldChange>& fields) {
    const bool inserted = row->status == RowStatus::Inserted;
    revert(row);
    if (inserted)
        return;
    std::vector<int> keys;
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].flags.inKey)
            keys.push_back(c);
    const bool byKey = !keys.empty();
    if (!byKey) {
        for (int c = 0; c < fields.size(); ++c)
            if (fields[c].flags.inWhere)
                keys.push_back(c);
    }
    std::optional<std::vector<QVariant>> stored;
    FieldDefs columns;
    provider_->fetch(columns, [&](std::vector<QVariant>&& values) {
        if (stored || values.size() != row->values.size())
            return;
        for (const int c : keys) {
            const size_t slot = static_cast<size_t>(c);
            if (values[slot].isNull() != row->values[slot].isNull() ||
                !values::equal(values[slot], row->values[slot], this->columns()[c].dataType))
                return;
        }
        stored = std::move(values);
    });
    if (stored)
        row->values = std::move(*stored);
    else if (byKey)
        removeRow(*row);
}

void ClientDataSet::revert(DataRow* row) {
    switch (row->status) {
    case RowStatus::Inserted:
        removeRow(*row);
        break;
    case RowStatus::Modified: {
        std::vector<QVariant> original = std::move(row->original);
        original.resize(row->values.size());
        row->values = std::move(original);
        row->original.clear();
        row->status = RowStatus::Unmodified;
        row->changeSeq = 0;
        break;
    }
    case RowStatus::Deleted: {
        auto it = std::find_if(deleted_.begin(), deleted_.end(),
                               [row](const DataRowPtr& p) { return p.get() == row; });
        if (it != deleted_.end()) {
            DataRowPtr back = std::move(*it);
            deleted_.erase(it);
            back->status = RowStatus::Unmodified;
            back->changeSeq = 0;
            restoreRow(std::move(back));
        }
        break;
    }
    case RowStatus::Unmodified:
        break;
    }
}

int ClientDataSet::placeInFile(const DataRow& row) const {
    const auto same = [&row](const DataRowPtr& p) { return p.get() == &row; };
    const auto& kept = rows();
    if (const auto it = std::find_if(kept.begin(), kept.end(), same); it != kept.end())
        return static_cast<int>(it - kept.begin()) + 1;
    const auto it = std::find_if(deleted_.begin(), deleted_.end(), same);
    return static_cast<int>(kept.size() + static_cast<size_t>(it - deleted_.begin())) + 1;
}

void ClientDataSet::mergeChangeLog() {
    checkActive();
    checkBrowseMode();
    // The changes are listed only for the journal and for an open rollback (which keeps each
    // row as it was before it is accepted); they are then accepted from that list, else in one
    // pass over the rows.
    if (journal_ || DataSetRollback::isOpen()) {
        const std::vector<DataRow*> changes = pendingChanges();
        DataSetRollback::rowsChanging(*this, changes);
        if (journal_ && !changes.empty()) {
            std::vector<const DataRow*> changed;
            for (const DataRow* row : changes) {
                if (row->status != RowStatus::Deleted)
                    changed.push_back(row);
            }
            std::vector<const DataRow*> deleted;
            for (const auto& r : deleted_)
                deleted.push_back(r.get());
            // A refused value is named by its row in the file, not in the journal's entry.
            const QString journalPath = ChangeJournal::pathFor(fileName_);
            namingTheFile(journalPath, [&] {
                journal_->append(
                    encodeDataPacket(columns(), changed, deleted,
                                     [this](const DataRow& row) { return placeInFile(row); }));
            });
        }
        // Deleted rows all go below, at once.
        for (DataRow* row : changes) {
            if (row->status != RowStatus::Deleted)
                acceptChange(row);
        }
    } else {
        // Accepting a change touches its row alone: one pass over the rows, in any order.
        forEachRow(rows(), [this](DataRow& row) {
            if (row.status != RowStatus::Unmodified)
                acceptChange(&row);
        });
    }
    deleted_.clear();
}

void ClientDataSet::cancelUpdates() {
    checkActive();
    checkBrowseMode();
    if (DataSetRollback::isOpen()) {
        const std::vector<DataRow*> changes = pendingChanges();
        if (changes.empty())
            return;
        DataSetRollback::reordering(*this);
        DataSetRollback::rowsChanging(*this, changes);
    }
    // One pass over the rows: changed rows take their values back, added rows are noted to go.
    bool changed = !deleted_.empty();
    bool added = false;
    forEachRow(rows(), [&](DataRow& row) {
        if (row.status == RowStatus::Modified) {
            revert(&row);
            changed = true;
        } else if (row.status == RowStatus::Inserted) {
            added = changed = true;
        }
    });
    if (!changed)
        return;
    // Deleted rows come back latest first.
    std::vector<DataRowPtr> deleted = std::move(deleted_);
    deleted_.clear();
    std::sort(deleted.begin(), deleted.end(),
              [](const DataRowPtr& a, const DataRowPtr& b) { return a->changeSeq > b->changeSeq; });
    for (DataRowPtr& back : deleted) {
        back->status = RowStatus::Unmodified;
        back->changeSeq = 0;
        restoreRow(std::move(back));
    }
    if (added) {
        removeRows([](const DataRow& row) { return row.status == RowStatus::Inserted; });
    } else {
        invalidateOrder();
        invalidateView(true);
    }
    notifyDataSetChanged();
}

void ClientDataSet::revertRecord() {
    checkActive();
    checkBrowseMode();
    DataRow* row = currentRow();
    if (!row || row->status == RowStatus::Unmodified)
        return;
    // Only an added row goes from the rows; a changed one keeps its place.
    if (row->status == RowStatus::Inserted)
        DataSetRollback::reordering(*this);
    DataSetRollback::rowChanging(*this, *row);
    revert(row);
    invalidateOrder();
    invalidateView(true);
    notifyDataSetChanged();
}

std::vector<DataRow*> ClientDataSet::pendingChanges() const {
    // Rows added one after another are already in the order of their changes; that is seen on
    // the one pass that reads each row, so a bulk step over many of them stays linear.
    std::vector<DataRow*> changes;
    bool inOrder = true;
    const auto take = [&changes, &inOrder](DataRow* row) {
        if (!changes.empty() && row->changeSeq < changes.back()->changeSeq)
            inOrder = false;
        changes.push_back(row);
    };
    for (const auto& r : rows()) {
        if (r->status != RowStatus::Unmodified)
            take(r.get());
    }
    for (const auto& r : deleted_)
        take(r.get());
    if (!inOrder)
        std::sort(changes.begin(), changes.end(),
                  [](const DataRow* a, const DataRow* b) { return a->changeSeq < b->changeSeq; });
    return changes;
}

void ClientDataSet::emptyDataSet() {
    checkActive();
    checkBrowseMode();
    DataSetRollback::reordering(*this);
    std::vector<DataRowPtr> all = takeAllRows();
    for (DataRowPtr& row : all)
        rowDeleted(std::move(row), 0); // each from the front in turn
    dataChanged_ = true;
    invalidateView(false);
    notifyDataSetChanged();
}

int ClientDataSet::applyUpdates(int maxErrors) {
    checkActive();
    checkBrowseMode();
    if (!provider_)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(name()));
    const std::vector<DataRow*> changes = pendingChanges();
    if (changes.empty())
        return 0;

    QList<sql::FieldChange> fields;
    for (const FieldDef& def : columns()) {
        sql::FieldChange f;
        f.name = def.name;
        f.type = columnTypeOf(def.dataType);
        f.flags.inWhere = !isBlobType(def.dataType);
        fields << f;
    }
    provider_->beginApply(fields);

    auto toSql = [this](const QVariant& v, int column) {
        return columns()[column].dataType == FieldType::Boolean && v.isValid() && !v.isNull()
                   ? QVariant(v.toBool() ? 1 : 0)
                   : v;
    };
    struct Refusal {
        DataRow* row;
        ReconcileError error;
    };
    std::vector<Refusal> refused;
    std::vector<DataRow*> applied;
    bool stopped = false;
    for (DataRow* row : changes) {
        sql::RowChange change;
        ReconcileError info;
        change.kind = row->status == RowStatus::Inserted  ? sql::ChangeKind::Insert
                      : row->status == RowStatus::Deleted ? sql::ChangeKind::Delete
                                                          : sql::ChangeKind::Modify;
        info.kind = row->status == RowStatus::Inserted  ? UpdateKind::Insert
                    : row->status == RowStatus::Deleted ? UpdateKind::Delete
                                                        : UpdateKind::Modify;
        change.fields = fields;
        for (int c = 0; c < columns().count(); ++c) {
            sql::FieldChange& f = change.fields[c];
            const size_t slot = static_cast<size_t>(c);
            switch (row->status) {
            case RowStatus::Inserted:
                f.newValue = toSql(row->values[slot], c);
                f.changed = true;
                break;
            case RowStatus::Deleted:
                f.oldValue = toSql(row->values[slot], c);
                break;
            default:
                f.oldValue = toSql(row->original[slot], c);
                f.newValue = toSql(row->values[slot], c);
                f.changed =
                    !values::equal(row->original[slot], row->values[slot], columns()[c].dataType) ||
                    (row->original[slot].isNull() != row->values[slot].isNull());
                break;
            }
            info.fieldNames << f.name;
            info.oldValues << (row->status == RowStatus::Inserted ? QVariant() : f.oldValue);
            info.newValues << (row->status == RowStatus::Deleted ? QVariant() : f.newValue);
        }
        try {
            provider_->applyChange(change);
            applied.push_back(row);
        } catch (const pavilo::Exception& e) {
            info.message = e.message();
            info.className = e.className();
            refused.push_back({row, std::move(info)});
            if (maxErrors >= 0 && static_cast<int>(refused.size()) > maxErrors) {
                stopped = true;
                break;
            }
        }
    }
    provider_->endApply(!stopped);
    if (!stopped) {
        // An open rollback keeps each row as it was before its change is taken as stored.
        DataSetRollback::rowsChanging(*this, applied);
        acceptChanges(applied);
    }

    bool aborted = false;
    for (Refusal& r : refused) {
        if (aborted)
            break;
        ReconcileAction action = ReconcileAction::Skip;
        if (OnReconcileError)
            OnReconcileError(*this, r.error, r.error.kind, action);
        switch (action) {
        case ReconcileAction::Skip:
            break;
        case ReconcileAction::Abort:
            aborted = true;
            break;
        case ReconcileAction::Merge:
            acceptChange(r.row);
            break;
        case ReconcileAction::Correct:
            if (r.row->status != RowStatus::Deleted) {
                for (int c = 0; c < columns().count() && c < r.error.newValues.size(); ++c) {
                    r.row->values[static_cast<size_t>(c)] = values::convert(
                        r.error.newValues[c], columns()[c].dataType, columns()[c].name);
                }
                invalidateOrder();
            }
            break;
        case ReconcileAction::Cancel:
            revert(r.row);
            invalidateOrder();
            break;
        case ReconcileAction::Refresh:
            refreshFromStore(r.row, fields);
            invalidateOrder();
            break;
        }
    }
    // Accepting a change alters no row; only the reconcile answers (and whatever the handler
    // did) can, so a clean apply keeps the view instead of building it again per post.
    if (refused.empty())
        keepView();
    else
        invalidateView(true);
    notifyDataSetChanged();
    return static_cast<int>(refused.size());
}

} // namespace pavilo::data
