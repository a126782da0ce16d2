/*
 * Keeps the rows of SYS_USE in a client dataset that reads either through a provider on the
 * application SQL connection or from a briefcase file, and copies rows between the two.
 * TSysUseKeyProvider wraps a table provider and, when a key is bound, passes on only rows whose
 * sys_use_key equals it. DataSetOpen picks the source by ApplicationConnected: online it binds the
 * key to the provider, offline it opens the briefcase file and filters rows through
 * ShowOnlyCurrentKey. CurrentKey is shared state, set by DataSetOpen and DataSetSaveServer and
 * read by that filter and by BeforePost, which writes it into each inserted row. Every post and
 * delete is applied at once through ApplyUpdateToDataset.
 */
#include "datastore/DataModuleSysUse.h"

#include "datastore/BriefcaseTableFields.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/ReconcileErrorDialog.h"
#include "trace/TraceCalls.h"

#include <memory>

using pavilo::data::ClientDataSet;
using pavilo::data::DataSet;
using pavilo::data::DataSetState;

// The module's global instance; the destructor clears it only when it points at that module.
TDataModule_SYSUSE* DataModule_SYSUSE = nullptr;

namespace {

const QString ClassLabel = QStringLiteral("TDataModule_SYSUSE.");
// Used for the provider's table, the briefcase file name and the key columns of that file.
const QString TableName = QStringLiteral("SYS_USE");
const QString KeyField = QStringLiteral("sys_use_key");
const QString AllRowsCommand = QStringLiteral("select * from sys_use");
// The key travels as the value of the parameter, never inside the text.
const QString KeyedCommand =
    QStringLiteral("SELECT * FROM sys_use WHERE sys_use_key = :sys_use_key ORDER BY sys_use_key");

} // namespace

// ---- provider ---------------------------------------------------------------------------

TSysUseKeyProvider::TSysUseKeyProvider(pavilo::sql::SqlConnection& connection, QString name)
    : table_(connection, TableName, std::move(name)) {}

void TSysUseKeyProvider::fetch(pavilo::data::FieldDefs& columns,
                               const std::function<void(std::vector<QVariant>&& values)>& onRow) {
    // With no key bound every row passes through unchanged.
    if (!key_) {
        table_.fetch(columns, onRow);
        return;
    }
    // The key column is found at the first row and reused; a row set without sys_use_key throws
    // instead of passing rows unchecked.
    int keyColumn = -1;
    table_.fetch(columns, [&](std::vector<QVariant>&& values) {
        if (keyColumn < 0)
            keyColumn = columns.indexOf(KeyField);
        if (keyColumn < 0)
            throw pavilo::data::DataSetError(QStringLiteral("Field '%1' not found").arg(KeyField));
        const QVariant& stored = values.at(static_cast<size_t>(keyColumn));
        // Equality as the stores compare text: exact, case included.
        if (!stored.isNull() && stored.toString() == *key_)
            onRow(std::move(values));
    });
}

void TSysUseKeyProvider::beginApply(QList<pavilo::sql::FieldChange>& fields) {
    // Writing goes straight to the table provider; the bound key plays no part in applying
    // changes.
    table_.beginApply(fields);
}

void TSysUseKeyProvider::applyChange(const pavilo::sql::RowChange& change) {
    table_.applyChange(change);
}

void TSysUseKeyProvider::endApply(bool commit) {
    table_.endApply(commit);
}

// ---- module -----------------------------------------------------------------------------

TDataModule_SYSUSE::TDataModule_SYSUSE(QObject* owner)
    : QObject(owner), DataSetProvider_SysUse(RequireDataModuleDatabase().SQLConnection_Application,
                                             QStringLiteral("DataSetProvider_SysUse")) {
    setObjectName(QStringLiteral("DataModule_SYSUSE"));
    SQLDataSet_SysUse.SQLConnection = &RequireDataModuleDatabase().SQLConnection_Application;
    // Starts on the all-rows command; DataSetOpen switches it per key.
    SQLDataSet_SysUse.CommandText = AllRowsCommand;

    ClientDataSet& data = ClientDataSet_SysUse;
    data.setProvider(&DataSetProvider_SysUse);
    // The table's primary key: a second row of the same fact is refused before it is stored.
    data.indexDefs().add(QStringLiteral("PK_SYS_USE"), KeyField,
                         pavilo::data::IndexOption::Primary);
    data.AfterOpen = [this](DataSet& ds) { ClientDataSet_SysUseAfterOpen(ds); };
    data.BeforePost = [this](DataSet& ds) { ClientDataSet_SysUseBeforePost(ds); };
    data.AfterPost = [this](DataSet& ds) { ClientDataSet_SysUseAfterPost(ds); };
    data.AfterDelete = [this](DataSet& ds) { ClientDataSet_SysUseAfterDelete(ds); };
    data.OnPostError = [this](DataSet& ds, const pavilo::Exception& error,
                              pavilo::data::DataAction& action) {
        ClientDataSet_SysUsePostError(ds, error, action);
    };
    data.OnReconcileError = [this](ClientDataSet& ds, pavilo::data::ReconcileError& error,
                                   pavilo::data::UpdateKind kind,
                                   pavilo::data::ReconcileAction& action) {
        ClientDataSet_SysUseReconcileError(ds, error, kind, action);
    };
    // Called for each row only while the dataset is filtered.
    data.OnFilterRecord = [this](DataSet& ds, bool& accept) { ShowOnlyCurrentKey(ds, accept); };

    DataSource_SysUse.setObjectName(QStringLiteral("DataSource_SysUse"));
    DataSource_SysUse.setDataSet(&ClientDataSet_SysUse);
    // Any state change of the dataset clears ClosingFlag, which DataSetClose sets.
    DataSource_SysUse.OnStateChange = [this](pavilo::data::DataSource&) { ClosingFlag = false; };
    DataModuleCreate();
}

