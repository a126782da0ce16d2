/*
 * Keeps the user-field definitions of one section at a time (name, sequence, required flag, data
 * type) and moves the values owners hold under a field along with it. DataSetOpen selects the
 * section, through the section provider on a server or the InSection filter on a briefcase file.
 * CheckRequiredFields completes and checks a definition before post; an edited name or sequence
 * prepares a rename that WriteWithPost writes with the post. A delete asks about the field's
 * values and deletes them in the same store transaction. followingValues_ and pendingRename_ carry
 * that work between steps and are released after each post or delete, or on failure.
 */
#include "records/applicationfields/DataModuleApplicationFields.h"

#include "datastore/BriefcaseTableFields.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/StoreReferences.h"
#include "records/TableDependants.h"
#include "records/applicationfields/UserFieldValues.h"
#include "trace/TraceCalls.h"

#include <memory>

namespace pd = pavilo::data;

// Screen() returns this widget; while it is null AfterOpenHandler lays out no fields.
QWidget* Form_Preferences = nullptr;
// The destructor clears this only when it still points to the module being destroyed.
TDataModule_APPLICATIONFIELDS* DataModule_APPLICATIONFIELDS = nullptr;

namespace {

const QString TableName = QStringLiteral("APPLICATION_FIELDS");
const QString SectionField = QStringLiteral("application_section_key");
const QString SequenceField = QStringLiteral("application_field_sequence_key");
const QString KeyField = QStringLiteral("application_field_key");
const QString RequiredField = QStringLiteral("application_field_required");
const QString DataTypeField = QStringLiteral("application_field_data_type");
// Section, then sequence, then field name: the order rows are read in on both stores.
const QString Ordering =
    SectionField + QLatin1Char(';') + SequenceField + QLatin1Char(';') + KeyField;
// The section whose definitions also show and keep a sequence; section keys are compared with it
// exactly, case included.
const QString NameSection = QStringLiteral("UserCustomerName");

// The table is read whole and the section's rows are kept by comparing each row's section
// with the key as a value (TSectionKeyProvider); the key never becomes part of a statement.
const QString AllRowsCommand = QStringLiteral("select * from application_fields");

// A case-blind substring test on the section key: a key such as "UserPricing" contains "PRICING".
bool contains(const QString& section, const char* word) {
    return section.toUpper().contains(QLatin1String(word));
}

} // namespace

EntityDefinition TDataModule_APPLICATIONFIELDS::Definition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_APPLICATIONFIELDS");
    d.tableName = TableName;
    d.entityName = QStringLiteral("ApplicationFields");
    // The screen set's after-post and after-delete steps (navigator and status text of the
    // preferences screen); the module has no grid, searches or detail buttons of its own.
    d.sets = EntitySet::Screen;
    d.handlers = EntityHandler::AfterOpen | EntityHandler::AfterInsert | EntityHandler::AfterEdit |
                 EntityHandler::BeforePost | EntityHandler::AfterPost |
                 EntityHandler::BeforeCancel | EntityHandler::AfterDelete |
                 EntityHandler::OnPostError | EntityHandler::OnReconcileError |
                 EntityHandler::OnStateChange;
    // A field name is defined once per section: refused at post on every store, also on
    // briefcase files, where no store key would catch it.
    pd::IndexDef unique;
    unique.name = QStringLiteral("CDSUniqueIndx");
    unique.fields = SectionField + QLatin1Char(';') + KeyField;
    unique.options = pd::IndexOption::Unique;
    d.indexes = {unique};
    d.indexFieldNames = Ordering;
    d.trimFields = {KeyField};
    return d;
}

// sectionProvider_ is built on the base provider and set as the client dataset's provider, so the
// section it is bound to decides which rows reach the module on a server.
TDataModule_APPLICATIONFIELDS::TDataModule_APPLICATIONFIELDS(QObject* owner)
    : EntityDataModule(Definition(), owner), SQLDataSet_ApplicationFields(SQLDataSet()),
      DataSetProvider_ApplicationFields(DataSetProvider()),
      ClientDataSet_ApplicationFields(ClientDataSet()), DataSource_ApplicationFields(DataSource()),
      sectionProvider_(DataSetProvider()) {
    ClientDataSet().setProvider(&sectionProvider_);
    BindOwnHandlers();
    DataModuleCreate();
    currentSection_.clear();
}

