/*
 * Registration count list screen that adds a title prefix edit and a grid of chosen package
 * descriptions to the shared list base. The grid's rows live in the count module's selection table
 * and are edited through a hidden lookup combo over the session's packages and a navigator cut
 * down to Insert and Delete. The count module is made in CreateOwnParts, parented to the
 * application, and deleted in this class's FormDestroy. A session close-up enables the navigator,
 * clears the rows when the session changed and lets SelectionChanged decide Print from the rows.
 * Print settles pending input, leaves edit mode and hands the prefix and session to
 * RunRegistrationCountList.
 */
#include "reports/lists/FormReportSelectCustomerRegistrationCountList.h"

#include "common/AlterGrid.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/NamedWidget.h"
#include "platform/widgets/PendingInput.h"
#include "program/NumberFormats.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "reports/lists/DataModuleReportRegistrationCount.h"
#include "reports/lists/RegistrationListRoads.h"
#include "trace/TraceScope.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
namespace pd = pavilo::data;
using pw::named;

// Set by the constructor; the destructor clears it only while it still points at that screen.
TForm_ReportSelectCustomerRegistrationCountList* Form_ReportSelectCustomerRegistrationCountList =
    nullptr;

namespace {

// Ten captions, one per navigator button in order; indexes 4 and 5 are Add and Delete, matching
// the hints set at those indexes.
const QStringList NavigatorCaptions{QStringLiteral("First"),  QStringLiteral("Prior"),
                                    QStringLiteral("Next"),   QStringLiteral("Last"),
                                    QStringLiteral("&Add"),   QStringLiteral("&Delete"),
                                    QStringLiteral("Edit"),   QStringLiteral("Post"),
                                    QStringLiteral("Cancel"), QStringLiteral("Refresh")};

} // namespace

TForm_ReportSelectCustomerRegistrationCountList::TForm_ReportSelectCustomerRegistrationCountList(
    QWidget* parent)
    : ListReportScreen(QStringLiteral("TForm_ReportSelectCustomerRegistrationCountList"),
                       QStringLiteral("Registration Count List Report"),
                       ScreenCodeReportRegistrationCountList, 5500) {
    setParent(parent, windowFlags());
    // Unlike the other list screens, this one sets its global itself, and does so before
    // FormCreate runs.
    Form_ReportSelectCustomerRegistrationCountList = this;
    Label_ReportTitle =
        named(new QLabel(QStringLiteral("Report Title Prefix"), this), "Label_ReportTitle");
    // Its text goes to the report run as the title prefix.
    LabeledEdit_ReportTitle = named(new QLineEdit(this), "LabeledEdit_ReportTitle");
    Label_ReportTitle->setBuddy(LabeledEdit_ReportTitle);
    ExtraArea()->addWidget(Label_ReportTitle);
    ExtraArea()->addWidget(LabeledEdit_ReportTitle);
    GroupBox_CountSelection = named(new QGroupBox(QStringLiteral("Description Selection"), this),
                                    "GroupBox_CountSelection");
    auto* box = new QVBoxLayout(GroupBox_CountSelection);
    wwDBGrid_CountSelection =
        named(new pw::DBGrid(GroupBox_CountSelection), "wwDBGrid_CountSelection");
    wwDBLookupCombo_Description =
        named(new pw::DBLookupCombo(GroupBox_CountSelection), "wwDBLookupCombo_Description");
    wwDBLookupCombo_Description->setDropDownRows(20);
    wwDBLookupCombo_Description->setDropDownWidth(50);
    // Kept hidden; DataSourceAssignment makes it the editor of the grid's cdsItem column.
    wwDBLookupCombo_Description->hide();
    DBNavigator1 = named(new pw::DBNavigator(GroupBox_CountSelection), "DBNavigator1");
    // The grid takes the box's spare height, the navigator stays at its own size on the left.
    box->addWidget(wwDBGrid_CountSelection, 1);
    box->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    ExtraArea()->addWidget(GroupBox_CountSelection, 1);
    // Runs last because CreateOwnParts and DataSourceAssignment use the navigator, grid and combo
    // built above.
    FormCreate();
}

