// The screen set of the family: navigator, status text, searches, grid focus and detail
// buttons of the module's screen, which all do nothing while the screen is not open.
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/EntityDataModule.h"
#include "trace/TraceCalls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace pd = pavilo::data;

// Every lookup goes through here and yields null when no screen is open, the name is empty, or
// nothing of that object name is found below the screen, so callers do nothing in those cases.
QWidget* EntityDataModule::ScreenControl(const QString& name) const {
    QWidget* screen = Screen();
    if (!screen || name.isEmpty())
        return nullptr;
    return screen->findChild<QWidget*>(name);
}

// Null when the named control is missing or is not a navigator.
DataNavigator* EntityDataModule::ScreenNavigator() const {
    return dynamic_cast<DataNavigator*>(ScreenControl(definition_.screen.navigator));
}

TFrame_ApplicationStatusBar* EntityDataModule::ScreenStatusBar() const {
    return qobject_cast<TFrame_ApplicationStatusBar*>(ScreenControl(definition_.screen.statusBar));
}

void EntityDataModule::FocusFieldControl(const QString& fieldName) const {
    if (QWidget* control = FindFieldControl(Screen(), fieldName))
        control->setFocus(Qt::OtherFocusReason);
}

// A null dataset is treated as inactive, so the navigator buttons, status text and searches all
// take the inactive state.
void EntityDataModule::SetCommonSettings(pd::DataSet* dataSet) {
    Trace::Enter(Label(QStringLiteral("SetCommonSettings")));
    if (ScreenOpen() && DataModule_Database) {
        const pd::DataSetState state = dataSet ? dataSet->state() : pd::DataSetState::dsInactive;
        DataModule_Database->CommonSetNavigatorButtons(ScreenNavigator(), state, 0);
        DataModule_Database->CommonSetfcStatusMessage(ScreenStatusBar(), state);
        SearchActivate(state);
    }
    Trace::Leave();
}

// Only editing, inserting, or browsing an empty table count as not ready: a browsed table with
// rows is ready, and so is an inactive one.
bool EntityDataModule::DataSetEvaluate() {
    Trace::Enter(Label(QStringLiteral("DataSetEvaluate")));
    const pd::ClientDataSet& cds = clientDataSet_;
    const pd::DataSetState state = cds.state();
    const bool ready = !(state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert ||
                         (state == pd::DataSetState::dsBrowse && cds.isEmpty()));
    Trace::Leave();
    return ready;
}

void EntityDataModule::FormButtonEvaluation() {
    Trace::Enter(Label(QStringLiteral("FormButtonEvaluation")));
    if (ScreenOpen()) {
        for (const QString& name : definition_.screen.detailButtons) {
            QWidget* button = ScreenControl(name);
            // A button hidden relative to its parent keeps whatever enabled state it had; only
            // buttons that would show are set.
            if (button &&
                button->isVisibleTo(button->parentWidget() ? button->parentWidget() : button))
                button->setEnabled(DataSetEvaluate());
        }
    }
    Trace::Leave();
}

void EntityDataModule::GridSetFocus() {
    Trace::Enter(Label(definition_.routines.gridSetFocus));
    if (QWidget* grid = ScreenControl(definition_.screen.grid)) {
        // Focus is set only when the grid lacks it, so no focus change happens for a grid that
        // already has it.
        if (!grid->hasFocus())
            grid->setFocus(Qt::OtherFocusReason);
    }
    Trace::Leave();
}

// Enabled searches take the palette's Base colour; disabled ones take the Button colour, so they
// look like a button face.
QColor EntityDataModule::SetSearchColor(bool enabled) {
    const QPalette palette = QApplication::palette();
    return enabled ? palette.color(QPalette::Base) : palette.color(QPalette::Button);
}

void EntityDataModule::SearchActivate(pd::DataSetState state) {
    Trace::Enter(Label(definition_.routines.searchActivate));
    // Searches are usable only while browsing; in edit, insert or inactive states they are
    // disabled and recoloured.
    const bool browsing = state == pd::DataSetState::dsBrowse;
    for (const QString& name : definition_.screen.searches) {
        if (QWidget* search = ScreenControl(name)) {
            search->setEnabled(browsing);
            QPalette palette = search->palette();
            palette.setColor(QPalette::Base, SetSearchColor(browsing));
            search->setPalette(palette);
        }
    }
    Trace::Leave();
}

void EntityDataModule::SearchClearoutEvaluation() {
    Trace::Enter(Label(definition_.routines.searchClearoutEvaluation));
    QList<QLineEdit*> searches;
    bool typing = false;
    for (const QString& name : definition_.screen.searches) {
        if (auto* search = qobject_cast<QLineEdit*>(ScreenControl(name))) {
            searches << search;
            // Only line edits count as searches here; focus in any one of them marks the change as
            // typing.
            typing = typing || search->hasFocus();
        }
    }
    // A row change caused by typing in a search keeps that search's text.
    if (!typing) {
        // When any search has focus none is cleared, not only the focused one; otherwise every
        // search is cleared.
        for (QLineEdit* search : searches)
            search->clear();
    }
    Trace::Leave();
}

void EntityDataModule::ResetAddressTab() {
    QWidget* tabs = ScreenControl(definition_.screen.addressTabs);
    // A bare tab bar and a tab widget both go back to their first tab; anything else, or no
    // control, is left alone.
    if (auto* bar = qobject_cast<QTabBar*>(tabs))
        bar->setCurrentIndex(0);
    else if (auto* widget = qobject_cast<QTabWidget*>(tabs))
        widget->setCurrentIndex(0);
}

bool EntityDataModule::EvaluateFormClose() {
    Trace::Enter(Label(QStringLiteral("EvaluateFormClose")));
    bool mayClose = true;
    const pd::DataSetState state = clientDataSet_.state();
    // On OK the edit is cancelled before true is returned; on Cancel the edit stays and false is
    // returned.
    if (state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert) {
        mayClose = pavilo::dialogs::askOkCancel(
            QStringLiteral("Are you sure you want to close without posting data entry?"));
        if (mayClose)
            cancelWithFlag();
    }
    Trace::Leave();
    return mayClose;
}

// The flag is true only while the cancel runs, and is cleared before a failure is rethrown.
void EntityDataModule::cancelWithFlag() {
    CancelInProgressFlag = true;
    try {
        clientDataSet_.cancel();
    } catch (...) {
        CancelInProgressFlag = false;
        throw;
    }
    CancelInProgressFlag = false;
}

void EntityDataModule::CancelUnpostedEdit() {
    // The editing copy is cancelled first; the table itself is cancelled only while it is editing
    // or inserting.
    CancelEditingCopyEdit();
    const pd::DataSetState state = clientDataSet_.state();
    if (state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert)
        cancelWithFlag();
}

// Asks the same question as EvaluateFormClose but cancels nothing, so on OK the edit is still open
// for the caller.
bool EntityDataModule::QueryForActiveRecord() {
    Trace::Enter(Label(QStringLiteral("QueryForActiveRecord")));
    bool mayClose = true;
    const pd::DataSetState state = clientDataSet_.state();
    if (state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert)
        mayClose =
            pavilo::dialogs::askOkCancel(QStringLiteral("Close without posting modified data?"));
    Trace::Leave();
    return mayClose;
}
