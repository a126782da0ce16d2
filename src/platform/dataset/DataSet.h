#pragma once

#include "platform/core/Exception.h"
#include "platform/dataset/DataRow.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetState.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/IndexDefs.h"
#include "platform/dataset/KeptOrders.h"
#include "platform/dataset/OrderKey.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/UniqueIndexes.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pavilo::data {

class DataSource;
class FilterExpression;
class MasterLink;

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// What an error handler of a post or delete decides.
enum class DataAction { Fail, Abort, Retry };

// A remembered row; valid while the row exists.
struct Bookmark {
    quint64 rowId = 0;
    bool isNull() const { return rowId == 0; }
};

// The rows of a table in memory with a current row, the states and events of the class
// library's datasets, client indexes, filters and master-detail links. The derived classes
// say where the rows come from (ClientDataSet, MemTable).
//
// Events run in the class library's order; an exception thrown by a Before... handler (use
// abortOperation() for a silent stop) cancels the step and leaves the dataset as it was.
class DataSet {
public:
    using Event = std::function<void(DataSet&)>;
    using ErrorEvent = std::function<void(DataSet&, const pavilo::Exception&, DataAction&)>;

    explicit DataSet(QString name = QString());
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    int tag = 0;

    // Structure made at run time.
    FieldDefs& fieldDefs() { return fieldDefs_; }
    const FieldDefs& fieldDefs() const { return fieldDefs_; }
    IndexDefs& indexDefs() { return indexDefs_; }
    const IndexDefs& indexDefs() const { return indexDefs_; }

    // Fields. A dataset without stored fields gets one per definition when it opens and
    // loses them again when it closes; fields added here stay (add them while closed).
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const { return *fields_.at(static_cast<size_t>(index)); }
    QList<Field*> fields() const;
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const; // raises "Field 'x' not found"
    // Puts the field at a position of the field list (the order grids show the fields in).
    void moveField(Field& field, int position);
    Field& addField(const QString& name, FieldType type, int size = 0, bool required = false);
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);
    void clearFields();

    // Opening and closing.
    void open();
    void close();
    bool active() const { return state_ != DataSetState::dsInactive; }
    DataSetState state() const { return state_; }
    // The state of the row the fields show: while the calculated fields of the row in edit or
    // insert are computed, that row's edit or insert state; otherwise state().
    DataSetState rowState() const;

    // Navigation over the rows shown (index order, filter and master range applied).
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // 1-based; 0 when there is no current row
    void setRecNo(int recNo);

    bool locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    // The value(s) of `resultFields` in the first row whose key fields equal the values; null
    // when none. Several key or result fields take and give a QVariantList.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues,
                    const QString& resultFields);
    // Whether any row the dataset holds has these values, whatever its master range and
    // filter show (the row in edit counts with its stored values); compared as locate does.
    // Nothing moves.
    bool holdsRow(const QString& keyFields, const QVariant& keyValues,
                  LocateOptions options = {}) const;
    // The 0-based index of the first row shown whose field text begins with `prefix` (-1 when
    // none), found by halving when the active order sorts by that field first.
    int findByPrefix(const Field& field, const QString& prefix, Qt::CaseSensitivity cs);

    // Editing.
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit that changed something, cancels one that did not.
    void checkBrowseMode();
    bool modified() const { return modified_; }
    bool canModify() const;

    // Orders. Setting one clears the other; an empty value means the order rows were added.
    const QString& indexName() const { return indexName_; }
    void setIndexName(const QString& name);
    const QString& indexFieldNames() const { return indexFieldNames_; }
    void setIndexFieldNames(const QString& names);
    // Takes another dataset's index definitions and its active order (an open dataset puts
    // its rows in that order now).
    void useOrdersOf(const DataSet& other);

    // Filters: the text ("field = 'value' AND other <> 1") and OnFilterRecord apply while
    // filtered is on.
    const QString& filter() const { return filterText_; }
    void setFilter(const QString& text);
    bool filtered() const { return filtered_; }
    void setFiltered(bool on);

    // Master-detail: while the master is open this dataset shows only the rows whose detail
    // fields (the leading fields of its order, else the same names) equal the master
    // fields of the master's current row; new rows take those values.
    DataSource* masterSource() const;
    void setMasterSource(DataSource* source);
    const QString& masterFields() const { return masterFields_; }
    void setMasterFields(const QString& fields);

    // While controls are disabled no data source is told anything; enabling the last
    // level tells them once that everything changed.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    Bookmark bookmark() const;
    // The bookmark of the row shown at a 0-based view index (a null one out of range); in
    // insert state the indexes count the stored rows only, as valueAt does.
    Bookmark bookmarkAt(int row) const;
    bool bookmarkValid(const Bookmark& bookmark) const;
    void gotoBookmark(const Bookmark& bookmark);
    void freeBookmark(Bookmark& bookmark) { bookmark = Bookmark(); }

    // Recompute calculated fields on every field change while editing.
    bool autoCalcFields = true;

    // Reads the stored value of a row shown (0-based), for grids. The row in edit or being
    // inserted is not stored yet: its values are read through the fields.
    QVariant valueAt(int row, const Field& field);
    // In insert state, the 0-based view index at which the new row is shown (before the row
    // that was current, or after the last row for append); -1 in any other state.
    int insertIndex() const;

    // Events.
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;
    std::function<void(DataSet&, bool& accept)> OnFilterRecord;
    // Called when a post or delete fails; a handler may throw its own error instead.
    ErrorEvent OnPostError, OnDeleteError;

