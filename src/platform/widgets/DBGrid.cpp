/*
 * Shows a dataset in a table view through a DataSetModel, with a GridDelegate for cell editors and
 * a GridFooter below the rows. Current-row moves go both ways: followDataSet moves the view's
 * current cell to the model's current row, and currentChanged moves the dataset to a row the
 * person picks. The following_ flag keeps the two from answering each other. Masks, widest texts,
 * footer texts and lent lookup combos are kept per field name in upper case. A multi-select mode
 * keeps its own list of bookmarks, apart from the view's selection.
 */
#include "platform/widgets/DBGrid.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/ErrorDelivery.h"
#include "platform/widgets/FigureFit.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridFooter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace pavilo::widgets {

using data::DataSetState;

namespace {
// Width in pixels of the row indicator, the vertical header; indicatorWidth gives 0 while it is
// hidden.
constexpr int IndicatorWidth = 14;

// Edit and insert are the states in which the dataset holds a row not yet posted.
bool isEditState(DataSetState state) {
    return state == DataSetState::dsEdit || state == DataSetState::dsInsert;
}

// What a number column's cells show at the ends of what may stand in them: the largest figure
// its mask lets a person type, or, without a mask, the ends of the range its field keeps typed
// values to.
QStringList figureEnds(const data::Field& field, const QString& mask) {
    QStringList texts;
    if (!data::isNumericType(field.dataType()))
        return texts;
    // Each end is first converted to the field's own type, so its text is what a stored value
    // would show.
    const auto shown = [&](const QVariant& value) {
        try {
            texts << field.displayTextOf(
                data::values::convert(value, field.dataType(), field.fieldName()));
        } catch (const data::DataSetError&) {
            // Beyond what the field's kind holds: never shown.
        }
    };
    if (!mask.isEmpty()) {
        QString widest = widestMaskText(mask);
        // Every non-digit of the widest mask text becomes a point: a widest text such as "999,99"
        // becomes "999.99" before it is shown in the field's format.
        for (QChar& c : widest)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                c = QLatin1Char('.'); // the mask's decimal point
        shown(widest);
        return texts;
    }
    // Without a mask only the ends the field declares count; a field with neither adds no text.
    if (field.minValue)
        shown(QVariant::fromValue(*field.minValue));
    if (field.maxValue)
        shown(QVariant::fromValue(*field.maxValue));
    return texts;
}
} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)), delegate_(new GridDelegate(*this)),
      footer_(new GridFooter(*this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    footer_->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid unless setTabMovesBetweenCells turns cell tabbing on.
    setTabKeyNavigation(false);
    // Any key opens the cell editor, so typing on a cell starts editing it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one font line plus 6 pixels and cannot be resized.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(IndicatorWidth);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    // Title clicks stay off until setTitleButtons turns them on.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSortIndicatorShown(false);

    connect(model_, &DataSetModel::currentRowChanged, this, &DBGrid::followDataSet);
    connect(model_, &DataSetModel::columnsChanged, this, [this] {
        applyColumnWidths();
        layoutFooter();
    });
    connect(model_, &DataSetModel::updateRecord, this, &DBGrid::commitEditor);
    connect(model_, &DataSetModel::stateChanged, this, [this] {
        refreshTitles();
        viewport()->update();
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    // The footer repaints when a column is resized, so its texts keep to the columns.
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_,
            qOverload<>(&QWidget::update));
    model_->titleImage = [this](const QString& fieldName) {
        // -1 when OnCalcTitleImage is unset.
        return OnCalcTitleImage ? OnCalcTitleImage(*this, fieldName) : -1;
    };
    model_->titleAttributes = [this](const QString& fieldName, QFont& font, QColor& color) {
        if (OnCalcTitleAttributes)
            OnCalcTitleAttributes(*this, fieldName, font, color);
    };
}

DBGrid::~DBGrid() {
    // Lent combos belong to the screen; give back the one a cell may still hold.
    for (const auto& combo : std::as_const(editors_))
        if (combo && combo->parent() != parentWidget())
            combo->setParent(parentWidget());
}

data::DataSource* DBGrid::dataSource() const {
    return model_->dataSource();
}

void DBGrid::setDataSource(data::DataSource* source) {
    model_->setDataSource(source);
    applyColumnWidths();
    followDataSet();
}

data::DataSet* DBGrid::dataSet() const {
    return model_->dataSet();
}

// ---- options -----------------------------------------------------------------------------

void DBGrid::setReadOnly(bool readOnly) {
    // Read-only removes every edit trigger. Otherwise the usual triggers come back, plus opening
    // on each current-cell change when the editor is always shown.
    model_->setReadOnly(readOnly);
    if (readOnly)
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    else
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed |
                        (alwaysShowEditor_ ? QAbstractItemView::CurrentChanged
                                           : QAbstractItemView::NoEditTriggers));
}

void DBGrid::setAlwaysShowEditor(bool always) {
    alwaysShowEditor_ = always;
    // The triggers are set again from the current read-only state, so the new choice takes effect.
    setReadOnly(isReadOnly());
}

bool DBGrid::isReadOnly() const {
    return model_->isReadOnly();
}

void DBGrid::setRowSelect(bool rowSelect) {
    rowSelect_ = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    // The selection stays visible while the grid has no focus.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight,
               p.brush(QPalette::Active, QPalette::Highlight));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText,
               p.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // The current cell is placed again so the selection matches the new behaviour.
    followDataSet();
}

