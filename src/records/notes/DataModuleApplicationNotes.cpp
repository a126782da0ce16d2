#include "records/notes/DataModuleApplicationNotes.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/FieldType.h"
#include "program/ScreenCodes.h"
#include "trace/TraceCalls.h"

#include <QFileInfo>

namespace pd = pavilo::data;

TDataModule_APPLICATIONNOTES* DataModule_APPLICATIONNOTES = nullptr;
QWidget* Form_ApplicationNotes = nullptr;

namespace {

const QString KeyField = QStringLiteral("note_key");
const QString NoteField = QStringLiteral("note_blob");
const QString KeyLabel = QStringLiteral("Note Identification");
// The identification's size in the stores' definitions.
constexpr int KeySize = 60;

} // namespace

EntityDefinition TDataModule_APPLICATIONNOTES::NotesDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_APPLICATIONNOTES");
    d.tableName = QStringLiteral("APPLICATION_NOTES");
    d.entityName = QStringLiteral("ApplicationNotes");
    d.sets = EntitySet::Screen;
    // The after-delete step is ours: a deleted note reaches the store at once, as every
    // other record's does, instead of waiting for a later post.
    d.handlers = EntityHandler::AfterOpen | EntityHandler::AfterInsert | EntityHandler::AfterEdit |
                 EntityHandler::BeforePost | EntityHandler::AfterPost | EntityHandler::AfterDelete |
                 EntityHandler::OnPostError | EntityHandler::OnReconcileError |
                 EntityHandler::OnStateChange;
    d.screenCode = ScreenCodeNotes;
    d.gridFields = {KeyField};
    d.labels = {{KeyField, KeyLabel}, {NoteField, QStringLiteral("Notes")}};
    d.widths = {{KeyField, 68}};
    d.trimFields = {KeyField};
    d.requiredFields = {{KeyField, KeyLabel}};
    d.duplicateKeyText = QStringLiteral("This %1 already exists").arg(KeyLabel);
    d.screen.grid = QStringLiteral("wwDBGrid_NoteId");
    d.insertFocusField = KeyField;
    d.editFocusField = NoteField;
    d.handlerLabels = {{QStringLiteral("ClientDataSetAfterEdit"),
                        QStringLiteral("TDataModule_BUSINESS.ClientDataSet_BusinessAfterEdit")},
                       {QStringLiteral("ClientDataSetAfterInsert"),
                        QStringLiteral("TDataModule_BUSINESS.ClientDataSet_BusinessAfterInsert")},
                       {QStringLiteral("ClientDataSetAfterOpen"),
                        QStringLiteral("TDataModule_BUSINESS.ClientDataSet_BusinessAfterOpen")}};
    return d;
}

TDataModule_APPLICATIONNOTES::TDataModule_APPLICATIONNOTES(QObject* owner)
    : EntityDataModule(NotesDefinition(), owner), SQLDataSet_ApplicationNotes(SQLDataSet()),
      DataSetProvider_ApplicationNotes(DataSetProvider()),
      ClientDataSet_ApplicationNotes(ClientDataSet()), DataSource_ApplicationNotes(DataSource()) {
    DataModuleCreate();
}

TDataModule_APPLICATIONNOTES::~TDataModule_APPLICATIONNOTES() = default;

QWidget* TDataModule_APPLICATIONNOTES::Screen() const {
    return Form_ApplicationNotes;
}

bool TDataModule_APPLICATIONNOTES::DataSetOpen() {
    Trace::Enter(Label(QStringLiteral("DataSetOpen")));
    ClosingFlag = false;
    TDataModule_Database& database = RequireDataModuleDatabase();
    pd::ClientDataSet& notes = ClientDataSet_ApplicationNotes;
    if (!database.ApplicationConnected()) {
        // The local store: our own file. A missing one is written empty at once (asking
        // the provider would open the shared connection, which is not ours to open), so
        // that the first note is journaled like every later one.
        const QString fileName = database.SetBriefcaseFileName(Definition().tableName);
        notes.setFileName(fileName);
        if (!QFileInfo::exists(fileName)) {
            notes.fieldDefs().clear();
            notes.fieldDefs().add(KeyField, pd::FieldType::String, KeySize, true);
            notes.fieldDefs().add(NoteField, pd::FieldType::Memo);
            notes.createDataSet();
            notes.close(); // writes the missing file
        }
    } else {
        notes.setFileName(QString());
    }
    const bool opened = database.OpenClientDataSet(notes, Definition().tableName);
    Trace::Leave();
    return opened;
}

void TDataModule_APPLICATIONNOTES::SetCommonSettings(pd::DataSet* dataSet) {
    Trace::Enter(Label(QStringLiteral("SetCommonSettings")));
    if (ScreenOpen() && DataModule_Database) {
        const pd::DataSetState state = dataSet ? dataSet->state() : pd::DataSetState::dsInactive;
        DataModule_Database->CommonSetNavigatorButtons(ScreenNavigator(), state, 0);
        DataModule_Database->CommonSetfcStatusMessage(ScreenStatusBar(), state);
    }
    Trace::Leave();
}

void TDataModule_APPLICATIONNOTES::CheckRequiredFields(pd::DataSet& dataSet) {
    EntityDataModule::CheckRequiredFields(dataSet);
    // Refused here on every store: a server would refuse it only at the apply, after the
    // row had left the screen's editing, and a local file not at all.
    if (IdentificationTaken(dataSet, dataSet.fieldByName(KeyField).asString())) {
        FocusFieldControl(KeyField);
        throw pavilo::Exception(Definition().duplicateKeyText);
    }
}

bool TDataModule_APPLICATIONNOTES::IdentificationTaken(pd::DataSet& dataSet,
                                                       const QString& identification) {
    const pd::Field& key = dataSet.fieldByName(KeyField);
    const pd::Bookmark current = dataSet.bookmark();
    const bool editing = dataSet.state() == pd::DataSetState::dsEdit;
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        if (editing && dataSet.bookmarkAt(row).rowId == current.rowId)
            continue;
        if (dataSet.valueAt(row, key).toString().trimmed() == identification)
            return true;
    }
    return false;
}