protected:
    void checkActive() const;
    // Fills the storage: set the columns (setColumns) and add rows (addLoadedRow).
    virtual void openData() = 0;
    // Runs before the rows are dropped at close; a throw keeps the dataset open.
    virtual void prepareClose() {}
    // Runs at close, after prepareClose, while the rows are still held (handOverRows may take
    // them); nothing may escape it.
    virtual void rowsClosing() {}
    // Runs after the rows were dropped.
    virtual void dataClosed() {}
    // An open failed after openData: its rows are dropped; nothing may escape it.
    virtual void openFailed() {}
    virtual QString keyViolationMessage() const;
    virtual void checkCanModify() const;
    // Change-log hooks: a row was added, changed (with its values before) or removed; the
    // default drops removed rows.
    virtual void rowInserted(DataRow& row);
    virtual void rowModified(DataRow& row, std::vector<QVariant>&& before);
    // A row was deleted: taken out of the rows from a place (0-based).
    virtual void rowDeleted(DataRowPtr row, std::size_t place);
    // The keys (their field names) that no two of the rows just read repeat, as far as the
    // reading checked; none by default.
    virtual QList<QStringList> keysReadUnrepeated() const { return {}; }

    // For derived classes: the stored columns and rows.
    void setColumns(const FieldDefs& columns);
    const FieldDefs& columns() const { return columns_; }
    DataRow& addLoadedRow(std::vector<QVariant> values);
    // A row read elsewhere, taken as it is (a new id).
    DataRow& addLoadedRow(DataRowPtr row);
    // Rows read elsewhere, taken as they are (new ids), after those there are.
    void addLoadedRows(std::vector<DataRowPtr>&& rows);
    // In openData: rows with what was kept for them, as another dataset handed them over (their
    // ids and orders stay); nothing is made again for them.
    void takeOverRows(RowStore&& store);
    // At close (rowsClosing): the rows with what is kept for them, the active order among the
    // kept ones; the dataset holds none afterwards. Only rows of stored values alone (no
    // calculated fields) are handed over.
    RowStore handOverRows();
    bool rowsHoldStoredValuesOnly() const { return calcCount_ == 0; }
    const std::vector<DataRowPtr>& rows() const { return rows_; }
    // Takes every row out (no events); the caller decides what becomes of them.
    std::vector<DataRowPtr> takeAllRows();
    // Puts a row back (e.g. a cancelled delete) and re-sorts lazily.
    void restoreRow(DataRowPtr row);
    void removeRow(DataRow& row);
    // Removes every row `drops` picks in one pass over the rows and shows the rows again; the
    // current row, or when it goes the next one shown (else the last), stays current, as
    // removing them one by one leaves it. The orders are made again when next needed (taking
    // the rows out of each would read every row again per order).
    void removeRows(const std::function<bool(const DataRow&)>& drops);
    // Many rows went, came back or changed at once: what is kept per row (the orders, the
    // unique indexes, a derived class's own) is made again when next needed.
    virtual void manyRowsChanged() {}
    // The rows shown must be computed again; the current row is kept when still shown.
    void invalidateView(bool keepCurrent = true);
    // The rows shown are still right: only the cursor flags are set as invalidateView(true)
    // sets them.
    void keepView();
    void notifyDataSetChanged();
    void invalidateOrder();
    bool hasDataFields() const;
    // Definitions of the stored fields this dataset already has (for tables made in memory).
    FieldDefs dataFieldDefs() const;
    // Ids are unique in the process, so rows handed from one dataset to another keep theirs.
    static quint64 nextRowId();
    // The row the cursor stands on; null where none is shown.
    DataRow* currentRow() const;