void DBGrid::setTitlesVisible(bool visible) {
    horizontalHeader()->setVisible(visible);
}

void DBGrid::setIndicatorVisible(bool visible) {
    verticalHeader()->setVisible(visible);
}

bool DBGrid::indicatorVisible() const {
    // isHidden rather than isVisible, so the answer holds while the grid itself is not yet shown.
    return !verticalHeader()->isHidden();
}

int DBGrid::indicatorWidth() const {
    return indicatorVisible() ? IndicatorWidth : 0;
}

void DBGrid::setFixedColumns(int count) {
    model_->setFixedColumns(count);
}

void DBGrid::setTabMovesBetweenCells(bool tabs) {
    tabsBetweenCells_ = tabs;
    setTabKeyNavigation(tabs);
}

// ---- columns -----------------------------------------------------------------------------

int DBGrid::columnOfField(const QString& fieldName) const {
    return model_->columnOfField(fieldName);
}

QString DBGrid::fieldNameOfColumn(int column) const {
    return model_->fieldNameAt(column);
}

void DBGrid::setColumnPictureMask(const QString& fieldName, const QString& mask) {
    // Upper-case keys let field names match without regard to case; a new mask sizes the columns
    // again.
    masks_.insert(fieldName.toUpper(), mask);
    applyColumnWidths();
}

QString DBGrid::columnPictureMask(const QString& fieldName) const {
    return masks_.value(fieldName.toUpper());
}

void DBGrid::setColumnEditor(const QString& fieldName, DBLookupCombo* combo) {
    // The combo is hidden here; it stays the screen's, and the destructor returns it to the grid's
    // parent.
    editors_.insert(fieldName.toUpper(), combo);
    if (combo)
        combo->hide();
}

DBLookupCombo* DBGrid::columnEditor(const QString& fieldName) const {
    return editors_.value(fieldName.toUpper());
}

void DBGrid::applyColumnWidths() {
    const QFontMetrics metrics = fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    // 20 pixels are kept beside each title for its image once any title images are set.
    const int imageSpace = model_->titleImages().isEmpty() ? 0 : 20;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const data::Field* field = model_->fieldAt(column);
        // The width starts at the field's display width in digits plus 4: a display width of 10
        // with an 8-pixel "0" gives 84.
        int width = field->displayWidth() * digit + 4;
        // A visible title widens the column to its label plus 8 pixels and any image space.
        if (!horizontalHeader()->isHidden())
            width =
                std::max(width, metrics.horizontalAdvance(field->displayLabel()) + 8 + imageSpace);
        const QString name = field->fieldName().toUpper();
        // Each widest text given and each figure end may widen the column further; none narrows
        // it.
        for (const QString& text :
             widestTexts_.value(name) + figureEnds(*field, masks_.value(name)))
            width = std::max(width, columnWidthFor(text));
        setColumnWidth(column, width);
    }
}

void DBGrid::setColumnWidestTexts(const QString& fieldName, const QStringList& texts) {
    widestTexts_.insert(fieldName.toUpper(), texts);
    applyColumnWidths();
}

int DBGrid::columnWidthFor(const QString& text) const {
    // A cell keeps the style's focus margin and one pixel on each side of its text, the
    // footer three pixels (GridFooter); one more pixel for the grid line, and one for glyphs
    // laid out at fractions of a pixel (the text is measured to the fraction).
    const int cellMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int textWidth =
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    // With a focus margin of 2 the cell margin is 3: a text of 40.2 pixels rounds up to 41 and
    // takes 41 + 6 + 2 = 49 pixels.
    return textWidth + 2 * std::max(cellMargin, 3) + 2;
}

