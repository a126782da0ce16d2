// Field layout, navigator buttons, status text and state names of TDataModule_Database.
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "trace/TraceCalls.h"

#include <QLabel>
#include <QWidget>

using pavilo::data::DataSet;
using pavilo::data::DataSetState;
using pavilo::data::Field;

namespace {
// Prefix for every trace entry in this file.
const QString ClassLabel = QStringLiteral("TDataModule_Database.");
}

void TDataModule_Database::FieldDisplayDecimalPlaces(DataSet& dataSet, const QString& fieldName,
                                                     int fixedDecimals, int optionalDecimals) {
    Trace::Enter(ClassLabel + QStringLiteral("FieldDisplayDecimalPlaces"));
    // "." stands for the system decimal separator; no "," so no thousands separator.
    QString format = QStringLiteral("0");
    // Builds the display mask: fixed 2 and optional 1 give "0.00#"; both 0 give "0"; a negative
    // count counts as 0, so (-1, 2) gives "0.##".
    if (fixedDecimals > 0 || optionalDecimals > 0)
        format += QLatin1Char('.') + QString(qMax(0, fixedDecimals), QLatin1Char('0')) +
                  QString(qMax(0, optionalDecimals), QLatin1Char('#'));
    dataSet.fieldByName(fieldName).displayFormat = format;
    Trace::Leave();
}

void TDataModule_Database::SetFieldDisplayName(DataSet& dataSet, const QString& fieldName,
                                               const QString& label) {
    Trace::Enter(ClassLabel + QStringLiteral("SetFieldDisplayName"));
    dataSet.fieldByName(fieldName).setDisplayLabel(label);
    Trace::Leave();
}

void TDataModule_Database::SetFieldDisplayWidth(DataSet& dataSet, const QString& fieldName,
                                                int width) {
    Trace::Enter(ClassLabel + QStringLiteral("SetFieldDisplayWidth"));
    dataSet.fieldByName(fieldName).setDisplayWidth(width);
    Trace::Leave();
}

// Sets the same visibility on every field of the dataset; the result is true in every case.
bool TDataModule_Database::SetFieldVisible(DataSet& dataSet, bool visible) {
    Trace::Enter(ClassLabel + QStringLiteral("SetFieldVisible"));
    for (Field* field : dataSet.fields())
        field->visible = visible;
    Trace::Leave();
    return true;
}

void TDataModule_Database::ReleaseFilterBeforeOpen(DataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("ReleaseFilterBeforeOpen"));
    // Each of the two settings is changed only when it is set, so a dataset with no filter is left
    // untouched.
    if (!dataSet.filter().isEmpty())
        dataSet.setFilter(QString());
    if (dataSet.filtered())
        dataSet.setFiltered(false);
    Trace::Leave();
}

void TDataModule_Database::CommonSetfcStatusMessage(TFrame_ApplicationStatusBar* statusBar,
                                                    DataSetState state) {
    Trace::Enter(ClassLabel + QStringLiteral("CommonSetfcStatusMessage"));
    // Does nothing without a status bar or its panel; a state other than edit, insert or browse
    // sets empty text, clearing the last message.
    if (statusBar && statusBar->Panel_Status_SecondaryText) {
        QString text;
        switch (state) {
        case DataSetState::dsEdit:
            text = QStringLiteral("Database EDIT mode");
            break;
        case DataSetState::dsInsert:
            text = QStringLiteral("Database INSERT mode");
            break;
        case DataSetState::dsBrowse:
            text = QStringLiteral("Database BROWSE mode");
            break;
        default:
            break;
        }
        statusBar->Panel_Status_SecondaryText->setText(text);
    }
    Trace::Leave();
}

void TDataModule_Database::CommonSetNavigatorButtons(DataNavigator* navigator, DataSetState state,
                                                     int kind) {
    Trace::Enter(ClassLabel + QStringLiteral("CommonSetNavigatorButtons"));
    if (navigator) {
        QWidget* widget = navigator->navigatorWidget();
        // The widget is shown first; only browse on an empty dataset with kind 1 hides it again.
        if (widget)
            widget->setVisible(true);
        switch (state) {
        case DataSetState::dsBrowse: {
            const DataSet* dataSet = navigator->navigatorDataSet();
            // A navigator with no dataset, or an inactive one, counts as having no rows.
            const bool hasRows = dataSet && dataSet->active() && !dataSet->isEmpty();
            if (hasRows) {
                // Browse with rows: kind 0 shows Insert, Delete and Edit; kind 1 Delete and Edit;
                // any other kind only Edit.
                if (kind == 0)
                    navigator->setVisibleButtons(
                        {TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit});
                else if (kind == 1)
                    navigator->setVisibleButtons({TNavigateBtn::nbDelete, TNavigateBtn::nbEdit});
                else
                    navigator->setVisibleButtons({TNavigateBtn::nbEdit});
            } else if (kind == 1) {
                navigator->setVisibleButtons({});
                if (widget)
                    widget->setVisible(false);
            } else {
                // Browse without rows and kind other than 1 offers only Insert, so a first row can
                // be added.
                navigator->setVisibleButtons({TNavigateBtn::nbInsert});
            }
            break;
        }
        case DataSetState::dsEdit:
        case DataSetState::dsInsert:
            // While editing or inserting only Post and Cancel are shown; other states keep the
            // buttons already set.
            navigator->setVisibleButtons({TNavigateBtn::nbPost, TNavigateBtn::nbCancel});
            break;
        default:
            break;
        }
    }
    Trace::Leave();
}

void TDataModule_Database::DisplayState(DataSetState state) {
    Trace::Enter(ClassLabel + QStringLiteral("DisplayState"));
    // Only the listed states are traced; any other state writes nothing.
    switch (state) {
    case DataSetState::dsEdit:
    case DataSetState::dsInsert:
    case DataSetState::dsBrowse:
    case DataSetState::dsInactive:
    case DataSetState::dsSetKey:
    case DataSetState::dsCalcFields:
    case DataSetState::dsOpening:
    case DataSetState::dsBlockRead:
    case DataSetState::dsInternalCalc:
        Trace::Write(QStringLiteral("       State = ") + pavilo::data::stateName(state));
        break;
    default:
        break;
    }
    Trace::Leave();
}
