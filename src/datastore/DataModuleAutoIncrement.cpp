#include "datastore/DataModuleAutoIncrement.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/ReconcileErrorDialog.h"
#include "trace/TraceCalls.h"

using pavilo::data::ClientDataSet;
using pavilo::data::DataSet;
using pavilo::data::DataSetState;
using pavilo::data::LocateOption;

TDataModule_AUTOINCREMENT* DataModule_AUTOINCREMENT = nullptr;

namespace {
const QString ClassLabel = QStringLiteral("TDataModule_AUTOINCREMENT.");
const QString TableName = QStringLiteral("AUTO_INCREMENT");
const QString KeyField = QStringLiteral("AUTOINCREMENT_KEY");
const QString ValueField = QStringLiteral("AUTOINCREMENT_VALUE");

} // namespace

TDataModule_AUTOINCREMENT::TDataModule_AUTOINCREMENT(QObject* owner)
    : QObject(owner),
      DataSetProvider_AutoIncrement(RequireDataModuleDatabase().SQLConnection_Application,
                                    TableName, QStringLiteral("DataSetProvider_AutoIncrement")) {
    setObjectName(QStringLiteral("DataModule_AUTOINCREMENT"));
    SQLDataSet_AutoIncrement.SQLConnection = &RequireDataModuleDatabase().SQLConnection_Application;
    ClientDataSet_AutoIncrement.setProvider(&DataSetProvider_AutoIncrement);
    ClientDataSet_AutoIncrement.AfterPost = [this](DataSet& ds) {
        ClientDataSet_AutoIncrementAfterPost(ds);
    };
    ClientDataSet_AutoIncrement.OnReconcileError =
        [this](ClientDataSet& ds, pavilo::data::ReconcileError& error,
               pavilo::data::UpdateKind kind, pavilo::data::ReconcileAction& action) {
            ClientDataSet_AutoIncrementReconcileError(ds, error, kind, action);
        };
    DataSource_AutoIncrement.setObjectName(QStringLiteral("DataSource_AutoIncrement"));
    DataSource_AutoIncrement.setDataSet(&ClientDataSet_AutoIncrement);
    DataModuleCreate();
}

TDataModule_AUTOINCREMENT::~TDataModule_AUTOINCREMENT() {
    // A briefcase table still open is written back before the module goes.
    try {
        ClientDataSet_AutoIncrement.close();
    } catch (...) {
    }
    if (DataModule_AUTOINCREMENT == this)
        DataModule_AUTOINCREMENT = nullptr;
}

void TDataModule_AUTOINCREMENT::DataModuleCreate() {
    Trace::Enter(ClassLabel + QStringLiteral("DataModuleCreate"));
    SQLDataSet_AutoIncrement.CommandText = QStringLiteral("select * from auto_increment");
    ClosingFlag = false;
    Trace::Leave();
}

int TDataModule_AUTOINCREMENT::AutoIncrement(int PrimeInt, const QString& KeyStr) {
    Trace::Enter(ClassLabel + QStringLiteral("AutoIncrement"));
    Trace::Write(QStringLiteral("PrimeInt = ") + QString::number(PrimeInt));
    Trace::Write(QStringLiteral("KeyStr = ") + KeyStr);
    DataSetOpen();
    int result = 0;
    try {
        ClientDataSet& counters = ClientDataSet_AutoIncrement;
        if (counters.locate(KeyField, KeyStr, LocateOption::CaseInsensitive)) {
            counters.edit();
            result = counters.fieldByName(ValueField).asInteger();
            counters.fieldByName(ValueField).setAsInteger(result + 1);
        } else {
            counters.insert();
            counters.fieldByName(KeyField).setAsString(KeyStr);
            counters.fieldByName(ValueField).setAsInteger(PrimeInt + 1);
            result = PrimeInt;
        }
        counters.post();
        Trace::Write(QStringLiteral("FieldByName(av).AsInteger after increment = ") +
                     QString::number(counters.fieldByName(ValueField).asInteger()));
    } catch (...) {
        // A failed count leaves nothing half done: the pending row is dropped and the table
        // closed, so the next call starts afresh.
        try {
            if (ClientDataSet_AutoIncrement.state() == DataSetState::dsEdit ||
                ClientDataSet_AutoIncrement.state() == DataSetState::dsInsert)
                ClientDataSet_AutoIncrement.cancel();
            DataSetClose();
        } catch (...) {
        }
        throw;
    }
    DataSetClose();
    Trace::Leave();
    return result;
}

bool TDataModule_AUTOINCREMENT::DataSetOpen() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetOpen"));
    ClosingFlag = false;
    const bool opened =
        RequireDataModuleDatabase().OpenClientDataSet(ClientDataSet_AutoIncrement, TableName);
    Trace::Leave();
    return opened;
}

void TDataModule_AUTOINCREMENT::DataSetClose() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetClose"));
    ClosingFlag = true;
    ClientDataSet_AutoIncrement.close();
    Trace::Leave();
}

void TDataModule_AUTOINCREMENT::DataSetSaveLocal() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetSaveLocal"));
    DataSetOpen();
    ClientDataSet_AutoIncrement.saveToFile(
        RequireDataModuleDatabase().SetBriefcaseFileName(TableName));
    DataSetClose();
    Trace::Leave();
}

void TDataModule_AUTOINCREMENT::DataSetSaveServer() {
    Trace::Enter(ClassLabel + QStringLiteral("DataSetSaveServer"));
    DataSetOpen();
    RequireDataModuleDatabase().PopulateServerDataFields(ClientDataSet_AutoIncrement, TableName);
    DataSetClose();
    Trace::Leave();
}

void TDataModule_AUTOINCREMENT::GetXMLTableName(QString& tableName) const {
    Trace::Enter(ClassLabel + QStringLiteral("GetXMLTableName"));
    tableName = RequireDataModuleDatabase().SetBriefcaseFileName(TableName);
    Trace::Leave();
}

void TDataModule_AUTOINCREMENT::ClientDataSet_AutoIncrementAfterPost(DataSet& dataSet) {
    Trace::Enter(ClassLabel + QStringLiteral("ClientDataSet_AutoIncrementAfterPost"));
    RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
    Trace::Leave();
}

void TDataModule_AUTOINCREMENT::ClientDataSet_AutoIncrementReconcileError(
    ClientDataSet& dataSet, pavilo::data::ReconcileError& error, pavilo::data::UpdateKind kind,
    pavilo::data::ReconcileAction& action) {
    action = pavilo::data::reconcileErrorDialog(dataSet, error, kind);
}