// ---- footer ------------------------------------------------------------------------------

void DBGrid::setFooterVisible(bool visible) {
    footer_->setVisible(visible);
    // Laying out again makes the viewport's bottom margin room for the footer, or gives the room
    // back.
    updateGeometries();
}

bool DBGrid::footerVisible() const {
    return !footer_->isHidden();
}

void DBGrid::setColumnFooter(const QString& fieldName, const QString& text) {
    footers_.insert(fieldName.toUpper(), text);
    footer_->update();
}

QString DBGrid::columnFooter(const QString& fieldName) const {
    return footers_.value(fieldName.toUpper());
}

void DBGrid::updateGeometries() {
    QTableView::updateGeometries();
    // layingOut_ keeps a call made while the margins are being set from laying out again.
    if (layingOut_)
        return;
    layingOut_ = true;
    // The footer is one font line plus 6 pixels, as rows are; the margins change only when that
    // height differs.
    const int footerHeight = footerVisible() ? fontMetrics().height() + 6 : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footerHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    layoutFooter();
    layingOut_ = false;
}

void DBGrid::layoutFooter() {
    if (!footerVisible())
        return;
    const QRect area = viewport()->geometry();
    // The footer starts left of the viewport by the indicator's width, so it also runs under the
    // indicator, and sits just below the viewport's bottom edge.
    const int left = area.left() - indicatorWidth();
    footer_->setGeometry(left, area.bottom() + 1, area.right() - left + 1,
                         fontMetrics().height() + 6);
    footer_->raise();
    footer_->update();
}

void DBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Only a sideways scroll moves the columns under the footer.
    if (dx != 0)
        footer_->update();
}

// ---- titles ------------------------------------------------------------------------------

void DBGrid::setTitleButtons(bool buttons) {
    titleButtons_ = buttons;
    horizontalHeader()->setSectionsClickable(buttons);
}

void DBGrid::setTitleImages(const QList<QIcon>& images) {
    model_->setTitleImages(images);
    applyColumnWidths();
}

void DBGrid::refreshTitles() {
    model_->refreshTitles();
    horizontalHeader()->viewport()->update();
}

void DBGrid::titleClicked(int section) {
    if (!titleButtons_)
        return;
    const QString fieldName = fieldNameOfColumn(section);
    // A column with no field name makes no click.
    if (fieldName.isEmpty())
        return;
    try {
        if (OnTitleButtonClick)
            OnTitleButtonClick(*this, fieldName);
    } catch (const data::Abort&) {
        // An Abort from the handler ends the click: no signal and no title refresh.
        return;
    }
    emit titleButtonClicked(fieldName);
    refreshTitles();
}

// ---- following the dataset ---------------------------------------------------------------

void DBGrid::followDataSet() {
    // The model's current row, -1 when there is none, picks the row. The column stays where the
    // view had it, kept within the columns from the first unfixed one to the last.
    const int row = model_->currentRow();
    QModelIndex target;
    if (row >= 0 && model_->columnCount() > 0) {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        // With 2 fixed columns of 5, a current column 0 moves to 2; with fewer columns than fixed
        // ones, the last column is taken.
        column = std::clamp(column, std::min(model_->fixedColumns(), model_->columnCount() - 1),
                            model_->columnCount() - 1);
        target = model_->index(row, column);
    }
    // Nothing is done when the view is already there, so no currentChanged follows.
    if (target == currentIndex())
        return;
    // following_ tells currentChanged that this move comes from the dataset and must not move it
    // back.
    following_ = true;
    if (target.isValid()) {
        // A multi-select grid shows as selected only the rows picked (its delegate draws
        // them); the current row stays out of the view's own selection, whose highlight (of
        // the indicator too) would make it look picked when it is not.
        const QItemSelectionModel::SelectionFlags flags =
            multiSelect_
                ? QItemSelectionModel::SelectionFlags(QItemSelectionModel::Clear)
                : QItemSelectionModel::ClearAndSelect |
                      (rowSelect_ ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(target, flags);
        scrollTo(target);
    } else {
        // With no row or no columns the view keeps no current cell.
        selectionModel()->clearCurrentIndex();
    }
    following_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous); // commits an open editor into its row
    footer_->update();
    // Skipped for moves made by followDataSet, for an invalid cell and for a column change within
    // the current row.
    if (following_ || !current.isValid() || current.row() == model_->currentRow())
        return;
    moveDataSetTo(current.row());
}

