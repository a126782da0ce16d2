/*
 * Defines the session entity module: its definition with a descending start-date index, the field
 * layout of the preferences pages, and the checks that guard inserts, renames and deletes. Names
 * are matched without regard to case against the rows in memory and, while connected, against the
 * stored table. The delete handler refuses when packages or other records depend on the session,
 * asks for confirmation, and then wraps the package cascade in a held write that repeats the
 * checks on stored rows. Duplicate names surface as KeyViolation, both from the required-field
 * check and from the post-error handler.
 */
#include "records/session/DataModuleSession.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/StoreReferences.h"
#include "records/TableDependants.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/applicationfields/PreferencesScreenState.h"
#include "records/session/DataModuleSessionPackage.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

TDataModule_SESSION* DataModule_SESSION = nullptr;

namespace {

const QString KeyField = QStringLiteral("ssn_key");
const QString NameField = QStringLiteral("ssn_session");
const QString StartField = QStringLiteral("ssn_date_start");
const QString FinishField = QStringLiteral("ssn_date_finish");
const QString SessionPage = QStringLiteral("Frame_ControlSession");
const QString PackagePage = QStringLiteral("Frame_ControlSessionPackage");

// "A", "A" and "B", "A", "B" and "C": each quoted.
QString quotedList(const QStringList& words) {
    QStringList quoted;
    for (const QString& word : words)
        quoted << QLatin1Char('"') + word + QLatin1Char('"');
    const QString last = quoted.takeLast();
    if (quoted.isEmpty())
        return last;
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

EntityDefinition TDataModule_SESSION::SessionDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_SESSION");
    d.tableName = QStringLiteral("SESSION");
    d.entityName = QStringLiteral("Session");
    d.handlers = EntityHandler::AfterOpen | EntityHandler::BeforePost | EntityHandler::AfterPost |
                 EntityHandler::AfterDelete | EntityHandler::OnReconcileError |
                 EntityHandler::OnStateChange;
    // After a delete: the navigator and status text again (the screen set's after-delete).
    d.sets = EntitySet::Screen;
    d.screenCode = ScreenCodePreferences;
    d.labels = {{NameField, QStringLiteral("Session")},
                {StartField, QStringLiteral("Start")},
                {FinishField, QStringLiteral("Finish")}};
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndx");
    primary.fields = KeyField;
    primary.options = pd::IndexOption::Primary;
    pd::IndexDef sorted;
    sorted.name = QStringLiteral("CDSPrimarySortedIndx");
    // Start date, then key, with the Descending option, giving newest start first and higher key
    // first among equal dates; this index is made the active one.
    sorted.fields = StartField + QLatin1Char(';') + KeyField;
    sorted.options = pd::IndexOption::Primary | pd::IndexOption::Descending;
    d.indexes = {primary, sorted};
    d.activeIndex = sorted.name;
    d.trimFields = {NameField};
    d.requiredFields = {{NameField, QStringLiteral("Session")}};
    d.newKeyField = KeyField;
    d.keyCounterName = QStringLiteral("SESSION");
    return d;
}

TDataModule_SESSION::TDataModule_SESSION(QObject* owner)
    : EntityDataModule(SessionDefinition(), owner), SQLDataSet_Session(SQLDataSet()),
      DataSetProvider_Session(DataSetProvider()), ClientDataSet_Session(ClientDataSet()),
      DataSource_Session(DataSource()) {
    pd::ClientDataSet& cds = ClientDataSet();
    // These two handlers are assigned directly on the client data set, in addition to those the
    // definition's flags select.
    cds.BeforeDelete = [this](pd::DataSet& ds) { BeforeDeleteHandler(ds); };
    cds.OnPostError = [this](pd::DataSet& ds, const pavilo::Exception& error, pd::DataAction&) {
        PostErrorHandler(ds, error);
    };
    DataModuleCreate();
}

TDataModule_SESSION::~TDataModule_SESSION() {
    if (DataModule_SESSION == this)
        DataModule_SESSION = nullptr;
}

QWidget* TDataModule_SESSION::Screen() const {
    return Form_Preferences;
}

bool TDataModule_SESSION::LayoutApplies() const {
    return ActiveScreenCode == ScreenCodePreferences && Form_Preferences;
}

// Hides every field, then shows the three on the session page or only the name on the package
// page; any other page leaves all of them hidden. The labels are applied whatever the page.
void TDataModule_SESSION::LayoutFields(pd::DataSet& dataSet) {
    TDataModule_Database& db = RequireDataModuleDatabase();
    db.SetFieldVisible(dataSet, false);
    const QString page = PreferencesCurrentPageName();
    if (page == SessionPage) {
        for (const QString& field : {NameField, StartField, FinishField})
            dataSet.fieldByName(field).visible = true;
    } else if (page == PackagePage) {
        dataSet.fieldByName(NameField).visible = true;
    }
    for (const FieldLabel& label : Definition().labels)
        db.SetFieldDisplayName(dataSet, label.field, label.label);
}

void TDataModule_SESSION::SetCommonSettings(pd::DataSet* dataSet) {
    Trace::Enter(Label(QStringLiteral("SetCommonSettings")));
    // Does nothing unless a data set, the database module and the preferences screen exist and the
    // session page is current.
    if (dataSet && DataModule_Database && Form_Preferences &&
        PreferencesCurrentPageName() == SessionPage) {
        DataModule_Database->CommonSetNavigatorButtons(ScreenNavigator(), dataSet->state(), 0);
        DataModule_Database->CommonSetfcStatusMessage(ScreenStatusBar(), dataSet->state());
    }
    Trace::Leave();
}

void TDataModule_SESSION::BeforeDeleteHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeDelete")));
    const int key = dataSet.fieldByName(KeyField).asInteger();
    const QString packagesBased =
        QStringLiteral("Session cannot be deleted because there is a Session Package record "
                       "based on it.");
    TDataModule_SESSIONPACKAGE* packages = DataModule_SESSIONPACKAGE;
    // Without the package module there is neither a package check here nor a cascade further down.
    if (packages && packages->CheckForDependants(key)) {
        pavilo::dialogs::information(packagesBased);
        FocusFieldControl(NameField);
        pd::abortOperation();
    }
    const QString name = dataSet.fieldByName(NameField).asString();
    const auto recordsBased = [&name](const QStringList& uses) {
        return QStringLiteral("%1 %2 cannot be deleted because %3 records are based on it.")
            .arg(QStringLiteral("Session"), name, quotedList(uses));
    };
    // SessionUses returns nothing while another session shares the name, so in that case this
    // check lets the delete through.
    if (const QStringList uses = SessionUses(name, key); !uses.isEmpty()) {
        pavilo::dialogs::information(recordsBased(uses));
        FocusFieldControl(NameField);
        pd::abortOperation();
    }
    if (!pavilo::dialogs::askOkCancel(QStringLiteral("Delete Session %1?").arg(name)))
        pd::abortOperation();
    // The packages' deletes and the session's own are one write on a server. Posts naming the
    // session are waited for first; what they stored meanwhile refuses the delete.
    const bool fresh = !StoreTransactionOpen() &&
                       !RequireDataModuleDatabase().SQLConnection_Application.inTransaction();
    if (packages)
        BeginDeleteWithCascade({packages}, [&] {
            // Inside the held write the two checks are repeated on stored rows, throwing
            // StoreTransactionFailed with the same texts the dialogs above show.
            HoldParentForChange(
                QStringLiteral("SESSION"), {KeyField}, {key},
                [&] {
                    if (StoreHoldsRow(QStringLiteral("SESSION_PACKAGE"), {KeyField}, {key}))
                        throw StoreTransactionFailed(packagesBased);
                    if (const QStringList uses = StoredSessionUses(key, name); !uses.isEmpty())
                        throw StoreTransactionFailed(recordsBased(uses));
                },
                fresh);
            // Deletes the packages of this key, after HoldParentForChange has returned.
            packages->CascadeDelete(key);
        });
    Trace::Leave();
}