TDataModule_APPLICATIONFIELDS::~TDataModule_APPLICATIONFIELDS() {
    // The filter calls back into this module, so it is removed before the module's members go.
    ClientDataSet().OnFilterRecord = nullptr;
    ReleaseValues();
    if (DataModule_APPLICATIONFIELDS == this)
        DataModule_APPLICATIONFIELDS = nullptr;
}

void TDataModule_APPLICATIONFIELDS::BindOwnHandlers() {
    pd::ClientDataSet& cds = ClientDataSet();
    cds.AfterOpen = [this](pd::DataSet& ds) { AfterOpenHandler(ds); };
    cds.AfterInsert = [this](pd::DataSet&) { AfterInsertOrEdit(QStringLiteral("AfterInsert")); };
    cds.AfterEdit = [this](pd::DataSet&) { AfterInsertOrEdit(QStringLiteral("AfterEdit")); };
    // A duplicate field name gets this module's own message.
    cds.OnPostError = [this](pd::DataSet&, const pavilo::Exception& error, pd::DataAction&) {
        PostErrorHandler(error);
    };
    // Only takes effect while the dataset is filtered, which DataSetOpen turns on only for a
    // briefcase file.
    cds.OnFilterRecord = [this](pd::DataSet& ds, bool& accept) { accept = InSection(ds); };
    cds.BeforeDelete = [this](pd::DataSet& ds) { BeforeDeleteHandler(ds); };
    // The values that followed the row are let go once its write is done, or failed.
    for (pd::DataSet::Event* event : {&cds.AfterPost, &cds.AfterDelete}) {
        *event = [this, family = *event](pd::DataSet& ds) {
            try {
                family(ds);
            } catch (...) {
                ReleaseValues();
                throw;
            }
            ReleaseValues();
        };
    }
}

// A null section never matches, even when the current section is empty; the comparison is exact,
// case included.
bool TDataModule_APPLICATIONFIELDS::InSection(const pd::DataSet& dataSet) const {
    const pd::Field& section = dataSet.fieldByName(SectionField);
    return !section.isNull() && section.asString() == currentSection_;
}

QWidget* TDataModule_APPLICATIONFIELDS::Screen() const {
    return Form_Preferences;
}

// Sections whose key contains CONTROL or PRICING, in any case, call the name a Value; all others a
// Field.
QString TDataModule_APPLICATIONFIELDS::FieldLabel() const {
    return contains(currentSection_, "CONTROL") || contains(currentSection_, "PRICING")
               ? QStringLiteral("Value")
               : QStringLiteral("Field");
}

// ---- base set -----------------------------------------------------------------------------