TForm_ReportSelectCustomerRegistrationCountList::
    ~TForm_ReportSelectCustomerRegistrationCountList() {
    // This class's FormDestroy closes and deletes the count module and resets the screen code.
    FormDestroy();
    if (Form_ReportSelectCustomerRegistrationCountList == this)
        Form_ReportSelectCustomerRegistrationCountList = nullptr;
}

void TForm_ReportSelectCustomerRegistrationCountList::CreateOwnParts() {
    // Navigator is set up before the module exists; it stays disabled until a session is chosen.
    SetupHackedNavigator();
    // Parented to the application rather than the screen, so only the delete in FormDestroy ends
    // it.
    DataModule_ReportRegistrationCount =
        new TDataModule_ReportRegistrationCount(QCoreApplication::instance());
    // The package table is opened so the description lookup has rows; absence of the package
    // module is tolerated here and in every later use.
    if (DataModule_SESSIONPACKAGE)
        DataModule_SESSIONPACKAGE->DataSetOpen();
}

void TForm_ReportSelectCustomerRegistrationCountList::SetupHackedNavigator() {
    DBNavigator1->setCaptions(NavigatorCaptions);
    // Only Insert and Delete are visible, and Delete removes a row without asking.
    DBNavigator1->setVisibleButtons(pw::navigateFlag(pw::NavigateButton::Insert) |
                                    pw::navigateFlag(pw::NavigateButton::Delete));
    DBNavigator1->setConfirmDelete(false);
    // Ten empty hints, one per button; only the Insert and Delete ones get text.
    QStringList hints(10);
    hints[4] = QStringLiteral("Item Insert - press here to add an item");
    hints[5] = QStringLiteral("Item Remove - press here to delete an item");
    DBNavigator1->setHints(hints);
    DBNavigator1->setEnabled(false);
}

void TForm_ReportSelectCustomerRegistrationCountList::DataSourceAssignment() {
    // The base first hooks the session lookup and its close-up, which dispatches to this class's
    // override.
    ListReportScreen::DataSourceAssignment();
    TDataModule_ReportRegistrationCount& module = *DataModule_ReportRegistrationCount;
    wwDBGrid_CountSelection->setDataSource(&module.DataSource_Selection);
    wwDBGrid_CountSelection->setColumnEditor(QStringLiteral("cdsItem"),
                                             wwDBLookupCombo_Description);
    // Any column whose field name contains CDSRESOLVE in any case gets the integer mask;
    // "cdsResolve" becomes "CDSRESOLVE" and matches.
    for (int column = 0; column < wwDBGrid_CountSelection->model()->columnCount(); ++column) {
        const QString field = wwDBGrid_CountSelection->fieldNameOfColumn(column);
        if (field.toUpper().contains(QStringLiteral("CDSRESOLVE")))
            wwDBGrid_CountSelection->setColumnPictureMask(field, MaskInteger9);
    }
    if (DataModule_SESSIONPACKAGE) {
        // Without the package module the combo has no lookup table and offers nothing.
        wwDBLookupCombo_Description->setLookupTable(
            &DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage);
        wwDBLookupCombo_Description->setLookupField(QStringLiteral("ssnp_description"));
    }
    wwDBLookupCombo_Description->OnDropDown = [this](pw::DBLookupCombo&) {
        wwDBLookupCombo_DescriptionDropDown();
    };
    wwDBLookupCombo_Description->OnCloseUp = [this](pw::DBLookupCombo&, bool) {
        wwDBLookupCombo_DescriptionCloseUp();
    };
    // The base hooks only the close-up; the drop-down hook records the session so the close-up can
    // spot a change.
    wwDBLookupCombo_Session->OnDropDown = [this](pw::DBLookupCombo&) {
        wwDBLookupCombo_SessionDropDown();
    };
    DBNavigator1->setDataSource(&module.DataSource_Selection);
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton button) {
        DBNavigator1Click(static_cast<int>(button));
    };
}