QStringList TDataModule_SESSION::SessionUses(const QString& sessionName, int sessionKey) {
    Trace::Enter(Label(QStringLiteral("SessionUses")));
    QStringList uses;
    // A name that two sessions share cannot tell which one a record means, so the list stays
    // empty.
    if (!NameOfAnotherSession(sessionKey, sessionName)) {
        for (const SessionNamingTable& naming : SessionNamingTables()) {
            // Each naming table is searched for the name in any case; the kinds are added in the
            // order SessionNamingTables gives.
            if (TableHoldsRow(QLatin1String(naming.table), QLatin1String(naming.field), sessionName,
                              pd::LocateOption::CaseInsensitive))
                uses << QLatin1String(naming.kind);
        }
    }
    Trace::Leave();
    return uses;
}

bool TDataModule_SESSION::NameOfAnotherSession(int sessionKey, const QString& name) {
    const auto another = [&](pd::DataSet& sessions) {
        const pd::Field& key = sessions.fieldByName(KeyField);
        const pd::Field& sessionName = sessions.fieldByName(NameField);
        for (int row = 0; row < sessions.recordCount(); ++row) {
            // A row with a null key never counts as the session in edit, so it is compared by
            // name. Example: editing key 5 named "Spring", a row with key 7 named "spring" makes
            // the result true.
            const QVariant rowKey = sessions.valueAt(row, key);
            if ((rowKey.isNull() || rowKey.toInt() != sessionKey) &&
                SameName(sessions.valueAt(row, sessionName).toString(), name))
                return true;
        }
        return false;
    };
    // The rows in memory may not have reached the briefcase file yet; a server's may have
    // been added by another desktop since they were read.
    pd::ClientDataSet& sessions = ClientDataSet();
    // A match in memory returns at once without reading the store.
    if (sessions.active() && another(sessions))
        return true;
    bool stored = false;
    // Stored rows are read only while the application is connected; otherwise the result rests on
    // the memory rows alone.
    if (RequireDataModuleDatabase().ApplicationConnected())
        WithStoredTable(QStringLiteral("SESSION"),
                        [&](pd::DataSet& rows) { stored = another(rows); });
    return stored;
}