bool TDataModule_APPLICATIONFIELDS::DataSetOpen(const QString& sectionKey) {
    Trace::Enter(Label(QStringLiteral("DataSetOpen")));
    ClosingFlag = false;
    // The section is set before opening so the filter and the after-open layout already see it.
    currentSection_ = sectionKey;
    bool opened = true;
    try {
        pd::ClientDataSet& cds = ClientDataSet();
        if (RequireDataModuleDatabase().ApplicationConnected()) {
            // The whole table is selected on a server; an empty section key binds none
            // (std::nullopt), which is how DataSetSaveServer opens the module.
            SQLDataSet().CommandText = AllRowsCommand;
            sectionProvider_.BindSection(sectionKey.isEmpty() ? std::nullopt
                                                              : std::optional(sectionKey));
            // The trace tells what runs: the whole table, then the rows of the section.
            Trace::Write(QStringLiteral("SQLDataSet_ApplicationFields.CommandText = ") +
                         SQLDataSet().CommandText);
            if (!sectionKey.isEmpty())
                Trace::Write(QStringLiteral("SQLDataSet_ApplicationFields rows kept: "
                                            "application_section_key equal to the section key, "
                                            "ordered by ") +
                             Ordering);
            // On a server the provider already keeps the section's rows, so the client filter
            // stays off.
            cds.setFiltered(false);
            cds.setIndexFieldNames(Ordering);
        } else {
            // The filter compares each row's section with the current one (InSection).
            cds.setFiltered(false);
            cds.setIndexFieldNames(Ordering);
            cds.setFiltered(true);
            cds.setFileName(RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
            cds.fileKeys = BriefcaseTableFields::KeyColumns(TableName);
        }
        cds.open();
    } catch (const std::exception& error) {
        // The caller learns it from the result; the trace keeps the reason.
        Trace::Write(QStringLiteral("DataSetOpen failed: ") + QString::fromLocal8Bit(error.what()));
        opened = false;
    }
    Trace::Leave();
    return opened;
}

void TDataModule_APPLICATIONFIELDS::DataSetSaveLocal() {
    Trace::Enter(Label(QStringLiteral("DataSetSaveLocal")));
    ClosingFlag = false;
    // Saves every section: the provider binds none and the filter is off, so the whole table goes
    // into the briefcase file, and the module is closed after.
    SQLDataSet().CommandText = AllRowsCommand;
    sectionProvider_.BindSection(std::nullopt);
    pd::ClientDataSet& cds = ClientDataSet();
    cds.setFiltered(false);
    cds.open();
    cds.saveToFile(RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
    DataSetClose();
    Trace::Leave();
}

void TDataModule_APPLICATIONFIELDS::DataSetSaveServer() {
    Trace::Enter(Label(QStringLiteral("DataSetSaveServer")));
    // Copies each row of the briefcase file to the server: the file is read through a separate
    // read-only dataset, the module is opened with no section, and each file row is inserted and
    // posted in turn.
    auto fileData = std::make_unique<pd::ClientDataSet>(QStringLiteral("ClientDataSet_Temporary"));
    fileData->readOnly = true;
    fileData->setFileName(RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
    fileData->fileKeys = BriefcaseTableFields::KeyColumns(TableName);
    fileData->open();
    // DataSetOpen only traces its failure, so it is raised as an error here before any row is
    // copied.
    if (!DataSetOpen(QString()))
        throw pd::DataSetError(QStringLiteral("The field definitions could not be opened"));
    pd::ClientDataSet& cds = ClientDataSet();
    try {
        if (!cds.isEmpty()) {
            // Only the rows in memory go; the server keeps its rows.
            const bool logged = cds.logChanges;
            cds.logChanges = false;
            cds.emptyDataSet();
            // Logging is restored so the inserts below are logged as changes to apply.
            cds.logChanges = logged;
        }
        for (fileData->first(); !fileData->eof(); fileData->next()) {
            cds.insert();
            // Fields are matched by name; a field the file lacks is left as the insert set it.
            for (pd::Field* field : cds.fields()) {
                const pd::Field* fileField = fileData->findField(field->fieldName());
                if (!fileField)
                    continue;
                // The before-post step files the row under the current section.
                if (field->fieldName().compare(SectionField, Qt::CaseInsensitive) == 0)
                    currentSection_ = fileField->asString();
                field->setValue(fileField->value());
            }
            // Each post runs the module's before-post step; a row it or the unique index refuses
            // stops the copy, and the module is closed before the error goes on.
            cds.post();
        }
    } catch (...) {
        DataSetClose();
        throw;
    }
    DataSetClose();
    fileData->close();
    Trace::Leave();
}

// ---- handlers ------------------------------------------------------------------------------

void TDataModule_APPLICATIONFIELDS::AfterOpenHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterOpen")));
    // Fields are laid out only while the preferences screen exists.
    if (Form_Preferences)
        LayoutFields(dataSet);
    Trace::Leave();
}

void TDataModule_APPLICATIONFIELDS::LayoutFields(pd::DataSet& dataSet) {
    TDataModule_Database& db = RequireDataModuleDatabase();
    // All fields are hidden first, then only the name, and in the name section the sequence, are
    // shown.
    db.SetFieldVisible(dataSet, false);
    pd::Field& key = dataSet.fieldByName(KeyField);
    key.visible = true;
    if (currentSection_ == NameSection) {
        // The sequence is the second column, after the field name.
        pd::Field& sequence = dataSet.fieldByName(SequenceField);
        dataSet.moveField(sequence, key.index());
        sequence.visible = true;
        db.SetFieldDisplayWidth(dataSet, SequenceField, 8);
    }
    db.SetFieldDisplayName(dataSet, SequenceField, QStringLiteral("Sequence"));
    db.SetFieldDisplayName(dataSet, KeyField, FieldLabel());
}

void TDataModule_APPLICATIONFIELDS::AfterInsertOrEdit(const QString& event) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), event));
    // In the name section the preferences screen's navigator places the focus itself.
    if (currentSection_ != NameSection)
        FocusFieldControl(KeyField);
    Trace::Leave();
}

