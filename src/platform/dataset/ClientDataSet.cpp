#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/ChangeJournal.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetRollback.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/RowArena.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace pavilo::data {

namespace {

// Whether `keys` holds `key`: the same fields (in any case) and the same kind.
bool holdsKey(const PacketKeys& keys, const PacketKey& key) {
    return std::any_of(keys.begin(), keys.end(), [&key](const PacketKey& held) {
        return held.primary == key.primary &&
               held.fields.join(u';').compare(key.fields.join(u';'), Qt::CaseInsensitive) == 0;
    });
}

// The keys of `wanted` that `held` lacks.
PacketKeys keysNotHeld(const PacketKeys& held, const PacketKeys& wanted) {
    PacketKeys missing;
    for (const PacketKey& key : wanted) {
        if (!holdsKey(held, key))
            missing << key;
    }
    return missing;
}

} // namespace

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
    // A close that could not write gives the table up: the next opening reads the file and
    // the journal that holds what was not written.
    if (!residentHome_.isEmpty())
        ResidentTables::giveUp(std::exchange(residentHome_, QString()), this);
}

bool ClientDataSet::fileExists() const {
    return QFileInfo::exists(fileName_);
}

// ---- opening and closing ----------------------------------------------------------------

void ClientDataSet::adopt(DataPacket&& packet) {
    fieldDefs() = packet.fields;
    setColumns(packet.fields);
    changeSeq_ = 0;
    for (const DataRowPtr& r : packet.rows)
        changeSeq_ = std::max(changeSeq_, r->changeSeq);
    const bool rowsChanged = changeSeq_ > 0;
    addLoadedRows(std::move(packet.rows));
    deleted_ = std::move(packet.deleted);
    for (DataRowPtr& r : deleted_) {
        r->id = nextRowId();
        changeSeq_ = std::max(changeSeq_, r->changeSeq);
    }
    // Rows read without a pending change need no look for one later.
    changed_.clear();
    changedKnown_ = !rowsChanged;
}

std::unique_ptr<ClientDataSet::Fetched> ClientDataSet::fetch() {
    auto fetched = std::make_unique<Fetched>();
    // The rows made in blocks, as a file's are, once their width is known.
    std::optional<RowArena> arena;
    provider_->fetch(fetched->columns, [&](std::vector<QVariant>&& values) {
        if (!arena)
            arena.emplace(values.size());
        DataRowPtr row = arena->newRow();
        row->values = std::move(values);
        fetched->rows.push_back(std::move(row));
    });
    return fetched;
}