void DBGrid::moveDataSetTo(int row) {
    data::DataSet* ds = dataSet();
    if (!ds)
        return;
    try {
        int target = row;
        if (model_->inserting()) {
            // The new row is posted (or dropped when nothing was typed) before the move; the
            // rows after it move up by one in the dataset's own numbering.
            const int newRow = model_->currentRow();
            // Say the new row is at 3 and row 5 is picked: target becomes 4. If posting kept the
            // row and put it at 0-based 3, then 4 >= 3 and target goes back to 5. If the posted
            // row landed at 7, target stays 4.
            if (row > newRow)
                --target;
            const int before = ds->recordCount();
            // following_ is held during checkBrowseMode, so the view changes that the post brings
            // about do not move the dataset from here.
            following_ = true;
            ds->checkBrowseMode();
            following_ = false;
            if (ds->recordCount() > before && target >= ds->recNo() - 1)
                ++target;
        } else if (isEditState(ds->state())) {
            following_ = true;
            ds->checkBrowseMode();
            following_ = false;
        }
        // recNo counts from 1, the view's rows from 0.
        if (target + 1 != ds->recNo())
            ds->setRecNo(target + 1);
    } catch (...) {
        following_ = false;
        // Back to the dataset's row once the view has finished its step, then report.
        QMetaObject::invokeMethod(this, &DBGrid::followDataSet, Qt::QueuedConnection);
        raiseFromEventLoop(std::current_exception());
        return;
    }
    // After the move the view follows the dataset, so it matches wherever the dataset now stands.
    followDataSet();
}

void DBGrid::commitEditor() {
    // Only an open editor that is visible is committed.
    if (QWidget* editor = delegate_->openEditor(); editor && editor->isVisible())
        commitData(editor);
}

void DBGrid::settleEditor() {
    // A refusal still to be shown stops settling with Abort before any text is written.
    if (model_->refusalPending())
        throw data::Abort();
    // A lookup combo wrote its field when the value was chosen.
    auto* edit = qobject_cast<QLineEdit*>(delegate_->openEditor());
    const QModelIndex cell = delegate_->openEditorIndex();
    // Only a line edit that is shown is written here; any other editor returns at once.
    if (!edit || edit->isHidden() || !cell.isValid())
        return;
    try {
        model_->writeCell(cell, edit->text());
    } catch (...) {
        // On a failed write the editor closes with the model's cache reverted, and the error goes
        // on to the caller.
        closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
        throw;
    }
    closeEditor(edit, QAbstractItemDelegate::NoHint);
}

void DBGrid::discardEditor() {
    // Dropping the refusal first means that a discarded edit reports nothing later.
    model_->dropRefusal();
    if (QWidget* editor = delegate_->openEditor(); editor && editor->isVisible())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// ---- keyboard and mouse ------------------------------------------------------------------

void DBGrid::keyPressEvent(QKeyEvent* event) {
    data::DataSet* ds = dataSet();
    const bool editable = ds && !isReadOnly();
    // The keypad flag is masked out, so keys from the number pad match the plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    try {
        if (editable && keyInsert_ && event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            insertByKeyboard(false);
            return;
        }
        // Down on the last row in browse state appends a row instead of moving.
        if (editable && keyInsert_ && event->key() == Qt::Key_Down && mods == Qt::NoModifier &&
            ds->state() == DataSetState::dsBrowse &&
            model_->currentRow() == model_->rowCount() - 1) {
            insertByKeyboard(true);
            return;
        }
        // Delete removes the row only with Ctrl, so a plain Delete still reaches the cell.
        if (editable && keyDelete_ && event->key() == Qt::Key_Delete &&
            mods == Qt::ControlModifier) {
            deleteByKeyboard();
            return;
        }
        // Escape cancels the dataset's edit only while no cell editor is open; with one open, the
        // view handles the key.
        if (event->key() == Qt::Key_Escape && ds && isEditState(ds->state()) &&
            state() != QAbstractItemView::EditingState) {
            ds->cancel();
            return;
        }
        // A paste is taken over only when it opened a cell editor; otherwise the view handles it.
        if (editable && event->matches(QKeySequence::Paste) && pasteIntoCell(*event))
            return;
    } catch (const data::Abort&) {
        // An Abort from any of these ends the key with nothing more done.
        return;
    }
    QTableView::keyPressEvent(event);
}

