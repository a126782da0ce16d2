/*
 * Implements the data-store module's lifetime and the dataset steps that the entity modules share.
 * The constructor gives three of the four connections their driver names, turns off the login
 * prompt on all four and hooks trace banners to their connect and disconnect; it then creates
 * ConnectionMessages, which the store tests fill. The destructor drops that list, unhooks the
 * handlers and empties the global pointer. Every dataset step asks ApplicationConnected first.
 * While SQLConnection_Application is connected, datasets open and apply through the server;
 * otherwise OpenClientDataSet points them at their briefcase file and ApplyUpdateToDataset merges
 * their change log locally.
 */
#include "datastore/DataModuleDatabase.h"

#include "datastore/BriefcaseTableFields.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetRollback.h"
#include "program/ProgramFolders.h"
#include "trace/TraceCalls.h"

#include <QWidget>

using pavilo::data::ClientDataSet;
using pavilo::data::DataSet;
using pavilo::data::DataSetError;

TDataModule_Database* DataModule_Database = nullptr;

// Throws a DataSetError rather than dereferencing the null global, so a caller reached before
// construction or after destruction gets a readable message.
TDataModule_Database& RequireDataModuleDatabase() {
    if (!DataModule_Database)
        throw pavilo::data::DataSetError(QStringLiteral("The data-store module does not exist"));
    return *DataModule_Database;
}

namespace {

const QString ClassLabel = QStringLiteral("TDataModule_Database.");
// This equals the name SQLConnection_Interbase is built with in the header, and it is the only
// name InterbaseConnected accepts.
const QString InterbaseConnectionName = QStringLiteral("InterbaseConnection");

// Both handlers only write a banner line. The destructor sets them back to null before the
// connections are destroyed.
void traceConnectionChanges(pavilo::sql::SqlConnection& connection) {
    connection.afterConnect = [] {
        Trace::Write(QStringLiteral(
            "################################ SERVER CONNECTED ################################"));
    };
    connection.afterDisconnect = [] {
        Trace::Write(QStringLiteral("################################ SERVER "
                                    "DIS-CONNECTED ################################"));
    };
}

} // namespace

TDataModule_Database::TDataModule_Database(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Database"));
    SQLConnection_Interbase.driverName = QStringLiteral("Interbase");
    SQLConnection_MySQL.driverName = QStringLiteral("DevartMySQLDirect");
    SQLConnection_Blackfish.driverName = QStringLiteral("BlackfishSQL");
    for (pavilo::sql::SqlConnection* connection :
         {&SQLConnection_Interbase, &SQLConnection_MySQL, &SQLConnection_Blackfish,
          &SQLConnection_Application}) {
        connection->loginPrompt = false;
        traceConnectionChanges(*connection);
    }
    // ConnectionMessages exists only from this call until DataModuleDestroy; EvaluateServer and
    // the briefcase tests append to it without checking for null.
    DataModule_DatabaseCreate();
}

TDataModule_Database::~TDataModule_Database() {
    DataModuleDestroy();
    // The connections go with the module; their handlers must not trace after that.
    for (pavilo::sql::SqlConnection* connection :
         {&SQLConnection_Interbase, &SQLConnection_MySQL, &SQLConnection_Blackfish,
          &SQLConnection_Application}) {
        connection->afterConnect = nullptr;
        connection->afterDisconnect = nullptr;
    }
    // Only clears the global when it still points at this object, so a newer module stored there
    // is left alone.
    if (DataModule_Database == this)
        DataModule_Database = nullptr;
}

void TDataModule_Database::DataModule_DatabaseCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("DataModule_DatabaseCreate"));
    ConnectionMessages = std::make_unique<QStringList>();
    Trace::Leave();
}

void TDataModule_Database::DataModuleDestroy() {
    Trace::Enter(ClassLabel + QStringLiteral("DataModuleDestroy"));
    ConnectionMessages.reset();
    Trace::Leave();
}

bool TDataModule_Database::ApplicationConnected() const {
    return SQLConnection_Application.connected();
}

bool TDataModule_Database::InterbaseConnected() const {
    // Both conditions must hold: a disconnected application connection is never treated as
    // InterBase, even when it still carries the InterBase name.
    return ApplicationConnected() &&
           SQLConnection_Application.connectionName == InterbaseConnectionName;
}

// ---- reading and applying ---------------------------------------------------------------