void TForm_ReportSelectCustomerRegistrationCountList::FormPositioning() {
    Trace::Scope trace(Label(QStringLiteral("FormPositioning")));
    wwDBGrid_CountSelection->applyColumnWidths();
    AlterGridWidth(wwDBGrid_CountSelection, 0, false, 0, 1);
    const QMargins margins = GroupBox_CountSelection->layout()->contentsMargins();
    const int left = margins.left();
    // The screen is a fixed dialog: a grid wider than its box gives the item column up.
    LimitGridWidth(wwDBGrid_CountSelection, minimumWidth() - 24 - 2 * left - 4,
                   wwDBGrid_CountSelection->columnOfField(QStringLiteral("cdsItem")));
    const int gridWidth = wwDBGrid_CountSelection->width();
    // Fixing the grid's width stops the layout from stretching it again.
    wwDBGrid_CountSelection->setFixedWidth(gridWidth);
    // The box is the grid plus both margins and 4, e.g. 440+18+4 = 462, so the grid fits it
    // exactly.
    GroupBox_CountSelection->setFixedWidth(gridWidth + 2 * left + 4);
    ExtraArea()->setAlignment(GroupBox_CountSelection, Qt::AlignHCenter);
}

void TForm_ReportSelectCustomerRegistrationCountList::showEvent(QShowEvent* event) {
    ListReportScreen::showEvent(event);
    // The Tag property is a first-show flag: unset reads as 0, so the status text is set on the
    // first show only.
    if (property("Tag").toInt() == 0) {
        setProperty("Tag", 1);
        Trace::Scope trace(Label(QStringLiteral("FormActivate")));
        Panel_Status_MainText->setText(windowTitle());
    }
}

void TForm_ReportSelectCustomerRegistrationCountList::wwDBLookupCombo_SessionDropDown() {
    Trace::Scope trace(Label(QStringLiteral("wwDBLookupCombo_SessionDropDown")));
    sessionBefore_ = wwDBLookupCombo_Session->value();
}

void TForm_ReportSelectCustomerRegistrationCountList::wwDBLookupCombo_SessionCloseUp() {
    Trace::Scope trace(Label(QStringLiteral("wwDBLookupCombo_SessionCloseUp")));
    const QString session = wwDBLookupCombo_Session->value();
    // Replaces the base close-up: the navigator follows the session, while Print follows the rows
    // through SelectionChanged.
    DBNavigator1->setEnabled(!session.isEmpty());
    // Choosing the same session again keeps the rows; a different one clears them and recomputes
    // Print.
    if (session != sessionBefore_ && DataModule_ReportRegistrationCount) {
        DataModule_ReportRegistrationCount->ClearOutRecords();
        SelectionChanged();
    }
    sessionBefore_ = session;
}

void TForm_ReportSelectCustomerRegistrationCountList::wwDBLookupCombo_DescriptionDropDown() {
    Trace::Scope trace(Label(QStringLiteral("wwDBLookupCombo_DescriptionDropDown")));
    // A session of spaces counts as none: focus goes to the session combo and the message shows
    // before abortOperation is called.
    if (wwDBLookupCombo_Session->value().trimmed().isEmpty()) {
        wwDBLookupCombo_Session->setFocus(Qt::OtherFocusReason);
        pavilo::dialogs::information(
            QStringLiteral("The Session field must be populated before a description can be "
                           "determined..."));
        pd::abortOperation();
    }
}

