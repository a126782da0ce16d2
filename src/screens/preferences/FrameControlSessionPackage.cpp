/*
 * Builds the session packages page: a fixed-height session group, a 10-pixel spacer and a package
 * group that takes the rest of the height, each group holding a grid made by PreferencePageGrid.
 * The description editor under the package grid is in no layout; FrameResize places it by hand
 * after fitting both grids on every resize. AttachRichTextEditor binds the editor to ssnp_blob and
 * gives that column a delegate that shows the text flattened and opens no cell editor. A grid gets
 * a null data source when its module does not exist.
 */
#include "screens/preferences/FrameControlSessionPackage.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/preferences/PreferencePageParts.h"
#include "trace/TraceCalls.h"

#include <QGroupBox>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;

namespace {

const QString BlobField = QStringLiteral("ssnp_blob");
constexpr int SessionGroupHeight = 140;
constexpr int SpacerHeight = 10;
constexpr int EditorHeight = 90;
constexpr int GridTop = 18;
// Twice GridTop less 8, that is 28: with the grid at y 18 in the session group, 10 pixels stay
// free beneath it.
constexpr int GridMargin = 2 * 18 - 8;

// The description column: the rich text shown as its plain text; it is typed in the
// editor under the grid, not in the cell.
class RichTextColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // With no editor returned, the cell cannot be edited in place; the description changes only
    // through wwDBRichEdit_Package.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The stored value may be rich or plain text; it is loaded into a scratch document and
        // read back as plain text.
        const QString stored = index.data(Qt::EditRole).toString();
        QTextDocument document;
        pavilo::rtf::loadRichOrPlainText(stored, document);
        // simplified() folds line breaks and runs of spaces into single spaces, so "Day\n\npass "
        // shows as "Day pass" on one row.
        option->text = document.toPlainText().simplified();
    }
};

} // namespace

TFrame_ControlSessionPackage::TFrame_ControlSessionPackage(QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    GroupBox_Session =
        new QGroupBox(QStringLiteral("   Select controling session for package   "), this);
    GroupBox_Session->setObjectName(QStringLiteral("GroupBox_Session"));
    GroupBox_Session->setFixedHeight(SessionGroupHeight);
    layout->addWidget(GroupBox_Session);
    Panel_Spacer = new QWidget(this);
    Panel_Spacer->setObjectName(QStringLiteral("Panel_Spacer"));
    Panel_Spacer->setFixedHeight(SpacerHeight);
    layout->addWidget(Panel_Spacer);
    GroupBox_Package = new QGroupBox(QStringLiteral("   Enter session package   "), this);
    GroupBox_Package->setObjectName(QStringLiteral("GroupBox_Package"));
    // Stretch 1 gives the package group all the height left after the 140-pixel session group and
    // the 10-pixel spacer.
    layout->addWidget(GroupBox_Package, 1);

    wwDBGrid_Session =
        PreferencePageGrid(GroupBox_Session, "wwDBGrid_Session",
                           DataModule_SESSION ? &DataModule_SESSION->DataSource_Session : nullptr);
    wwDBGrid_Framed = PreferencePageGrid(GroupBox_Package, "wwDBGrid_Framed",
                                         DataModule_SESSIONPACKAGE
                                             ? &DataModule_SESSIONPACKAGE->DataSource_SessionPackage
                                             : nullptr);
    // Overrides the true set by PreferencePageGrid, for this grid only.
    wwDBGrid_Framed->setCancelOnExit(false);
    wwDBGrid_Framed->setTextElideMode(Qt::ElideRight);
    // Not added to a layout: FrameResize sets its geometry under the package grid.
    wwDBRichEdit_Package = new pw::DBRichEdit(GroupBox_Package);
    wwDBRichEdit_Package->setObjectName(QStringLiteral("wwDBRichEdit_Package"));
    wwDBRichEdit_Package->setToolTip(QStringLiteral("Description"));
}

void TFrame_ControlSessionPackage::AttachRichTextEditor() {
    if (DataModule_SESSIONPACKAGE)
        wwDBRichEdit_Package->setDataSource(&DataModule_SESSIONPACKAGE->DataSource_SessionPackage);
    wwDBRichEdit_Package->setDataField(BlobField);
    // The field name is also stored as a dynamic "dataField" property on the editor, beside the
    // setDataField call.
    wwDBRichEdit_Package->setProperty("dataField", BlobField);
    // columnOfField gives a negative value when the grid has no ssnp_blob column; the grid then
    // keeps its default delegate. The delegate is parented to the grid, so the grid owns it.
    const int column = wwDBGrid_Framed->columnOfField(BlobField);
    if (column >= 0)
        wwDBGrid_Framed->setItemDelegateForColumn(column, new RichTextColumn(wwDBGrid_Framed));
}

void TFrame_ControlSessionPackage::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, then the grids are refitted to the new size.
    QFrame::resizeEvent(event);
    FrameResize();
}

void TFrame_ControlSessionPackage::FrameResize() {
    Trace::Enter(QStringLiteral("TFrame_ControlSessionPackage.FrameResize"));
    FitPageGrid(*wwDBGrid_Session, *GroupBox_Session, GridTop, GridMargin);
    // The package group holds the grid over the description editor.
    FitPageGrid(*wwDBGrid_Framed, *GroupBox_Package, GridTop, GridMargin + EditorHeight + 4);
    // Example: a 300-high package group gives the grid 300 - (28 + 90 + 4) = 178 pixels from y 18,
    // ending at 196; the editor then sits at y 200, 90 high, ending at 290, matching the grid's
    // left and width.
    wwDBRichEdit_Package->setGeometry(wwDBGrid_Framed->x(),
                                      wwDBGrid_Framed->y() + wwDBGrid_Framed->height() + 4,
                                      wwDBGrid_Framed->width(), EditorHeight);
    Trace::Leave();
}
