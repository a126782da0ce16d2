#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace pavilo::widgets {

class DBGrid;

// Cell painting and editors of the data grid: a line edit (with the column's picture mask,
// kept by an InputGuard) or the column's lookup combo, which is lent to the cell while it is
// edited; rows chosen in a multi-select grid paint as selected.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DBGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The editor open now, if any, and the cell it edits.
    QWidget* openEditor() const { return editor_; }
    QModelIndex openEditorIndex() const { return editorIndex_; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DBGrid& grid_;
    mutable QPointer<QWidget> editor_;
    mutable QPersistentModelIndex editorIndex_;
};

} // namespace pavilo::widgets