// A paste on a cell whose editor is not open yet opens it and pastes there, as typing does.
bool DBGrid::pasteIntoCell(const QKeyEvent& paste) {
    const QModelIndex cell = currentIndex();
    // Refused while an editor is already open, with no current cell, or on a cell that cannot be
    // edited.
    if (state() == QAbstractItemView::EditingState || !cell.isValid() ||
        !(model()->flags(cell) & Qt::ItemIsEditable))
        return false;
    if (!edit(cell, QAbstractItemView::EditKeyPressed, nullptr))
        return false;
    if (QWidget* editor = delegate_->openEditor()) {
        // The editor gets a copy of the paste key, so the clipboard text goes into the new editor.
        QKeyEvent forwarded(paste.type(), paste.key(), paste.modifiers(), paste.text());
        QCoreApplication::sendEvent(editor, &forwarded);
    }
    return true;
}

bool DBGrid::tabLeaves(bool next) const {
    if (!tabsBetweenCells_ || !currentIndex().isValid())
        return false;
    const int column = currentIndex().column();
    // Tab leaves at the last column, Shift+Tab at the first column after the fixed ones: with 1
    // fixed column, a back-tab from column 1 leaves.
    return next ? column >= model_->columnCount() - 1 : column <= model_->fixedColumns();
}

bool DBGrid::focusNextPrevChild(bool next) {
    if (tabLeaves(next))
        return QWidget::focusNextPrevChild(next); // leave the grid
    return QTableView::focusNextPrevChild(next);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool tab = hint == QAbstractItemDelegate::EditNextItem;
    const bool backTab = hint == QAbstractItemDelegate::EditPreviousItem;
    if ((tab || backTab) && tabLeaves(tab)) {
        // The cell's text was written before the editor closes; the focus goes on from the
        // grid, not round to the first cell of the next row.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (hasFocus())
            QWidget::focusNextPrevChild(tab);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// Empty, so typed letters never move the current row by searching.
void DBGrid::keyboardSearch(const QString&) {}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A current-cell change opens no editor while the focus is outside the grid, so the grid does
    // not pull the focus to itself.
    if (trigger == QAbstractItemView::CurrentChanged && !hasFocus() &&
        !isAncestorOf(QApplication::focusWidget()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void DBGrid::insertByKeyboard(bool append) {
    data::DataSet* ds = dataSet();
    // append is the Down key on the last row; insert is the Insert key.
    if (append)
        ds->append();
    else
        ds->insert();
}

void DBGrid::deleteByKeyboard() {
    data::DataSet* ds = dataSet();
    // An empty dataset has nothing to delete and asks nothing.
    if (ds->isEmpty())
        return;
    // With confirmDelete_ set the person is asked first, and Cancel keeps the row.
    if (confirmDelete_ && !dialogs::askOkCancel(QStringLiteral("Delete record?")))
        return;
    ds->deleteRecord();
}

void DBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (!cancelOnExit_)
        return;
    QWidget* now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now)))
        return; // into the cell editor
    data::DataSet* ds = dataSet();
    // Only an inserted row with nothing typed is cancelled on leaving; a modified one stays in
    // insert state.
    if (ds && ds->state() == DataSetState::dsInsert && !ds->modified())
        ds->cancel();
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
    // The base press moves the current cell, and through currentChanged the dataset. If that move
    // did not happen, the row differs from the dataset's and nothing is selected.
    QTableView::mousePressEvent(event);
    if (!multiSelect_ || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.row() != model_->currentRow())
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl toggles the row. Shift with ShiftSelect picks every row from the anchor. A plain click
    // picks the row, after clearing all other picks under AutoUnselect.
    if (mods & Qt::ControlModifier) {
        if (isCurrentSelected())
            unselectRecord();
        else
            selectRecord();
    } else if ((mods & Qt::ShiftModifier) &&
               multiOptions_.testFlag(MultiSelectOption::ShiftSelect) && anchorRow_ >= 0) {
        selectRange(anchorRow_, index.row());
        return; // the anchor stays
    } else {
        if (multiOptions_.testFlag(MultiSelectOption::AutoUnselect))
            unselectAll();
        selectRecord();
    }
    // The clicked row is the anchor for a later Shift click.
    anchorRow_ = index.row();
}