bool TDataModule_Database::OpenClientDataSet(ClientDataSet& dataSet, const QString& tableName) {
    Trace::Enter(ClassLabel + QStringLiteral("OpenClientDataSet"));
    Trace::Write(QStringLiteral("------ 1"));
    Trace::Write(QStringLiteral("       DataSet Name=>") + dataSet.name() + QStringLiteral("<"));
    // The dataset is repointed only in briefcase mode: it gets its table's file and key columns. A
    // server-backed open keeps the settings the dataset already had.
    if (!ApplicationConnected()) {
        Trace::Write(QStringLiteral("------ 2"));
        dataSet.setFileName(SetBriefcaseFileName(tableName));
        dataSet.fileKeys = BriefcaseTableFields::KeyColumns(tableName);
        Trace::Write(QStringLiteral("------ 3"));
    }
    Trace::Write(QStringLiteral("------ 4"));
    // A journal left by a run that ended without closing is applied at open; say so.
    dataSet.OnJournalNote = [](const QString& note) { Trace::Write(note); };
    dataSet.open();
    Trace::Write(QStringLiteral("------ 5"));
    Trace::Leave();
    // Every path that reaches this line returns true.
    return true;
}

QString TDataModule_Database::SetBriefcaseFileName(const QString& tableName) const {
    Trace::Enter(ClassLabel + QStringLiteral("SetBriefcaseFileName"));
    // With ProgramDataPath "/data/" and table "Customer" this gives "/data/cdsCustomer.xml". The
    // path and the name are joined with no separator added.
    const QString fileName =
        ProgramDataPath + QStringLiteral("cds") + tableName + QStringLiteral(".xml");
    Trace::Leave();
    return fileName;
}

int TDataModule_Database::ApplyUpdateToDataset(DataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("ApplyUpdateToDataset"));
    Trace::Write(QStringLiteral("Applying to Dataset= ") + dataSet.name());
    auto* clientDataSet = dynamic_cast<ClientDataSet*>(&dataSet);
    // Only client datasets can be applied. Any other dataset raises an error naming it before
    // anything is written.
    if (!clientDataSet)
        throw DataSetError(QStringLiteral("%1: Not a client dataset").arg(dataSet.name()));
    int refused = 0;
    if (ApplicationConnected()) {
        // A server lost at an earlier step is reached anew by the connection itself.
        refused = clientDataSet->applyUpdates(0);
        Trace::Write(QStringLiteral("Result= ") + QString::number(refused));
    } else {
        try {
            clientDataSet->mergeChangeLog();
        } catch (...) {
            // A change the journal could not keep was not saved: the table goes back to what
            // its file and journal hold, so that closing it never writes the change. Inside a
            // write of several tables, that write's rollback puts back all of them.
            if (!pavilo::data::DataSetRollback::isOpen()) {
                try {
                    clientDataSet->cancelUpdates();
                } catch (...) {
                }
            }
            throw;
        }
        Trace::Write(QStringLiteral("ChangeLog Delta values merged"));
    }
    Trace::Leave();
    return refused;
}

void TDataModule_Database::NonInterbaseVersionCascadeDelete(ClientDataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("NonInterbaseVersionCascadeDelete"));
    Trace::Write(QStringLiteral("       DataSet Name=>") + dataSet.name() + QStringLiteral("<"));
    // The deletion runs in every state except an InterBase connection, and that includes briefcase
    // mode, where nothing else removes dependent rows.
    if (!InterbaseConnected())
        RemoveRecords(dataSet);
    Trace::Leave();
}

void TDataModule_Database::RemoveRecords(ClientDataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("RemoveRecords"));
    // A closed dataset shows no rows, as the class library has it.
    if (dataSet.active()) {
        // Starts at the last row and deletes the current row until the dataset is empty; with 3
        // rows, deleteRecord runs three times.
        dataSet.last();
        while (!dataSet.isEmpty())
            dataSet.deleteRecord();
    }
    Trace::Leave();
}

void TDataModule_Database::BeforePostBlankError(QWidget* form, const QString& fieldName,
                                                DataSet& dataSet, const QString& label) {
    Trace::Write(QStringLiteral("Begin TDataModule_Database.BeforePostBlankError"));
    // With a null form nothing is raised and only the two trace lines are written.
    if (form) {
        if (QWidget* control = FindFieldControl(form, fieldName))
            control->setFocus(Qt::OtherFocusReason);
        // The error is raised even when no control for the field was found, so the post is refused
        // in either case.
        throw pavilo::Exception(QStringLiteral("%1 cannot be blank.").arg(label));
    }
    Trace::Write(QStringLiteral("End TDataModule_Database.BeforePostBlankError"));
}

QWidget* FindFieldControl(QWidget* form, const QString& fieldName) {
    if (!form)
        return nullptr;
    // findChildren searches every level below the form, so nested controls count too; the first
    // match in Qt's child order is returned.
    for (QWidget* child : form->findChildren<QWidget*>()) {
        const QVariant field = child->property("dataField");
        // Widgets without a "dataField" property give an invalid QVariant and are skipped.
        if (field.isValid() && field.toString().compare(fieldName, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}