bool TDataModule_APPLICATIONFIELDS::BeforePostRuns() const {
    // A new definition is completed and checked; an edited one is trimmed and checked too,
    // since a blank name would be refused by every owner's copy later.
    const pd::DataSetState state =
        const_cast<TDataModule_APPLICATIONFIELDS*>(this)->ClientDataSet().state();
    // Only an insert or an edit runs the before-post step; any other state skips it.
    return state == pd::DataSetState::dsInsert || state == pd::DataSetState::dsEdit;
}

void TDataModule_APPLICATIONFIELDS::CheckRequiredFields(pd::DataSet& dataSet) {
    // What an earlier post that did not reach its write prepared goes.
    ReleaseValues();
    // Only a new row gets its section, required flag 0, data type STRING, and a sequence of 0 when
    // that is blank; an edit keeps what it has.
    if (dataSet.state() == pd::DataSetState::dsInsert) {
        dataSet.fieldByName(SectionField).setAsString(currentSection_);
        dataSet.fieldByName(RequiredField).setAsInteger(0);
        dataSet.fieldByName(DataTypeField).setAsString(QStringLiteral("STRING"));
        pd::Field& sequence = dataSet.fieldByName(SequenceField);
        if (sequence.asString().trimmed().isEmpty())
            sequence.setAsInteger(0);
    }
    // An empty name is reported through BeforePostBlankError, labelled Value in CONTROL sections
    // and Field otherwise; unlike FieldLabel, a PRICING section gets Field here.
    if (dataSet.fieldByName(KeyField).asString().isEmpty()) {
        const QString label = contains(currentSection_, "CONTROL") ? QStringLiteral("Value")
                                                                   : QStringLiteral("Field");
        RequireDataModuleDatabase().BeforePostBlankError(Screen(), KeyField, dataSet, label);
    }
    // The duplicate check runs only while the screen is open; the unique index of Definition still
    // refuses a repeated name at post.
    if (ScreenOpen() && NameOfAnotherField(dataSet)) {
        FocusFieldControl(KeyField);
        throw pd::KeyViolation(RepeatedNameText());
    }
    // Only an edit with the screen open prepares a rename, so values follow a renamed field only
    // when it is edited there.
    if (dataSet.state() == pd::DataSetState::dsEdit && ScreenOpen())
        PrepareRename(dataSet);
}

QString TDataModule_APPLICATIONFIELDS::RepeatedNameText() const {
    const QString word =
        contains(currentSection_, "CONTROL") ? QStringLiteral("value") : QStringLiteral("field");
    // Used both by the duplicate check before post and when the store reports a key violation.
    return QStringLiteral("This record is already present.  Enter a different %1.").arg(word);
}

bool TDataModule_APPLICATIONFIELDS::NameOfAnotherField(pd::DataSet& dataSet) {
    const bool editing = dataSet.state() == pd::DataSetState::dsEdit;
    const QString section = dataSet.fieldByName(SectionField).asString();
    const QString name = dataSet.fieldByName(KeyField).asString();
    // The section's rows in memory (the row in edit aside) may not have reached the briefcase
    // file yet; a server's may have been added by another desktop since they were read.
    const pd::Field& key = dataSet.fieldByName(KeyField);
    // Each in-memory row is compared, skipping the row under edit by its row id, so renaming
    // "Color" to "color" does not clash with itself.
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        if (editing && dataSet.bookmarkAt(row).rowId == dataSet.bookmark().rowId)
            continue;
        if (SameName(dataSet.valueAt(row, key).toString(), name))
            return true;
    }
    // Without a server the briefcase file's rows are already in memory, so nothing more is read.
    if (!RequireDataModuleDatabase().ApplicationConnected())
        return false;
    // An edit skips only the stored row bearing its old name exactly: editing "Size" skips stored
    // "Size", but another stored row such as "SIZE" still clashes.
    const QString stored = editing ? key.oldValue().toString() : QString();
    bool found = false;
    WithStoredTable(TableName, [&](pd::DataSet& rows) {
        const pd::Field& rowSection = rows.fieldByName(SectionField);
        const pd::Field& rowName = rows.fieldByName(KeyField);
        for (int row = 0; row < rows.recordCount() && !found; ++row) {
            const QString other = rows.valueAt(row, rowName).toString();
            // Only rows of the same section count, and the loop stops at the first clash.
            found = rows.valueAt(row, rowSection).toString() == section && SameName(other, name) &&
                    !(editing && other == stored);
        }
    });
    return found;
}