TDataModule_SYSUSE::~TDataModule_SYSUSE() {
    // A briefcase table still open is written back before the module goes.
    try {
        // Errors on close are swallowed so destruction never throws.
        ClientDataSet_SysUse.close();
    } catch (...) {
    }
    // The callback captures this, so it is removed before the module is gone.
    DataSource_SysUse.OnStateChange = nullptr;
    if (DataModule_SYSUSE == this)
        DataModule_SYSUSE = nullptr;
}

void TDataModule_SYSUSE::DataModuleCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("DataModuleCreate"));
    ClosingFlag = false;
    Trace::Leave();
}

bool TDataModule_SYSUSE::DataSetOpen(const QString& key) {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetOpen"));
    ClosingFlag = false;
    // CurrentKey is set before opening, so the filter and BeforePost see the new key from the
    // first row on.
    CurrentKey = key;
    bool opened = true;
    try {
        ClientDataSet& data = ClientDataSet_SysUse;
        if (RequireDataModuleDatabase().ApplicationConnected()) {
            // An empty key reads all rows; any other key selects its rows both by the command
            // parameter and by the provider.
            if (key.isEmpty()) {
                SQLDataSet_SysUse.CommandText = AllRowsCommand;
                DataSetProvider_SysUse.BindKey(std::nullopt);
            } else {
                SQLDataSet_SysUse.CommandText = KeyedCommand;
                DataSetProvider_SysUse.BindKey(key);
            }
            Trace::Write(QStringLiteral("SQLDataSet_SysUse.CommandText = ") +
                         SQLDataSet_SysUse.CommandText);
            // The provider selects the key; the filter stays for a dataset that still reads
            // the briefcase file it was opened on before a conversion, and is off for all rows.
            data.setFiltered(!key.isEmpty());
        } else {
            // The filter compares each row's key with CurrentKey (ShowOnlyCurrentKey).
            data.setFiltered(false);
            // Filtering is off while the index fields are set, then turned on; with CurrentKey
            // "A1", only rows whose sys_use_key is exactly "A1" are shown.
            data.setIndexFieldNames(KeyField);
            data.setFiltered(true);
            data.setFileName(RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
            data.fileKeys = BriefcaseTableFields::KeyColumns(TableName);
        }
        data.open();
    } catch (const std::exception& error) {
        // The caller learns it from the result; the trace keeps the reason.
        Trace::Write(QStringLiteral("DataSetOpen failed: ") + QString::fromLocal8Bit(error.what()));
        // A failure is reported only by the false result, never by an exception from this call.
        opened = false;
    }
    Trace::Leave();
    return opened;
}

void TDataModule_SYSUSE::DataSetClose() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetClose"));
    // Set before close, so it is true while the dataset shuts.
    ClosingFlag = true;
    if (ClientDataSet_SysUse.active())
        ClientDataSet_SysUse.close();
    Trace::Leave();
}

void TDataModule_SYSUSE::DataSetSaveLocal() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetSaveLocal"));
    // Opens every row, unfiltered and without a bound key, writes them all to the briefcase file
    // and closes.
    SQLDataSet_SysUse.CommandText = AllRowsCommand;
    DataSetProvider_SysUse.BindKey(std::nullopt);
    ClientDataSet_SysUse.setFiltered(false);
    ClientDataSet_SysUse.open();
    ClientDataSet_SysUse.saveToFile(RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
    DataSetClose();
    Trace::Leave();
}