// ---- multi-select ------------------------------------------------------------------------

void DBGrid::setMultiSelect(bool on, MultiSelectOptions options) {
    multiSelect_ = on;
    multiOptions_ = options;
    // The view's own selection is off in multi-select mode; selected_ holds the picks, and a
    // change of mode either way clears them.
    setSelectionMode(on ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    if (on)
        selectionModel()->clearSelection();
    unselectAll();
}

bool DBGrid::isSelected(const data::Bookmark& bookmark) const {
    // Rows match by rowId alone; a null bookmark is never selected.
    return !bookmark.isNull() &&
           std::any_of(selected_.begin(), selected_.end(),
                       [&](const data::Bookmark& b) { return b.rowId == bookmark.rowId; });
}

void DBGrid::addCurrentToSelection() {
    // From the dataset, so it also holds while its controls are disabled; a row being
    // inserted has no bookmark yet.
    data::DataSet* ds = dataSet();
    if (ds->state() == DataSetState::dsInsert)
        return;
    const data::Bookmark here = ds->bookmark();
    // No bookmark is added twice.
    if (!here.isNull() && !isSelected(here))
        selected_.push_back(here);
}

void DBGrid::selectRecord() {
    data::DataSet* ds = dataSet();
    if (!ds || ds->isEmpty())
        return;
    addCurrentToSelection();
    viewport()->update();
    emit multiSelectionChanged();
}

void DBGrid::unselectRecord() {
    data::DataSet* ds = dataSet();
    const data::Bookmark here =
        ds && ds->state() != DataSetState::dsInsert ? ds->bookmark() : data::Bookmark();
    std::erase_if(selected_, [&](const data::Bookmark& b) { return b.rowId == here.rowId; });
    viewport()->update();
    // The signal goes out whether or not a pick was removed.
    emit multiSelectionChanged();
}

void DBGrid::unselectAll() {
    if (selected_.empty())
        return;
    selected_.clear();
    viewport()->update();
    emit multiSelectionChanged();
}

void DBGrid::selectRange(int fromRow, int toRow) {
    data::DataSet* ds = dataSet();
    if (!ds || ds->isEmpty() || ds->state() != DataSetState::dsBrowse)
        return;
    // The current row is kept and returned to after the walk; controls stay disabled so bound
    // widgets do not follow each step.
    const data::Bookmark here = ds->bookmark();
    ds->disableControls();
    try {
        // Both ends count and either order works: rows 5 to 2 add 2, 3, 4 and 5.
        for (int row = std::min(fromRow, toRow); row <= std::max(fromRow, toRow); ++row) {
            ds->setRecNo(row + 1);
            addCurrentToSelection();
        }
        ds->gotoBookmark(here);
    } catch (...) {
        // A failure on the way enables the controls again before the error goes on; the return to
        // the kept row is not made then.
        ds->enableControls();
        throw;
    }
    ds->enableControls();
    viewport()->update();
    emit multiSelectionChanged();
}

void DBGrid::selectAll() {
    data::DataSet* ds = dataSet();
    if (!ds || ds->isEmpty() || ds->state() != DataSetState::dsBrowse)
        return;
    // recordCount - 1 is the last row counting from 0.
    selectRange(0, ds->recordCount() - 1);
}

bool DBGrid::isRowSelected(int row) const {
    // An empty list answers without looking up the row's bookmark.
    return !selected_.empty() && isSelected(model_->bookmarkAt(row));
}

bool DBGrid::isCurrentSelected() const {
    return isRowSelected(model_->currentRow());
}

std::vector<data::Bookmark> DBGrid::selectedList() const {
    // In the grid's order, so callers walk them as the list shows them.
    std::vector<data::Bookmark> list;
    data::DataSet* ds = dataSet();
    if (!ds || selected_.empty())
        return list;
    // A set of wanted rowIds lets the walk stop once every pick is found.
    QSet<quint64> wanted;
    for (const data::Bookmark& b : selected_)
        wanted.insert(b.rowId);
    for (int row = 0; row < model_->rowCount() && !wanted.isEmpty(); ++row) {
        const data::Bookmark mark = model_->bookmarkAt(row);
        // remove is true only for the first row with that rowId, so each pick is listed once.
        if (wanted.remove(mark.rowId))
            list.push_back(mark);
    }
    return list;
}

} // namespace pavilo::widgets