private:
    friend class Field;
    friend class DataSource;
    friend class MasterLink;
    friend class DataSetRollback;

    using OrderKey = data::OrderKey;

    // Field access for Field.
    QVariant readValue(const Field& field) const;
    QVariant readOldValue(const Field& field) const;
    // `caption` names the field in a refusal of typed text (the field's display label when
    // empty).
    void writeValue(Field& field, const QVariant& value, const QString& caption = QString());

    // Field presentation (Field's layout settings).
    void fieldLayoutChanged(Field& field);
    void setState(DataSetState state);
    void notify(DataEvent event, Field* field = nullptr);
    void fire(const Event& event);
    void bindFields();
    void dropAutoFields();
    void beginNewRow(bool appending);
    void discardEditBuffer();
    void calculate(std::span<QVariant> values);
    // The calculated fields of a stored row, computed on a copy of its values.
    void calculateRow(DataRow& row);
    void calculateCurrent();
    void arriveAt(int position);
    void checkRequired() const;
    void checkUnique(const std::vector<QVariant>& values, const DataRow* self);

    OrderKey makeKey(const QStringList& names, const QStringList& descNames,
                     const QStringList& ciNames, bool allDesc, bool allCi) const;
    OrderKey keyForIndex(const IndexDef& def) const;
    // Whether no two rows can be alike in the index: it holds every field of an unrepeated key.
    bool holdsNoRepeat(const IndexDef& def) const;
    const OrderKey& activeKey();
    void switchOrder(const OrderKey& next);
    void sortAgainUnlessExact();
    // After the index or the index fields changed: the rows are put in the new order.
    void orderChosen();
    bool hasEqualNeighbour(ptrdiff_t at, const OrderKey& key) const;
    // Two rows' values (stored, or as a list) by the key.
    template <typename A, typename B>
    int compareRows(const A& a, const B& b, const OrderKey& key, size_t prefix = SIZE_MAX) const {
        return compareByKey(a, b, key, prefix);
    }
    void ensureView();
    void rebuildView();
    bool passesRange(const DataRow& row) const;
    // The rows of a text the filter pins in the first or second field of the active order, found
    // by halving (for the second, once per value of the first), in the order's sequence; false
    // when the filter pins none, or the first field holds too many values for that to pay.
    bool rowsOfPinnedText(const OrderKey& key, std::vector<DataRow*>& rows);
    bool passesFilter(DataRow& row);
    int placeInView(DataRow* row, int suggested); // position, or -1 when not shown
    // Makes the rows shown again; the row with the id (when still shown) is current, else
    // the place of the current one.
    void showRowsKeeping(quint64 keepId, bool keepCurrent);
    // After many rows went or came back: the orders are made again when next needed and the
    // rows shown afresh; the row with the id (when shown) is current, else the first.
    void showRowsAfresh(quint64 keepId);
    void masterChanged();
    std::vector<QVariant> masterValues() const;
    QStringList detailFieldNames() const;
    int findRow(const QStringList& names, const QVariantList& values, LocateOptions options);
    // The fields of a search and the values they are looked for with, converted to the
    // fields' types.
    struct RowSearch {
        std::vector<const Field*> fields;
        std::vector<QVariant> wanted;
        bool caseInsensitive = false;
        bool partial = false;
    };
    RowSearch rowSearch(const QStringList& names, const QVariantList& keys,
                        LocateOptions options) const;
    static bool rowMatches(const DataRow& row, const RowSearch& search);
    QVariantList keyList(const QVariant& values, int count) const;

    QString name_;
    FieldDefs fieldDefs_;
    IndexDefs indexDefs_;
    FieldDefs columns_;
    std::vector<std::unique_ptr<Field>> fields_;
    int calcCount_ = 0;

    DataSetState state_ = DataSetState::dsInactive;
    std::vector<DataRowPtr> rows_; // in the order they were added
    std::vector<DataRow*> order_;  // rows_ sorted by the active order (when one is set)
    bool orderValid_ = false;
    // order_ is what a fresh stable sort of rows_ gives (a post among equal keys places the
    // row after them instead), so it may be kept for a later return to its key.
    bool orderExact_ = false;
    KeptOrders keptOrders_;
    UniqueIndexes uniqueIndexes_;
    quint64 uniqueIndexesRevision_ = 0; // of the index definitions they were made for
    // Keys no two rows repeat since they were read: each post since was checked. Forgotten
    // as soon as rows change otherwise (invalidateOrder).
    QList<QStringList> unrepeatedKeys_;
    quint64 orderSwitches_ = 0;
    std::vector<DataRow*> view_; // rows shown
    bool viewValid_ = false;
    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool rowsTakenOver_ = false; // the rows of this opening were handed over (takeOverRows)

    // Text written into a currency field lies within the field's range.
    static void checkTypedRange(const Field& field, const QString& text, const QVariant& value,
                                const QString& caption);

    std::vector<QVariant> editBuffer_;
    DataRow* editRow_ = nullptr;
    int insertPosition_ = 0;
    bool appending_ = false;
    bool modified_ = false;
    std::span<QVariant> tempValues_; // row read in calc/filter states
    DataSetState stateBeforeTemp_ = DataSetState::dsInactive;

    QString indexName_;
    QString indexFieldNames_;
    OrderKey activeKey_;
    quint64 activeKeyRevision_ = ~0ULL;
    bool activeKeyValid_ = false;

    QString filterText_;
    bool filtered_ = false;
    std::unique_ptr<FilterExpression> filterExpr_;

    std::unique_ptr<MasterLink> masterLink_;
    QString masterFields_;
    std::vector<QVariant> appliedMasterValues_;
    bool masterRangeOn_ = false;

    int disableCount_ = 0;
    DataSetState stateAtDisable_ = DataSetState::dsInactive;
    bool layoutChangedWhileDisabled_ = false;
    std::vector<DataSource*> sources_;
};

} // namespace pavilo::data