void TForm_ReportSelectCustomerRegistrationCountList::wwDBLookupCombo_DescriptionCloseUp() {
    Trace::Scope trace(Label(QStringLiteral("wwDBLookupCombo_DescriptionCloseUp")));
    if (!DataModule_SESSIONPACKAGE || !DataModule_ReportRegistrationCount)
        return;
    pd::DataSet& packages = DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage;
    pd::DataSet& selection = DataModule_ReportRegistrationCount->ClientDataSet_Selection;
    // With no package open or no package rows there is nothing to copy.
    if (!packages.active() || packages.isEmpty())
        return;
    // Only a row being edited or inserted takes the description; a browsing row is left as it is.
    const bool editing = selection.state() == pd::DataSetState::dsEdit ||
                         selection.state() == pd::DataSetState::dsInsert;
    if (!editing)
        return;
    // The chosen description goes into cdsItem, cdsResolve is set to null, and the row is posted
    // at once.
    selection.fieldByName(QStringLiteral("cdsItem"))
        .setValue(packages.fieldByName(QStringLiteral("ssnp_description")).asString());
    selection.fieldByName(QStringLiteral("cdsResolve")).setValue(QVariant());
    selection.post();
}

void TForm_ReportSelectCustomerRegistrationCountList::DBNavigator1Click(int button) {
    Trace::Scope trace(Label(QStringLiteral("DBNavigator1Click")));
    // Only Insert gets extra handling; Delete and every other button return here.
    if (button != static_cast<int>(pw::NavigateButton::Insert) ||
        !DataModule_ReportRegistrationCount)
        return;
    DataModule_ReportRegistrationCount->FieldFocusItem();
    // Alt+Down drops the description list down in the item cell's editor.
    wwDBGrid_CountSelection->edit(wwDBGrid_CountSelection->currentIndex());
    // The Alt+Down key goes to the combo only when the grid's editor has made it visible.
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    if (wwDBLookupCombo_Description->isVisible())
        QApplication::sendEvent(wwDBLookupCombo_Description, &altDown);
}

void TForm_ReportSelectCustomerRegistrationCountList::SelectionChanged() {
    if (!DataModule_ReportRegistrationCount)
        return;
    const pd::DataSet& selection = DataModule_ReportRegistrationCount->ClientDataSet_Selection;
    // Print needs an open selection table with at least one row; setEnabled is skipped when the
    // state already matches.
    const bool rows = selection.active() && selection.recordCount() > 0;
    if (BitBtn_Print->isEnabled() != rows)
        BitBtn_Print->setEnabled(rows);
}

void TForm_ReportSelectCustomerRegistrationCountList::Print() {
    if (!DataModule_ReportRegistrationCount)
        return;
    pd::DataSet& selection = DataModule_ReportRegistrationCount->ClientDataSet_Selection;
    // A factor still being typed counts: it reaches its row, which is posted, first.
    pw::settlePendingInput(this);
    selection.checkBrowseMode();
    // The guard lives until Print returns, so it spans the whole run.
    const ControlsDisabled controls(selection);
    // The prefix is passed as typed, even when empty.
    RunRegistrationCountList(LabeledEdit_ReportTitle->text(), Session());
}

void TForm_ReportSelectCustomerRegistrationCountList::FormClose() {
    Trace::Scope trace(Label(QStringLiteral("FormClose")));
    try {
        // The close-up handlers are dropped before the data sets close, so no close-up reaches the
        // screen while it shuts down.
        wwDBLookupCombo_Session->OnCloseUp = nullptr;
        wwDBLookupCombo_Description->OnCloseUp = nullptr;
        if (DataModule_SESSION)
            DataModule_SESSION->DataSetClose();
        if (DataModule_SESSIONPACKAGE)
            DataModule_SESSIONPACKAGE->DataSetClose();
        // The base writes the placement inside the try, so a failure there also ends in the
        // message.
        ListReportScreen::FormClose();
    } catch (...) {
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

void TForm_ReportSelectCustomerRegistrationCountList::FormDestroy() {
    Trace::Scope trace(Label(QStringLiteral("FormDestroy")));
    if (DataModule_ReportRegistrationCount) {
        // The selection table is closed before its module is deleted.
        DataModule_ReportRegistrationCount->ClientDataSet_Selection.close();
        delete DataModule_ReportRegistrationCount;
        DataModule_ReportRegistrationCount = nullptr;
    }
    // This override does not call the base FormDestroy, so it resets the screen code itself.
    ActiveScreenCode = 0;
}
