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

// How often a counter that other desktops keep moving is read again before the post fails.
// Every miss means another desktop got a key meanwhile, so a few desktops never come near.
constexpr int MaxCountAttempts = 100;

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

// On a server the counter row is taken by compare-and-set: the update that stores value + 1
// finds its row only by every field as read (the provider's default), so it meets no row
// when another desktop moved the counter since it was read, and a new counter row meets the
// primary key when another desktop inserted it first. Such a refused update hands out
// nothing: the table is read again and the count tried again, a bounded number of times.
// Why this form on each engine:
//   MariaDB (InnoDB)  the update waits for the other desktop's row lock and then checks its
//                     condition against the committed row, so the row is never counted twice;
//                     a short optimistic step holds no lock while the table is read.
//   Firebird          has no blocking read of the latest row version; a concurrent update
//                     ends in an update conflict, which is refused and tried again.
//   SQLite            the update takes the file's write lock (waiting up to the busy timeout)
//                     and checks its condition under it.
// On the briefcase files one program owns the files (single instance): the count is merged
// at once and the file written when the call returns.
int TDataModule_AUTOINCREMENT::AutoIncrement(int PrimeInt, const QString& KeyStr) {
    Trace::Enter(ClassLabel + QStringLiteral("AutoIncrement"));
    Trace::Write(QStringLiteral("PrimeInt = ") + QString::number(PrimeInt));
    Trace::Write(QStringLiteral("KeyStr = ") + KeyStr);
    // The counters are read from the store that takes the change: a file name left from
    // briefcase work earlier in the run would count from stale values on the server.
    if (RequireDataModuleDatabase().ApplicationConnected())
        ClientDataSet_AutoIncrement.setFileName(QString());
    for (int attempt = 1;; ++attempt) {
        if (const std::optional<int> key = CountOnce(PrimeInt, KeyStr)) {
            Trace::Leave();
            return *key;
        }
        Trace::Write(QStringLiteral("Counter ") + KeyStr +
                     QStringLiteral(" changed by another user, read again: ") + lastRefusal_);
        if (attempt >= MaxCountAttempts)
            throw pavilo::data::DataSetError(
                QStringLiteral("No key could be taken from the counter %1: %2")
                    .arg(KeyStr, lastRefusal_));
    }
}

std::optional<int> TDataModule_AUTOINCREMENT::CountOnce(int PrimeInt, const QString& KeyStr) {
    DataSetOpen();
    int result = 0;
    lastRefusal_.clear();
    refusedCount_ = 0;
    counting_ = true;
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
        counting_ = false;
        if (refusedCount_ > 0) {
            DataSetClose();
            return std::nullopt;
        }
        Trace::Write(QStringLiteral("FieldByName(av).AsInteger after increment = ") +
                     QString::number(counters.fieldByName(ValueField).asInteger()));
    } catch (...) {
        counting_ = false;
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
    refusedCount_ = RequireDataModuleDatabase().ApplyUpdateToDataset(dataSet);
    Trace::Leave();
}

void TDataModule_AUTOINCREMENT::ClientDataSet_AutoIncrementReconcileError(
    ClientDataSet& dataSet, pavilo::data::ReconcileError& error, pavilo::data::UpdateKind kind,
    pavilo::data::ReconcileAction& action) {
    // A count refused by the server is taken back and tried again, without a dialog.
    if (counting_) {
        lastRefusal_ = error.message.trimmed();
        action = pavilo::data::ReconcileAction::Cancel;
        return;
    }
    action = pavilo::data::reconcileErrorDialog(dataSet, error, kind);
}