// ---- the values that follow a field ---------------------------------------------------------

std::unique_ptr<UserFieldValues> TDataModule_APPLICATIONFIELDS::ValuesOf(pd::DataSet& dataSet,
                                                                         const QString& fieldName) {
    const QString section = dataSet.fieldByName(SectionField).asString();
    pd::ClientDataSet& definitions = ClientDataSet();
    // Another field of the section spelled exactly so keeps its own rows.
    return UserFieldValues::Open(section, fieldName, [&definitions, section](const QString& name) {
        // The callback checks a section and name pair against the definitions held in memory.
        return definitions.holdsRow(SectionField + QLatin1Char(';') + KeyField,
                                    QVariantList{section, name});
    });
}

void TDataModule_APPLICATIONFIELDS::ReleaseValues() {
    // Dropping both ends any prepared rename or delete and lets go of the rows the values object
    // read.
    followingValues_.reset();
    pendingRename_.reset();
}

void TDataModule_APPLICATIONFIELDS::PrepareRename(pd::DataSet& dataSet) {
    const pd::Field& key = dataSet.fieldByName(KeyField);
    const pd::Field& sequence = dataSet.fieldByName(SequenceField);
    // The name as it was read, before this edit changed it.
    const QString stored = key.oldValue().toString();
    const QString name = key.asString();
    const bool nameSection = dataSet.fieldByName(SectionField).asString() == NameSection;
    // The member name rows are filed under the field's sequence as well.
    const bool resequenced = nameSection && sequence.asInteger() != sequence.oldValue().toInt();
    // Nothing follows when neither the name nor, in the name section, the sequence changed:
    // "Color" kept with sequence 2 does nothing.
    if (name == stored && !resequenced)
        return;
    std::unique_ptr<UserFieldValues> values = ValuesOf(dataSet, stored);
    // Without a values object for the field there are no rows to move, and nothing is prepared.
    if (!values)
        return;
    // A refusal focuses the name, shows a warning and aborts the post before anything is written.
    if (const QString refusal = RenameRefusal(*values, stored, name); !refusal.isEmpty()) {
        FocusFieldControl(KeyField);
        pavilo::dialogs::warning(refusal);
        pd::abortOperation();
    }
    followingValues_ = std::move(values);
    // The sequence goes with the rename only in the name section, where the rows are filed under
    // it too.
    pendingRename_ =
        Rename{stored, name, nameSection ? std::optional(sequence.asInteger()) : std::nullopt};
}

QString TDataModule_APPLICATIONFIELDS::RenameRefusal(const UserFieldValues& values,
                                                     const QString& stored,
                                                     const QString& name) const {
    // A rename that differs only in case is never refused, since the owners' rows under the old
    // name already answer to the new one.
    if (SameName(name, stored))
        return QString();
    // Example: two owners already hold a value under the new name, giving "... because 2 records
    // already hold a value under that name."
    const int owners = values.OwnersAlsoHolding(name);
    if (owners == 0)
        return QString();
    return QStringLiteral("%1 \"%2\" cannot be renamed to \"%3\" because %4 already %5 a value "
                          "under that name.")
        .arg(FieldLabel(), stored, name,
             owners == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(owners),
             owners == 1 ? QStringLiteral("holds") : QStringLiteral("hold"));
}

