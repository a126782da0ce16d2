/*
 * Presents a dataset as a Qt table model. A private DataLink subclass forwards the data source's
 * events into dataEvent, which chooses between rebuilding columns, resetting rows and only
 * signalling repaints. Columns are the visible fields, cached as pointers together with a
 * signature string, so changes in fields, labels, widths or read-only flags are noticed. The row
 * count is recordCount, plus one while inserting. insertRow_ and currentRow_ map model rows onto
 * dataset rows. Cell writes go through writeCell onto the current row, and a refusal caught in
 * setData is handed to a DeferredRefusal.
 */
#include "platform/widgets/DataSetModel.h"

#include "platform/widgets/TypedText.h"

#include <QApplication>
#include <QPalette>

namespace pavilo::widgets {

using data::DataEvent;
using data::DataSetState;

// Holds a reference to the model, which owns it through link_, so it never outlives the model.
class DataSetModel::Link : public data::DataLink {
public:
    explicit Link(DataSetModel& model) : model_(model) {}

protected:
    void dataEvent(DataEvent event, data::Field* field) override { model_.dataEvent(event, field); }

private:
    DataSetModel& model_;
};

DataSetModel::DataSetModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DataSetModel::~DataSetModel() = default;

data::DataSource* DataSetModel::dataSource() const {
    return link_->dataSource();
}

void DataSetModel::setDataSource(data::DataSource* source) {
    link_->setDataSource(source);
    refreshColumns();
    syncRows();
}

data::DataSet* DataSetModel::dataSet() const {
    data::DataSource* source = link_->dataSource();
    // Null unless the source is set and enabled and its dataset is active. Every reader below
    // therefore treats a closed dataset like no dataset.
    if (!source || !source->enabled() || !source->dataSet() || !source->dataSet()->active())
        return nullptr;
    return source->dataSet();
}

// ---- columns -----------------------------------------------------------------------------

data::Field* DataSetModel::fieldAt(int column) const {
    // Out-of-range columns, such as those a view asks about after a reset, yield null.
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return nullptr;
    return columns_[static_cast<size_t>(column)];
}

QString DataSetModel::fieldNameAt(int column) const {
    const data::Field* f = fieldAt(column);
    return f ? f->fieldName() : QString();
}

int DataSetModel::columnOfField(const QString& fieldName) const {
    // Names are compared without case; the first matching column wins.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString DataSetModel::columnSignature() const {
    data::DataSet* ds = dataSet();
    if (!ds)
        return QString();
    QString signature;
    for (const data::Field* f : ds->fields()) {
        if (!f->visible)
            continue;
        // Each visible field adds its address, label, width and read-only flag. Because the
        // address is included, a replaced field object counts as a change even when its label is
        // the same.
        signature += QStringLiteral("%1|%2|%3|%4;")
                         .arg(QString::number(reinterpret_cast<quintptr>(f)), f->displayLabel(),
                              QString::number(f->displayWidth()), QString::number(f->readOnly));
    }
    return signature;
}

void DataSetModel::refreshColumns() {
    const QString signature = columnSignature();
    // Nothing is done when the signature is unchanged, except when it is empty while old columns
    // remain: their field pointers must still be dropped.
    if (signature == signature_ && !(signature.isEmpty() && !columns_.empty()))
        return;
    beginResetModel();
    signature_ = signature;
    columns_.clear();
    if (data::DataSet* ds = dataSet()) {
        for (data::Field* f : ds->fields())
            if (f->visible)
                columns_.push_back(f);
    }
    // Rows are zeroed inside the reset, so the syncRows call that follows recounts them from
    // scratch.
    rows_ = 0;
    insertRow_ = -1;
    currentRow_ = -1;
    endResetModel();
    syncRows();
    emit columnsChanged();
}

// ---- rows --------------------------------------------------------------------------------

void DataSetModel::syncRows() {
    data::DataSet* ds = dataSet();
    int rows = 0;
    int insertRow = -1;
    int current = -1;
    if (ds) {
        rows = ds->recordCount();
        if (ds->state() == DataSetState::dsInsert) {
            // The new row sits at the insert position, clamped to 0..recordCount. For example,
            // with 5 records and insertIndex 7, it becomes model row 5 of 6.
            insertRow = std::clamp(ds->insertIndex(), 0, rows);
            ++rows;
            current = insertRow;
        } else {
            // recNo counts from 1, so record 3 is model row 2.
            current = ds->recNo() - 1;
        }
    }
    // Only a change in the row count or the insert position needs a reset. Otherwise every cell
    // and row header is repainted, because values or the current-row marker may have moved.
    if (rows != rows_ || insertRow != insertRow_) {
        beginResetModel();
        rows_ = rows;
        insertRow_ = insertRow;
        currentRow_ = current;
        endResetModel();
    } else {
        currentRow_ = current;
        if (rows_ > 0 && !columns_.empty())
            emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
        if (rows_ > 0)
            emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }
    emit currentRowChanged();
}

void DataSetModel::dataEvent(DataEvent event, data::Field* field) {
    switch (event) {
    case DataEvent::StateChange: {
        // A state change can open or close the dataset, so the columns are checked before the
        // rows. Titles repaint because their attributes may depend on the state.
        const QString signature = columnSignature();
        if (signature != signature_)
            refreshColumns();
        else
            syncRows();
        refreshTitles();
        emit stateChanged();
        break;
    }
    case DataEvent::DataSetChange:
        if (columnSignature() != signature_)
            refreshColumns();
        else
            syncRows();
        break;
    case DataEvent::LayoutChange:
        // Columns, labels and widths rebuild the columns; a display format repaints.
        if (columnSignature() != signature_) {
            refreshColumns();
        } else if (rows_ > 0 && !columns_.empty()) {
            emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
        }
        break;
    case DataEvent::Scroll: {
        const int before = currentRow_;
        data::DataSet* ds = dataSet();
        // During insert, the current row stays at insertRow_, so recNo is not read.
        if (ds && ds->state() != DataSetState::dsInsert)
            currentRow_ = ds->recNo() - 1;
        // Both the old and the new current row repaint their indicator. The new row's cells also
        // repaint, because valueAt reads that row from the live fields.
        if (before >= 0 && before < rows_)
            emit headerDataChanged(Qt::Vertical, before, before);
        if (currentRow_ >= 0 && currentRow_ < rows_) {
            emit headerDataChanged(Qt::Vertical, currentRow_, currentRow_);
            if (!columns_.empty())
                emit dataChanged(index(currentRow_, 0),
                                 index(currentRow_, static_cast<int>(columns_.size()) - 1));
        }
        emit currentRowChanged();
        break;
    }
    case DataEvent::RecordChange:
        // A record change touches only the current row: one cell when the field is shown,
        // otherwise the whole row.
        if (currentRow_ >= 0 && currentRow_ < rows_ && !columns_.empty()) {
            const int column = field ? columnOfField(field->fieldName()) : -1;
            if (column >= 0)
                emit dataChanged(index(currentRow_, column), index(currentRow_, column));
            else
                emit dataChanged(index(currentRow_, 0),
                                 index(currentRow_, static_cast<int>(columns_.size()) - 1));
        }
        break;
    case DataEvent::UpdateRecord:
        // Forwarded so that editors on the view write their text before the post runs.
        emit updateRecord();
        break;
    }
}

int DataSetModel::currentRow() const {
    return currentRow_;
}

bool DataSetModel::inserting() const {
    return insertRow_ >= 0;
}

int DataSetModel::dataSetRow(int row) const {
    // Maps a model row around the inserted row. With insertRow_ 2, rows 0 and 1 map to 0 and 1,
    // row 2 maps to -1, and row 3 maps to 2.
    if (insertRow_ < 0 || row < insertRow_)
        return row;
    return row == insertRow_ ? -1 : row - 1;
}

QVariant DataSetModel::valueAt(int row, const data::Field& field) const {
    data::DataSet* ds = dataSet();
    if (!ds || row < 0 || row >= rows_)
        return QVariant();
    // The current row shows what its fields hold: a pending edit or the new row.
    if (row == currentRow_ || row == insertRow_)
        return field.value();
    // Other rows are read from the dataset's stored values at the mapped index.
    return ds->valueAt(dataSetRow(row), field);
}

data::Bookmark DataSetModel::bookmarkAt(int row) const {
    data::DataSet* ds = dataSet();
    if (!ds || row < 0 || row >= rows_)
        return data::Bookmark();
    const int at = dataSetRow(row);
    // The row being inserted has no stored record, so it yields a null bookmark.
    return at < 0 ? data::Bookmark() : ds->bookmarkAt(at);
}

QString DataSetModel::displayText(const data::Field& field, const QVariant& value) {
    // Null values show as empty text and blobs as a fixed marker. A memo shows only up to its
    // first line break, so "a\nb" shows as "a".
    if (!value.isValid() || value.isNull())
        return QString();
    if (field.dataType() == data::FieldType::Blob)
        return QStringLiteral("(BLOB)");
    QString text = field.displayTextOf(value);
    if (field.dataType() == data::FieldType::Memo) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end >= 0)
            text.truncate(end);
    }
    return text;
}

