#include "platform/widgets/GridDelegate.h"

#include "platform/dataset/DataSetError.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/ErrorDelivery.h"
#include "platform/widgets/InputGuard.h"

#include <QLineEdit>

namespace pavilo::widgets {

GridDelegate::GridDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const QString fieldName = grid_.fieldNameOfColumn(index.column());
    if (DBLookupCombo* combo = grid_.columnEditor(fieldName)) {
        // The screen's own combo is lent to the cell (and handed back in destroyEditor).
        combo->setParent(parent);
        combo->setDataSource(grid_.dataSource());
        combo->setDataField(fieldName);
        editor_ = combo;
        editorIndex_ = index;
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const data::Field* cellField = grid_.dataModel()->fieldAt(index.column());
    if (cellField && cellField->dataType() == data::FieldType::String && cellField->size() > 0)
        edit->setMaxLength(cellField->size());
    const int column = index.column();
    // The cell's caption is its column's title.
    auto* guard = new InputGuard(*edit, [this, column] {
        const data::Field* field = grid_.dataModel()->fieldAt(column);
        return field ? field->displayLabel() : QString();
    });
    guard->setPictureMask(grid_.columnPictureMask(fieldName));
    guard->setNumberEntry(cellField && data::isNumericType(cellField->dataType()));
    // Typing into a cell puts the dataset in edit state at once, as a data grid does.
    connect(edit, &QLineEdit::textEdited, edit, [this, guard] {
        if (!guard->check())
            return;
        data::DataSet* ds = grid_.dataSet();
        if (!ds || ds->state() != data::DataSetState::dsBrowse)
            return;
        try {
            ds->edit();
        } catch (...) {
            raiseFromEventLoop(std::current_exception());
        }
    });
    editor_ = edit;
    editorIndex_ = index;
    return edit;
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<DBLookupCombo*>(editor)) {
        combo->hide();
        combo->setParent(&grid_);
        combo->hide();
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The dataset's own notes about the edit that typing started must not undo the typing.
        if (!edit->isModified())
            edit->setText(index.data(Qt::EditRole).toString());
        if (InputGuard* guard = InputGuard::of(*edit))
            guard->accept();
        return;
    }
    // A lookup combo shows its field by itself.
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
    // A lookup combo wrote its field when the value was chosen.
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (grid_.multiSelect()) {
        if (grid_.isRowSelected(index.row()))
            option->state |= QStyle::State_Selected;
        else
            option->state &= ~QStyle::State_Selected;
    }
}

} // namespace pavilo::widgets