void TDataModule_APPLICATIONFIELDS::WriteWithPost() {
    // Runs only when PrepareRename left both a values object and a rename.
    if (!followingValues_ || !pendingRename_)
        return;
    // On a server the field's row is held now (the post's first step): its values are read
    // again, with those that posts of other desktops stored since the question.
    if (StoreTransactionOpen() && RequireDataModuleDatabase().ApplicationConnected()) {
        // Re-reading replaces the values read before the post, so the refusal check and the rename
        // both use the rows as they stand once the field's row is held.
        followingValues_ = ValuesOf(ClientDataSet(), pendingRename_->stored);
        if (const QString refusal =
                RenameRefusal(*followingValues_, pendingRename_->stored, pendingRename_->name);
            !refusal.isEmpty())
            throw pd::DataSetError(refusal);
    }
    // The rows are renamed in the values object, then handed to the store write.
    followingValues_->RenameRows(pendingRename_->name, pendingRename_->sequence);
    ApplyToStore(followingValues_->Rows());
}

void TDataModule_APPLICATIONFIELDS::BeforeDeleteHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeDelete")));
    // Released first, so a rename prepared by an earlier post that failed does not ride along with
    // the delete.
    ReleaseValues();
    const QString field = dataSet.fieldByName(KeyField).asString();
    std::unique_ptr<UserFieldValues> values = ValuesOf(dataSet, field);
    if (!values) {
        Trace::Leave();
        return;
    }
    // The question is asked only when values exist; a field with none is deleted without asking.
    // Three values give "Delete Field "Size" and the 3 values stored under it?".
    if (const int count = values->ValueCount()) {
        const QString stored = count == 1
                                   ? QStringLiteral("the value stored under it")
                                   : QStringLiteral("the %1 values stored under it").arg(count);
        if (!pavilo::dialogs::askOkCancel(
                QStringLiteral("Delete %1 \"%2\" and %3?").arg(FieldLabel(), field, stored)))
            pd::abortOperation();
    }
    followingValues_ = std::move(values);
    // The values' deletes and the definition's own (applied by the after-delete step) are
    // one write.
    const bool began = BeginStoreTransaction({this}, KeepCopies::No);
    try {
        // On a server the field's row is held first, and its values read again: posts of
        // other desktops may have stored some since the question.
        const QString section = dataSet.fieldByName(SectionField).asString();
        HoldParentForChange(
            TableName, {SectionField, KeyField}, {section, field},
            [&] { followingValues_ = ValuesOf(dataSet, field); }, began);
        followingValues_->DeleteRows();
        ApplyToStore(followingValues_->Rows());
    } catch (...) {
        // When this delete did not begin the transaction, the failure goes straight to the caller
        // with the values released.
        if (!began) {
            ReleaseValues();
            throw;
        }
        try {
            // The failure goes to FailStoreTransaction; if that throws, the values are released
            // and its error goes on.
            FailStoreTransaction(std::current_exception());
        } catch (...) {
            ReleaseValues();
            throw;
        }
    }
    Trace::Leave();
}

void TDataModule_APPLICATIONFIELDS::PostErrorHandler(const pavilo::Exception& error) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("PostError")));
    ReleaseValues();
    // A store key violation is recognised by its message text, in any case, and shown as this
    // module's repeated-name message with the name focused.
    if (error.message().contains(QStringLiteral("Key violation"), Qt::CaseInsensitive)) {
        FocusFieldControl(KeyField);
        throw pd::KeyViolation(RepeatedNameText());
    }
    Trace::Leave();
}

// ---- screen set ----------------------------------------------------------------------------

void TDataModule_APPLICATIONFIELDS::SetCommonSettings(pd::DataSet* dataSet) {
    Trace::Enter(Label(QStringLiteral("SetCommonSettings")));
    // Navigator buttons and status text are set only when the screen is open and its navigator
    // shows this module's dataset; a null dataset counts as inactive.
    if (ScreenOpen() && DataModule_Database) {
        DataNavigator* navigator = ScreenNavigator();
        const bool used = navigator && navigator->navigatorDataSet() == &ClientDataSet();
        if (used) {
            Trace::Write(QStringLiteral("   ------ Controls used in UI "));
            const pd::DataSetState state =
                dataSet ? dataSet->state() : pd::DataSetState::dsInactive;
            DataModule_Database->CommonSetNavigatorButtons(navigator, state, 0);
            DataModule_Database->CommonSetfcStatusMessage(ScreenStatusBar(), state);
        } else {
            Trace::Write(QStringLiteral("   ------ Controls NOT used in UI "));
        }
    }
    Trace::Leave();
}