void TDataModule_SESSION::CheckRequiredFields(pd::DataSet& dataSet) {
    EntityDataModule::CheckRequiredFields(dataSet);
    const pd::Field& name = dataSet.fieldByName(NameField);
    const bool editing = dataSet.state() == pd::DataSetState::dsEdit;
    // An insert passes -1 so that no key is excluded; an edit excludes the row's stored key, not
    // the one being typed.
    const int key = editing ? dataSet.fieldByName(KeyField).oldValue().toInt() : -1;
    if (NameOfAnotherSession(key, name.asString())) {
        FocusFieldControl(NameField);
        throw pd::KeyViolation(QStringLiteral("A %1 of %2 already exists")
                                   .arg(QStringLiteral("Session"), name.asString()));
    }
    // Inserts stop here, as no record can name a session that is not stored yet.
    if (!editing)
        return;
    const QString stored = name.oldValue().toString();
    // The unchanged test is exact, so even a change of case needs the old name to be unused.
    // Example: renaming "Fall" to "Autumn" is refused once a registration names "Fall".
    if (name.asString() == stored || SessionUses(stored, key).isEmpty())
        return;
    FocusFieldControl(NameField);
    pavilo::dialogs::warning(WrittenKeyChangeText(QStringLiteral("Session")));
    pd::abortOperation();
}

void TDataModule_SESSION::PostErrorHandler(pd::DataSet& dataSet, const pavilo::Exception& error) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("PostError")));
    Trace::Write(QStringLiteral("e.message ******************") + error.message());
    // A post error whose message contains "key violation" in any case is replaced by a
    // KeyViolation naming the session; any other error leaves this handler without effect.
    if (error.message().toUpper().contains(QStringLiteral("KEY VIOLATION")))
        throw pd::KeyViolation(
            QStringLiteral("A %1 of %2 already exists")
                .arg(QStringLiteral("Session"), dataSet.fieldByName(NameField).asString()));
    Trace::Leave();
}

void TDataModule_SESSION::SessionRegisterFilter(const QString& sessionName) {
    Trace::Enter(QStringLiteral("BLUE") + Label(QStringLiteral("SessionRegisterFilter")));
    Trace::Write(QStringLiteral("       SessionStr=>") + sessionName + QStringLiteral("<"));
    pd::ClientDataSet& cds = ClientDataSet();
    // The trace window may have let pending messages run, and one of them may have closed
    // the table (a screen closed while it opens): there is nothing left to choose from.
    if (!cds.active()) {
        Trace::Leave();
        return;
    }
    // Walks the rows in the active index order, newest start first; the comparison is exact and
    // case-sensitive, and it stops at the first match.
    cds.first();
    while (!cds.eof()) {
        if (cds.fieldByName(NameField).asString() == sessionName)
            break;
        cds.next();
    }
    Trace::Leave();
}
