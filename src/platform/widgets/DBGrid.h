#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DataSetModel.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

namespace pavilo::widgets {

class DBLookupCombo;
class GridDelegate;
class GridFooter;

// A grid over a data source's dataset, as the entry and report screens use it: the rows in
// the dataset's order with the current row followed both ways, titles that act as buttons
// and show images, per-column picture masks and lookup combos as cell editors, a footer row,
// fixed columns, and optional multi-select. Editing a cell puts the dataset in edit state;
// moving to another row posts it (as a data grid does).
class DBGrid : public QTableView {
    Q_OBJECT
public:
    enum class MultiSelectOption {
        AutoUnselect = 0x1, // a plain click clears the other selected rows
        ShiftSelect = 0x2,  // Shift+click selects the range from the last clicked row
    };
    Q_DECLARE_FLAGS(MultiSelectOptions, MultiSelectOption)

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    using QTableView::edit;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    data::DataSet* dataSet() const;
    DataSetModel* dataModel() const { return model_; }

    // Options.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void setRowSelect(bool rowSelect); // the whole current row shows selected
    void setTitlesVisible(bool visible);
    void setIndicatorVisible(bool visible);
    bool indicatorVisible() const;
    int indicatorWidth() const; // 0 when the indicator column is hidden
    void setFixedColumns(int count);
    // Keyboard: Insert (and Down on the last row) adds a row; Ctrl+Delete deletes one.
    void setKeyInsertEnabled(bool enabled) { keyInsert_ = enabled; }
    void setKeyDeleteEnabled(bool enabled) { keyDelete_ = enabled; }
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    // The cell editor opens as soon as a cell becomes current.
    void setAlwaysShowEditor(bool always);
    // Leaving the grid cancels a new row that nothing was typed into.
    void setCancelOnExit(bool cancel) { cancelOnExit_ = cancel; }
    // Tab moves between cells and leaves the grid after the last column.
    void setTabMovesBetweenCells(bool tabs);

    // Columns (by field name; settings survive the dataset's closing and opening).
    int columnOfField(const QString& fieldName) const;
    QString fieldNameOfColumn(int column) const;
    void setColumnPictureMask(const QString& fieldName, const QString& mask);
    QString columnPictureMask(const QString& fieldName) const;
    // The combo becomes the cell editor of the column, bound to the column's field.
    void setColumnEditor(const QString& fieldName, DBLookupCombo* combo);
    DBLookupCombo* columnEditor(const QString& fieldName) const;
    // Sets every column's width from its field's display width (or title, when wider, or the
    // widest figure the column is to show whole). A number column shows whole, in its cells
    // and footer, the largest figure its mask takes, or without a mask the ends of the range
    // its field keeps typed values to.
    void applyColumnWidths();
    // The column stays wide enough to show each of these texts whole, in its cells and in its
    // footer (a figure cut at the column's edge would read as another number).
    void setColumnWidestTexts(const QString& fieldName, const QStringList& texts);
    // The width a column needs to show the text whole in its cells and footer.
    int columnWidthFor(const QString& text) const;

    // Footer row.
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    void setColumnFooter(const QString& fieldName, const QString& text);
    QString columnFooter(const QString& fieldName) const;
    GridFooter* footer() const { return footer_; }

    // Titles.
    void setTitleButtons(bool buttons);
    void setTitleImages(const QList<QIcon>& images);
    // Asked at every title paint (set by the screen): image index, or -1 for none.
    std::function<int(DBGrid&, const QString& fieldName)> OnCalcTitleImage;
    std::function<void(DBGrid&, const QString& fieldName, QFont& font, QColor& color)>
        OnCalcTitleAttributes;
    // A click on a title button.
    std::function<void(DBGrid&, const QString& fieldName)> OnTitleButtonClick;
    void refreshTitles();

    // Multi-select: rows are remembered by bookmark.
    void setMultiSelect(bool on, MultiSelectOptions options = {});
    bool multiSelect() const { return multiSelect_; }
    std::vector<data::Bookmark> selectedList() const;
    int selectedCount() const { return static_cast<int>(selected_.size()); }
    bool isRowSelected(int row) const;
    bool isCurrentSelected() const;
    void selectRecord();       // adds the current row
    void unselectRecord();     // removes the current row
    void selectAll() override; // walks the dataset from first to last, keeping the current row
    void unselectAll();

    // Commits an open cell editor into the field.
    void commitEditor();
    // The cell being edited is done with before a step that acts on the whole row or record
    // (a post, a close): its text reaches its field now and the cell closes. A
    // refusal (naming the column's title) is raised here, the cell showing the field's value
    // again; a refusal of a cell just left that is still to be shown stops the caller with
    // the silent abort, so the person reads it before anything else happens.
    void settleEditor();
    // The cell being edited closes without writing its text (before a cancel).
    void discardEditor();

signals:
    void titleButtonClicked(const QString& fieldName);
    void multiSelectionChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Typing on a cell that does not edit moves nothing: the grid has no search by the first
    // letters (its screens have search boxes), so typed text can never move the row, which
    // would post the record being entered.
    void keyboardSearch(const QString& search) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Tab in a cell being edited goes on to the next cell, and out of the grid after the last
    // column (Shift+Tab before the first editable one), as on the grid itself.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // The editor that opens as a cell becomes current (the editor always shown) takes the
    // focus: it opens so only while the person is in the grid, never taking the focus from a
    // box elsewhere when the current cell follows the record.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridDelegate;
    void followDataSet();
    // Whether Tab (next) or Shift+Tab leaves the grid from the current cell.
    bool tabLeaves(bool next) const;
    void moveDataSetTo(int row);
    void titleClicked(int section);
    void addCurrentToSelection();
    bool isSelected(const data::Bookmark& bookmark) const;
    void selectRange(int fromRow, int toRow);
    void insertByKeyboard(bool append);
    void deleteByKeyboard();
    bool pasteIntoCell(const QKeyEvent& paste);
    void layoutFooter();

    DataSetModel* model_;
    GridDelegate* delegate_;
    GridFooter* footer_;
    bool following_ = false;
    bool keyInsert_ = true;
    bool keyDelete_ = true;
    bool confirmDelete_ = true;
    bool alwaysShowEditor_ = false;
    bool cancelOnExit_ = false;
    bool tabsBetweenCells_ = false;
    bool titleButtons_ = false;
    bool rowSelect_ = false;
    bool layingOut_ = false;
    QHash<QString, QString> masks_;                   // by field name in capitals
    QHash<QString, QPointer<DBLookupCombo>> editors_; // by field name in capitals
    QHash<QString, QString> footers_;                 // by field name in capitals
    QHash<QString, QStringList> widestTexts_;         // by field name in capitals
    bool multiSelect_ = false;
    MultiSelectOptions multiOptions_;
    std::vector<data::Bookmark> selected_;
    int anchorRow_ = -1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::MultiSelectOptions)

} // namespace pavilo::widgets