void ClientDataSet::adopt(Fetched&& fetched) {
    fieldDefs() = fetched.columns;
    setColumns(fetched.columns);
    addLoadedRows(std::move(fetched.rows));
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
    changed_.clear();
    changedKnown_ = true; // no rows yet; rows read with their changes are listed anew
    changeSeq_ = 0;
    dataChanged_ = false;
    keysReadUnrepeated_.clear();
    if (packetToOpen_) {
        std::unique_ptr<DataPacket> packet = std::move(packetToOpen_);
        adopt(std::move(*packet));
        dataChange(); // data from another file: write ours at close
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
    // The table lives on between openings: borrowed when the file still stores it.
    const QString home = ResidentTables::homeOf(fileName_);
    ResidentTables::Loan loan =
        sharesResidentTable ? ResidentTables::lend(home, this) : ResidentTables::Loan();
    if (loan.keeper)
        residentHome_ = home; // from here on a failed open gives the table up (openFailed)
    if (loan.table) {
        adoptResident(std::move(*loan.table));
        return;
    }
    // Stamped before the read: a file changed while it is read is not taken for what was read.
    const std::optional<FileStamp> stamp = FileStamp::of(fileName_);
    // The file is read once: its rows, and its state that a journal was begun on.
    const QByteArray bytes = readDataPacketBytes(fileName_);
    DataPacket packet = parseDataPacket(bytes, fileName_);
    QList<QStringList> wholeKeys;
    checkPacketKeys(packet, fileKeys, fileName_, &wholeKeys);
    const ChangeJournal::Replay replayed = ChangeJournal::replay(fileName_, bytes, packet);
    if (OnJournalNote) {
        for (const QString& note : replayed.notes)
            OnJournalNote(note);
    }
    adopt(std::move(packet));
    // A replay wrote the file anew; otherwise the journal begins on the bytes just read.
    journal_ = std::make_unique<ChangeJournal>(fileName_);
    if (!replayed.wrote) {
        journal_->beginsOn(bytes);
        // The rows are those checked (a replay's were not).
        keysReadUnrepeated_ = wholeNumberKeys(wholeKeys);
    }
    residentFile_ = replayed.wrote ? FileStamp::ofWritten(fileName_) : stamp;
    checkedKeys_ = fileKeys;
    rowsChangedSinceCheck_ = replayed.wrote;
}

void ClientDataSet::adoptResident(ResidentTable&& table) {
    // Keys the rows were not checked for are checked now, as reading the file would.
    const PacketKeys unchecked = keysNotHeld(table.checkedKeys, fileKeys);
    if (!unchecked.isEmpty()) {
        checkRowKeys(table.columns, table.store.rows, unchecked, fileName_);
        table.checkedKeys += unchecked;
    }
    fieldDefs() = table.columns;
    setColumns(table.columns);
    takeOverRows(std::move(table.store));
    changedKnown_ = true; // a table at home holds no pending change
    journal_ = std::make_unique<ChangeJournal>(fileName_);
    if (table.journalBase)
        journal_->beginsOn(*table.journalBase);
    residentFile_ = table.file;
    checkedKeys_ = std::move(table.checkedKeys);
    rowsChangedSinceCheck_ = false;
}

QList<QStringList> ClientDataSet::wholeNumberKeys(const QList<QStringList>& keys) const {
    QList<QStringList> numbers;
    for (const QStringList& fields : keys) {
        const bool wholeNumbers =
            !fields.isEmpty() &&
            std::all_of(fields.begin(), fields.end(), [this](const QString& field) {
                const FieldDef* column = columns().find(field);
                return column && (column->dataType == FieldType::SmallInt ||
                                  column->dataType == FieldType::Integer ||
                                  column->dataType == FieldType::LargeInt);
            });
        if (wholeNumbers)
            numbers << fields;
    }
    return numbers;
}

void ClientDataSet::prepareClose() {
    if (!fileName_.isEmpty() && (dataChanged_ || !fileExists()))
        saveToFile(fileName_);
}

void ClientDataSet::rowsClosing() {
    if (!residentHome_.isEmpty())
        returnResidentTable();
}

void ClientDataSet::openFailed() {
    journal_.reset();
    if (!residentHome_.isEmpty())
        ResidentTables::giveUp(std::exchange(residentHome_, QString()), this);
}

bool ClientDataSet::rowsAsStored(const QString& home) {
    // The rows went to the file the table was read from (or were never changed), and hold no
    // pending change: closed, the file reads back as these rows.
    if (dataChanged_ || !deleted_.empty() || !rowsHoldStoredValuesOnly())
        return false;
    if (!fileName_.isEmpty() && ResidentTables::homeOf(fileName_) != home)
        return false;
    return changedRows().empty();
}

void ClientDataSet::returnResidentTable() {
    const QString home = std::exchange(residentHome_, QString());
    try {
        if (!rowsAsStored(home)) {
            ResidentTables::giveUp(home, this);
            return;
        }
        ResidentTable table;
        table.columns = columns();
        table.store = handOverRows();
        table.checkedKeys = checkedKeys_;
        if (rowsChangedSinceCheck_) {
            // Changed rows are checked as a reading of the file would check them, so that the
            // next opening refuses what the file would be refused for.
            table.checkedKeys += keysNotHeld(table.checkedKeys, fileKeys);
            QList<QStringList> wholeKeys;
            checkRowKeys(table.columns, table.store.rows, table.checkedKeys, home, &wholeKeys);
            table.store.unrepeatedKeys = wholeNumberKeys(wholeKeys);
        }
        // A journal's base is the file as it is now: each write of the file resets it.
        if (!residentFile_) {
            ResidentTables::giveUp(home, this);
            return;
        }
        table.file = *residentFile_;
        table.journalBase = journal_ ? journal_->base() : std::nullopt;
        if (!table.journalBase)
            table.journalBase = ChangeJournal::stateOfFile(home);
        ResidentTables::giveBack(home, this, std::move(table));
    } catch (...) {
        ResidentTables::giveUp(home, this);
    }
}

void ClientDataSet::dataClosed() {
    DataSetRollback::closing(*this);
    journal_.reset();
    residentFile_.reset();
    checkedKeys_.clear();
    rowsChangedSinceCheck_ = false;
    deleted_.clear();
    changed_.clear();
    changedKnown_ = false;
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
    dataChange();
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
        if (!residentHome_.isEmpty())
            residentFile_ = FileStamp::ofWritten(path);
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
    dataChange();
    if (logChanges) {
        row.status = RowStatus::Inserted;
        row.changeSeq = ++changeSeq_;
        rowChangePending(row);
    }
}

void ClientDataSet::rowModified(DataRow& row, std::vector<QVariant>&& before) {
    DataSetRollback::rowChanging(*this, row, before);
    dataChange();
    if (logChanges && row.status == RowStatus::Unmodified) {
        row.status = RowStatus::Modified;
        before.resize(static_cast<size_t>(columns().count()));
        row.original = std::move(before);
        row.changeSeq = ++changeSeq_;
        rowChangePending(row);
    }
}

void ClientDataSet::rowDeleted(DataRowPtr row, std::size_t place) {
    DataSetRollback::rowLeaving(*this, *row, place);
    dataChange();
    if (row->status != RowStatus::Unmodified)
        rowChangeGone(*row);
    if (!logChanges || row->status == RowStatus::Inserted)
        return;
    if (row->status == RowStatus::Modified)
        row->values = row->original.take();
    row->values.resize(static_cast<size_t>(columns().count()));
    row->original.clear();
    row->status = RowStatus::Deleted;
    row->changeSeq = ++changeSeq_;
    deleted_.push_back(std::move(row));
}

void ClientDataSet::manyRowsChanged() {
    changed_.clear();
    changedKnown_ = false;
}

void ClientDataSet::rowChangePending(DataRow& row) {
    if (changedKnown_)
        changed_.push_back(&row);
}

void ClientDataSet::rowChangeGone(const DataRow& row) {
    if (!changedKnown_)
        return;
    // Mostly the last change, or one of the few since the last merge.
    const auto it = std::find(changed_.rbegin(), changed_.rend(), &row);
    if (it != changed_.rend())
        changed_.erase(std::next(it).base());
}

const std::vector<DataRow*>& ClientDataSet::changedRows() {
    if (!changedKnown_) {
        changed_.clear();
        for (const DataRowPtr& row : rows()) {
            if (row->status != RowStatus::Unmodified)
                changed_.push_back(row.get());
        }
        std::stable_sort(changed_.begin(), changed_.end(), [](const DataRow* a, const DataRow* b) {
            return a->changeSeq < b->changeSeq;
        });
        changedKnown_ = true;
    }
    return changed_;
}

int ClientDataSet::changeCount() const {
    if (!active())
        return 0;
    if (changedKnown_)
        return static_cast<int>(changed_.size() + deleted_.size());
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
    const DataRow* row = currentRow();
    return row ? row->status : RowStatus::Unmodified;
}

void ClientDataSet::acceptChange(DataRow* row) {
    if (row->status == RowStatus::Deleted) {
        deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                      [row](const DataRowPtr& p) { return p.get() == row; }),
                       deleted_.end());
        return;
    }
    rowChangeGone(*row);
    clearChange(*row);
}

