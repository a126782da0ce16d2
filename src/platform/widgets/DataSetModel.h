#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/ErrorDelivery.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <functional>
#include <vector>

namespace pavilo::widgets {

// The rows a data source's dataset shows, as a table model: one column per visible field
// (title = display label), in the dataset's order; a row being inserted appears at its place
// while the dataset is in insert state. The model follows the dataset's cursor, states and
// data changes; writing a cell writes the field of the current row (the grid moves the
// cursor to a row before it edits it).
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    data::DataSet* dataSet() const;

    // Columns.
    data::Field* fieldAt(int column) const;
    QString fieldNameAt(int column) const;
    int columnOfField(const QString& fieldName) const; // -1 when not shown
    // Builds the columns again when the dataset's fields, their visibility, labels or widths
    // changed (the dataset's layout notification and every open call it).
    void refreshColumns();

    // Rows: the model row of the dataset's current row (-1 without one) and whether a row is
    // being inserted.
    int currentRow() const;
    bool inserting() const;
    // The bookmark of the stored row at a model row (null for the row being inserted).
    data::Bookmark bookmarkAt(int row) const;

    // Presentation.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void setFixedColumns(int count);
    int fixedColumns() const { return fixedColumns_; }
    void setTitleImages(const QList<QIcon>& images);
    const QList<QIcon>& titleImages() const { return titleImages_; }
    // Asked at every title paint: the image index for a column's title (-1 for none) and the
    // title's font and colour.
    std::function<int(const QString& fieldName)> titleImage;
    std::function<void(const QString& fieldName, QFont& font, QColor& color)> titleAttributes;
    // Repaints the titles (after the state they depend on changed).
    void refreshTitles();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the current row's field (putting the dataset in edit first). A value the field
    // refuses raises the field's error from the event loop; the cell keeps the old value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The same with the refusal (naming the column's title) raised here. False when nothing
    // was typed (the text is the cell's own) or the cell cannot be written.
    bool writeCell(const QModelIndex& index, const QString& text);
    // A refusal raised from the event loop has not been shown yet.
    bool refusalPending() const { return refusal_.pending(); }
    // The refusal not shown yet is not: what it refused was thrown away.
    void dropRefusal() { refusal_.drop(); }

    // The display text of a field value: the field's display format for numbers, the
    // locale's decimal point.
    static QString displayText(const data::Field& field, const QVariant& value);

signals:
    void currentRowChanged(); // the dataset's cursor moved or the rows changed
    void stateChanged();
    void updateRecord(); // a post is about to run: editors must write their text now
    void columnsChanged();

private:
    class Link;
    friend class Link;
    void dataEvent(data::DataEvent event, data::Field* field);
    void syncRows();
    int dataSetRow(int row) const; // the dataset's view index of a stored model row
    QVariant valueAt(int row, const data::Field& field) const;
    QString columnSignature() const;

    std::unique_ptr<Link> link_;
    std::vector<data::Field*> columns_;
    QString signature_;
    int rows_ = 0;
    int currentRow_ = -1;
    int insertRow_ = -1;
    bool readOnly_ = false;
    DeferredRefusal refusal_{*this};
    int fixedColumns_ = 0;
    QList<QIcon> titleImages_;
};

} // namespace pavilo::widgets