void TDataModule_SYSUSE::DataSetSaveServer() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetSaveServer"));
    // Reads the briefcase file read-only, opens the server rows with no key, empties the rows held
    // in memory and inserts each file row; each post runs AfterPost, which applies the row to the
    // server.
    auto fileData = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSet_Temporary"));
    fileData->readOnly = true;
    fileData->setFileName(RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
    fileData->fileKeys = BriefcaseTableFields::KeyColumns(TableName);
    fileData->open();
    DataSetOpen(QString());
    ClientDataSet& data = ClientDataSet_SysUse;
    // DataSetOpen reports failure only by its result, so an inactive dataset is turned into an
    // error here.
    if (!data.active())
        throw pavilo::data::DataSetError(QStringLiteral("%1: Cannot perform this operation on a "
                                                        "closed dataset")
                                             .arg(data.name()));
    if (!data.isEmpty()) {
        Trace::Write(QStringLiteral("   EmptyDataset Begin "));
        // Only the rows in memory go; the server keeps its rows.
        const bool logged = data.logChanges;
        data.logChanges = false;
        try {
            data.emptyDataSet();
        } catch (...) {
            data.logChanges = logged;
            throw;
        }
        data.logChanges = logged;
        Trace::Write(QStringLiteral("   EmptyDataset End"));
    }
    Trace::Write(QStringLiteral("   Server CDS "));
    // Both field lists are traced with their positions, so the layouts of server and file can be
    // compared.
    for (int i = 0; i < data.fieldCount(); ++i)
        Trace::Write(data.field(i).fieldName() + QStringLiteral("  ") + QString::number(i));
    Trace::Write(QStringLiteral("   Temp CDS "));
    for (int i = 0; i < fileData->fieldCount(); ++i)
        Trace::Write(fileData->field(i).fieldName() + QStringLiteral("  ") + QString::number(i));
    fileData->first();
    while (!fileData->eof()) {
        data.insert();
        for (pavilo::data::Field* field : data.fields()) {
            const pavilo::data::Field& fileField = fileData->fieldByName(field->fieldName());
            // Field names compare without case; CurrentKey takes this row's key because BeforePost
            // overwrites the key of every insert with CurrentKey.
            if (field->fieldName().toUpper() == KeyField.toUpper())
                CurrentKey = fileField.asString();
            field->setValue(fileField.value());
            Trace::Write(field->fieldName() + QStringLiteral(" Value=") + fileField.displayText());
        }
        data.post();
        fileData->next();
    }
    // The server dataset is closed before the file; the temporary dataset is freed as the function
    // ends.
    DataSetClose();
    fileData->close();
    Trace::Leave();
}

QString TDataModule_SYSUSE::GetXMLTableName() const {
    Trace::Enter(ClassLabel + QStringLiteral("GetXMLTableName"));
    // The name of the briefcase file for SYS_USE, the same file the offline open and the saves
    // use.
    const QString fileName = RequireDataModuleDatabase().SetBriefcaseFileName(TableName);
    Trace::Leave();
    return fileName;
}

// ---- handlers ---------------------------------------------------------------------------

void TDataModule_SYSUSE::ClientDataSet_SysUseAfterOpen(DataSet&) {
    Trace::Enter(ClassLabel + QStringLiteral("ClientDataSet_SysUseAfterOpen"));
    Trace::Leave();
}

void TDataModule_SYSUSE::ClientDataSet_SysUseBeforePost(DataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("ClientDataSet_SysUseBeforePost"));
    // Only inserts are stamped; an edited row keeps its key. The key is written before the blank
    // check, so an empty CurrentKey refuses the post.
    if (dataSet.state() == DataSetState::dsInsert) {
        dataSet.fieldByName(KeyField).setAsString(CurrentKey);
        if (CurrentKey.isEmpty())
            throw pavilo::data::DataSetError(QStringLiteral("%1 cannot be blank.").arg(KeyField));
    }
    Trace::Leave();
}

void TDataModule_SYSUSE::ClientDataSet_SysUseAfterPost(DataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("ClientDataSet_SysUseAfterPost"));
    // Each post is applied at once instead of waiting for a batch.
    RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
    Trace::Leave();
}

void TDataModule_SYSUSE::ClientDataSet_SysUseAfterDelete(DataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("ClientDataSet_SysUseAfterDelete"));
    RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
    Trace::Leave();
}

void TDataModule_SYSUSE::ClientDataSet_SysUsePostError(DataSet&, const pavilo::Exception& error,
                                                       pavilo::data::DataAction&) {
    // Only a key violation is replaced by a message naming the key field; other errors pass with
    // action untouched.
    if (error.message().contains(QStringLiteral("Key violation")))
        throw pavilo::data::DataSetError(
            QStringLiteral("This record is already present.  Enter a different %1.").arg(KeyField));
}

void TDataModule_SYSUSE::ClientDataSet_SysUseReconcileError(ClientDataSet& dataSet,
                                                            pavilo::data::ReconcileError& error,
                                                            pavilo::data::UpdateKind kind,
                                                            pavilo::data::ReconcileAction& action) {
    // The user's choice in the dialog decides how the failed update is handled.
    action = pavilo::data::reconcileErrorDialog(dataSet, error, kind);
}

void TDataModule_SYSUSE::ShowOnlyCurrentKey(DataSet& dataSet, bool& accept) const {
    const pavilo::data::Field* key = dataSet.findField(KeyField);
    // A row is refused when the dataset has no sys_use_key field or the key is null; the match is
    // exact, case included.
    accept = key && !key->isNull() && key->asString() == CurrentKey;
}