// ---- model interface ---------------------------------------------------------------------

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    const data::Field* field = fieldAt(index.column());
    if (!field || !dataSet())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole text as the cell's hint, also where it is cut off
        return displayText(*field, valueAt(index.row(), *field));
    case Qt::EditRole:
        return field->editTextOf(valueAt(index.row(), *field));
    case Qt::TextAlignmentRole:
        if (data::isNumericType(field->dataType()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Fixed columns are drawn with the button brush. flags also never makes them editable.
        if (index.column() < fixedColumns_)
            return QApplication::palette().button();
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The indicator column: the current row, and whether it is being edited or inserted.
        if (role != Qt::DisplayRole || section != currentRow_)
            return QVariant();
        data::DataSet* ds = dataSet();
        if (!ds)
            return QVariant();
        if (ds->state() == DataSetState::dsInsert)
            return QStringLiteral("*");
        if (ds->state() == DataSetState::dsEdit)
            return QStringLiteral("I");
        // Any state other than insert or edit shows a right-pointing triangle.
        return QString(QChar(0x25b6));
    }
    const data::Field* field = fieldAt(section);
    if (!field)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return field->displayLabel();
    case Qt::DecorationRole: {
        if (!titleImage)
            return QVariant();
        const int image = titleImage(field->fieldName());
        // An index outside titleImages_ gives no image instead of failing.
        if (image < 0 || image >= titleImages_.size())
            return QVariant();
        return titleImages_.at(image);
    }
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!titleAttributes)
            return QVariant();
        // Starts from the application font and the button text colour, so the callback changes
        // only what it needs.
        QFont font = QApplication::font();
        QColor color = QApplication::palette().buttonText().color();
        titleAttributes(field->fieldName(), font, color);
        // Each role makes one callback call, and only that role's part of the result is returned.
        return role == Qt::FontRole ? QVariant(font) : QVariant(color);
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const data::Field* field = fieldAt(index.column());
    data::DataSet* ds = dataSet();
    // A cell is editable only when the model, the column and the field allow writing, the field is
    // not calculated and the dataset can be modified.
    if (field && ds && !readOnly_ && index.column() >= fixedColumns_ && !field->readOnly &&
        !field->isCalculated() && ds->canModify())
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole)
        return false;
    // An exception must not escape into the view's editor commit, so it is caught and kept in
    // refusal_.
    try {
        return writeCell(index, value.toString());
    } catch (...) {
        // Said once the view has finished committing.
        refusal_.raise(std::current_exception());
        return false;
    }
}

bool DataSetModel::writeCell(const QModelIndex& index, const QString& text) {
    // Reusing flags keeps the writes from setData and from writeCell under the same editability
    // rules.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    data::Field* field = fieldAt(index.column());
    data::DataSet* ds = dataSet();
    // Only the current row can be written, because the value goes into the field object, and that
    // object holds the current record.
    if (!field || !ds || index.row() != currentRow_)
        return false;
    if (text == data(index, Qt::EditRole).toString())
        return false; // nothing typed: do not start an edit
    // An edit is started only from browse; in insert or edit state the field is written directly.
    if (ds->state() == DataSetState::dsBrowse)
        ds->edit();
    // If this throws after edit() was started here, the dataset stays in edit state.
    writeTypedText(*field, text, field->displayLabel());
    return true;
}

void DataSetModel::setFixedColumns(int count) {
    // A negative count becomes 0. All cells repaint so the fixed-column background follows the new
    // count.
    fixedColumns_ = std::max(0, count);
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
}

void DataSetModel::setTitleImages(const QList<QIcon>& images) {
    titleImages_ = images;
    // The headers repaint so the new images are shown.
    refreshTitles();
}

void DataSetModel::refreshTitles() {
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
}

} // namespace pavilo::widgets