void ClientDataSet::clearChange(DataRow& row) {
    row.status = RowStatus::Unmodified;
    row.original.clear();
    row.changeSeq = 0;
}

void ClientDataSet::acceptChanges(const std::vector<DataRow*>& rows) {
    std::unordered_set<const DataRow*> deletions;
    for (DataRow* row : rows) {
        if (row->status == RowStatus::Deleted) {
            deletions.insert(row);
        } else {
            clearChange(*row);
        }
    }
    // The accepted rows leave the list of changes at once.
    changed_.erase(
        std::remove_if(changed_.begin(), changed_.end(),
                       [](const DataRow* row) { return row->status == RowStatus::Unmodified; }),
        changed_.end());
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
    if (row->status != RowStatus::Deleted)
        rowChangeGone(*row);
    switch (row->status) {
    case RowStatus::Inserted:
        removeRow(*row);
        break;
    case RowStatus::Modified: {
        std::vector<QVariant> original = row->original.take();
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
                clearChange(*row);
        }
    } else {
        for (DataRow* row : changedRows())
            clearChange(*row);
    }
    changed_.clear();
    changedKnown_ = true;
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
    manyRowsChanged(); // the list of changes is made again when next asked for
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

std::vector<DataRow*> ClientDataSet::pendingChanges() {
    // The changed rows and the deleted ones are each listed in the order of their changes:
    // seen as one pass over both, so a bulk step over many of them stays linear.
    const std::vector<DataRow*>& changed = changedRows();
    std::vector<DataRow*> changes;
    changes.reserve(changed.size() + deleted_.size());
    changes.insert(changes.end(), changed.begin(), changed.end());
    for (const auto& r : deleted_)
        changes.push_back(r.get());
    const auto byChange = [](const DataRow* a, const DataRow* b) {
        return a->changeSeq < b->changeSeq;
    };
    if (!std::is_sorted(changes.begin(), changes.end(), byChange))
        std::sort(changes.begin(), changes.end(), byChange);
    return changes;
}

void ClientDataSet::emptyDataSet() {
    checkActive();
    checkBrowseMode();
    DataSetRollback::reordering(*this);
    std::vector<DataRowPtr> all = takeAllRows();
    for (DataRowPtr& row : all)
        rowDeleted(std::move(row), 0); // each from the front in turn
    dataChange();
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
