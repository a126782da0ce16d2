#include "datastore/DataModuleBriefcaseContainer.h"

#include "datastore/BriefcaseTableFields.h"
#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/sql/SqlTableGateway.h"
#include "program/FieldSizes.h"
#include "trace/TraceCalls.h"

#include <QFileInfo>
#include <exception>

using pavilo::data::ClientDataSet;
using pavilo::data::DataSetState;

// The global through which the program reaches the container; the destructor empties it only while
// it still points at this instance.
TDataModule_BRIEFCASECONTAINER* DataModule_BRIEFCASECONTAINER = nullptr;

namespace {

const QString ClassLabel = QStringLiteral("TDataModule_BRIEFCASECONTAINER.");
const QString BriefCase = QStringLiteral("BriefCase ");

// ConnectionMessages is optional: with none set the line is dropped here, and only the callers'
// trace lines keep the event.
void addMessage(const QString& line) {
    if (RequireDataModuleDatabase().ConnectionMessages)
        RequireDataModuleDatabase().ConnectionMessages->append(line);
}

// Turns any caught failure into one text: the platform exception's message, a standard exception's
// what() read in the local encoding, or a fixed text for anything else.
QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const pavilo::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Whether a server table holds no row: read through a provider of its own, so that the
// answer is the server's even when a module keeps a briefcase file name from earlier work.
// The marks are trace lines written after the open and after the rows were looked at.
bool serverTableEmpty(const QString& tableName, bool withMarks) {
    // The provider and dataset live only for this call; the dataset is read-only and closed before
    // the answer is returned.
    pavilo::data::DataSetProvider provider(RequireDataModuleDatabase().SQLConnection_Application,
                                           tableName);
    ClientDataSet rows(QStringLiteral("ClientDataSet_") + tableName);
    rows.readOnly = true;
    rows.setProvider(&provider);
    rows.open();
    if (withMarks)
        Trace::Write(QStringLiteral("######## A"));
    const bool empty = rows.isEmpty();
    if (withMarks)
        Trace::Write(QStringLiteral("######## B"));
    rows.close();
    return empty;
}

// Counts by walking every row the gateway fetches, so its cost grows with the table; the copy
// calls it twice for each table.
int serverRowCount(const QString& tableName) {
    pavilo::sql::SqlTableGateway gateway(RequireDataModuleDatabase().SQLConnection_Application,
                                         tableName);
    int count = 0;
    gateway.fetchAll([&count](const QVariantList&) { ++count; });
    return count;
}

// Rows of a briefcase file, read without ever writing it.
int briefcaseRowCount(const QString& fileName) {
    // A missing file is an error rather than a count of zero, so the copy stops at that table
    // instead of comparing with nothing.
    if (!QFileInfo(fileName).isFile())
        throw pavilo::data::DataSetError(
            QStringLiteral("The briefcase file %1 does not exist").arg(fileName));
    ClientDataSet file(QStringLiteral("ClientDataSet_Temporary"));
    file.readOnly = true;
    file.setFileName(fileName);
    file.open();
    const int count = file.recordCount();
    // Clearing the file name before closing keeps the close from writing the file back.
    file.setFileName(QString());
    file.close();
    return count;
}

// While the briefcase files are copied, a row the server refuses is noted instead of being
// shown for a decision: the copy as a whole then fails and is taken back. The row stays in
// the dataset as read from the file, so the dataset never loses it.
class RefusalCapture {
public:
    // The module's own handler is moved out and replaced for the lifetime of this object; the
    // destructor moves it back, so the module keeps its handler whether the copy succeeds or
    // throws.
    explicit RefusalCapture(ClientDataSet& dataSet)
        : dataSet_(dataSet), saved_(std::move(dataSet.OnReconcileError)) {
        dataSet_.OnReconcileError = [this](ClientDataSet&, pavilo::data::ReconcileError& error,
                                           pavilo::data::UpdateKind,
                                           pavilo::data::ReconcileAction& action) {
            // Only the first refusal's message is kept; later ones only raise the count reported
            // in the error.
            if (refusals_ == 0)
                firstMessage_ = error.message.trimmed();
            ++refusals_;
            // Merge keeps the row as read from the file instead of dropping it from the dataset.
            action = pavilo::data::ReconcileAction::Merge;
        };
    }
    ~RefusalCapture() { dataSet_.OnReconcileError = std::move(saved_); }
    RefusalCapture(const RefusalCapture&) = delete;
    RefusalCapture& operator=(const RefusalCapture&) = delete;

    int refusals() const { return refusals_; }
    const QString& firstMessage() const { return firstMessage_; }

private:
    ClientDataSet& dataSet_;
    decltype(ClientDataSet::OnReconcileError) saved_;
    int refusals_ = 0;
    QString firstMessage_;
};

// A module whose copy failed half way holds only part of its file's rows: its dataset is
// closed without writing, so that a briefcase file it was opened on stays as it was.
void abandonDataSet(BriefcaseTableModule& module) {
    ClientDataSet& dataSet = module.ClientDataSet();
    if (!dataSet.active())
        return;
    try {
        if (dataSet.state() == DataSetState::dsEdit || dataSet.state() == DataSetState::dsInsert)
            dataSet.cancel();
    } catch (...) {
    }
    // The file name is held aside while the module closes, so the close has no file to write, and
    // is put back afterwards so the module still points at its file.
    const QString fileName = dataSet.fileName();
    dataSet.setFileName(QString());
    try {
        module.DataSetClose();
    } catch (...) {
    }
    dataSet.setFileName(fileName);
}

// The rows in the order the table's module shows them first, made while the test has them: the
// rows stay in memory with that order (ResidentTables) for the module's first opening. A file
// that cannot be sorted so is not refused for it (the module's own opening will tell).
void SortLikeItsModule(ClientDataSet& dataSet, const QString& tableName) {
    // Any platform exception, including one for a table that is not a briefcase table, is
    // swallowed here and the rows keep the file's order.
    try {
        const std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(tableName);
        if (module && module->IsOwnModule())
            dataSet.useOrdersOf(module->ClientDataSet());
    } catch (const pavilo::Exception&) {
    }
}

// Ties a program setting to the table and field whose data size it takes; settingName is used only
// for the trace.
struct FieldSize {
    int* setting;
    const char* settingName;
    const char* tableName;
    const char* fieldName;
};

// Entries of one table sit next to each other: SetPhysicalSizeVariables reads a table's sizes
// again whenever the table name changes from the previous entry.
const FieldSize FieldSizes[] = {
    {&dbpwNameBusiness, "dbpwNameBusiness", "CUSTOMER", "cstmr_business_name"},
    {&dbpwNameLast, "dbpwNameLast", "CUSTOMER", "cstmr_last_name"},
    {&dbpwNameFirst, "dbpwNameFirst", "CUSTOMER", "cstmr_first_name"},
    {&dbpwAddress, "dbpwAddress", "CUSTOMER_ADDRESS", "cstmr_address_1"},
    {&dbpwAddressCity, "dbpwAddressCity", "CUSTOMER_ADDRESS", "cstmr_address_city"},
    {&dbpwAddressState, "dbpwAddressState", "CUSTOMER_ADDRESS", "cstmr_address_state"},
    {&dbpwAddressZip, "dbpwAddressZip", "CUSTOMER_ADDRESS", "cstmr_address_zip"},
    {&dbpwAddressCountry, "dbpwAddressCountry", "CUSTOMER_ADDRESS", "cstmr_address_country"},
    {&dbpwUserFieldId, "dbpwUserFieldId", "CUSTOMER_USER", "cstmr_user_id_key"},
    {&dbpwUserFieldValue, "dbpwUserFieldValue", "CUSTOMER_USER", "cstmr_user_value_key"},
    {&dbpwSession, "dbpwSession", "CUSTOMER_ORDER", "cstmr_ord_session"},
    {&dbpwItemDescription, "dbpwItemDescription", "CUSTOMER_ORDER_DETAIL",
     "cstmr_ord_det_description"},
    {&dbpwItemUnit, "dbpwItemUnit", "VENDOR_EXPENSE_DETAIL", "vndr_exp_det_item_unit"},
};

// The data size of each field of an open dataset, by its name in lower case.
QHash<QString, int> fieldSizesOf(const ClientDataSet& dataSet) {
    // Keys are lower case so they match the lower-case field names of FieldSizes, whatever case
    // the file or server uses.
    QHash<QString, int> sizes;
    for (const pavilo::data::Field* field : dataSet.fields())
        sizes.insert(field->fieldName().toLower(), field->dataSize());
    return sizes;
}

} // namespace

TDataModule_BRIEFCASECONTAINER::TDataModule_BRIEFCASECONTAINER(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_BRIEFCASECONTAINER"));
}

TDataModule_BRIEFCASECONTAINER::~TDataModule_BRIEFCASECONTAINER() {
    if (DataModule_BRIEFCASECONTAINER == this)
        DataModule_BRIEFCASECONTAINER = nullptr;
}

// The files are written in the writing order; the first module that throws ends the loop, and the
// files of later tables stay as they were.
void TDataModule_BRIEFCASECONTAINER::LocalDataSetGenerate() {
    Trace::Enter(ClassLabel + QStringLiteral("LocalDataSetGenerate"));
    for (const BriefcaseTable& table : BriefcaseWritingOrder())
        BriefcaseModuleFor(table.tableName)->DataSetSaveLocal();
    Trace::Leave();
}

void TDataModule_BRIEFCASECONTAINER::LocalDataSetSaveToServer() {
    Trace::Enter(ClassLabel + QStringLiteral("LocalDataSetSaveToServer"));
    pavilo::sql::SqlConnection& server = RequireDataModuleDatabase().SQLConnection_Application;
    if (!server.connected())
        throw EBriefcaseConversionError(
            QStringLiteral("The briefcase files cannot be copied: no server is connected."));
    // All tables are copied in one transaction, so a failure at any table also takes back the rows
    // of the tables copied before it.
    server.startTransaction();
    QString tableName;
    try {
        for (const BriefcaseTable& table : BriefcaseTables()) {
            tableName = table.tableName;
            std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(tableName);
            // Rows are counted in the file before the save and on the server before and after:
            // with 40 rows in the file and 120 on the server before, the server must hold 160
            // after.
            const int fileRows = briefcaseRowCount(module->GetXMLTableName());
            const int rowsBefore = serverRowCount(tableName);
            // The capture ends with this table's iteration, restoring the module's handler before
            // the next table's module is made.
            RefusalCapture refusals(module->ClientDataSet());
            try {
                module->DataSetSaveServer();
            } catch (...) {
                // The module's dataset is closed without writing, so its briefcase file keeps
                // every row for a later attempt.
                abandonDataSet(*module);
                throw;
            }
            if (refusals.refusals() > 0)
                throw EBriefcaseConversionError(QStringLiteral("the server refused %1 row(s): %2")
                                                    .arg(refusals.refusals())
                                                    .arg(refusals.firstMessage()));
            const int added = serverRowCount(tableName) - rowsBefore;
            if (added != fileRows)
                throw EBriefcaseConversionError(
                    QStringLiteral("%1 of the file's %2 row(s) reached the server")
                        .arg(added)
                        .arg(fileRows));
        }
        server.commit();
    } catch (...) {
        // The reason is taken before the rollback, whose own failure is ignored, so the first
        // cause is the one reported.
        const QString reason = errorText(std::current_exception());
        try {
            if (server.inTransaction())
                server.rollback();
        } catch (...) {
        }
        // tableName holds the table being copied when the failure came, or stays empty if none was
        // reached.
        Trace::Write(QStringLiteral("       Copy taken back at table ") + tableName +
                     QStringLiteral(": ") + reason);
        // Every failure, including those thrown inside the loop, leaves as one
        // EBriefcaseConversionError naming the table and its reason.
        throw EBriefcaseConversionError(
            QStringLiteral("The briefcase files could not be copied into the server, which was "
                           "left as it was. Table %1: %2")
                .arg(tableName, reason));
    }
    Trace::Leave();
}

// Returns true only when every file's test completed; a missing or unreadable file counts as an
// attempt that did not complete and does not stop the loop, while a failure outside the test, such
// as an unknown table, does.
bool TDataModule_BRIEFCASECONTAINER::LocalDataSetsAccessible() {
    Trace::Enter(ClassLabel + QStringLiteral("LocalDataSetsAccessible"));
    int attempts = 0;
    int completes = 0;
    addMessage(BriefCase);
    auto temporary = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSet_Temporary"));
    temporary->readOnly = true;
    // Runs on both exits, so the counts are reported even when the loop throws; the temporary
    // dataset is freed first.
    const auto finish = [&] {
        temporary.reset();
        addMessage(BriefCase);
        addMessage(BriefCase + QStringLiteral("open attempts: ") + QString::number(attempts));
        addMessage(BriefCase + QStringLiteral("open complete: ") + QString::number(completes));
        Trace::Write(QStringLiteral("open attempts: ") + QString::number(attempts));
        Trace::Write(QStringLiteral("open complete: ") + QString::number(completes));
    };
    try {
        for (const BriefcaseTable& table : BriefcaseTables()) {
            const QString fileName = BriefcaseModuleFor(table.tableName)->GetXMLTableName();
            EvaluateCDSIntegrity(attempts, completes, *temporary, fileName, table.tableName);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    Trace::Leave();
    return completes == attempts;
}

void TDataModule_BRIEFCASECONTAINER::EvaluateCDSIntegrity(int& attempts, int& completes,
                                                          ClientDataSet& dataSet,
                                                          const QString& fileName,
                                                          const QString& tableName) {
    Trace::Enter(ClassLabel + QStringLiteral("EvaluateCDSIntegrity"));
    ++attempts;
    if (!QFileInfo::exists(fileName)) {
        addMessage(BriefCase + QStringLiteral("file ") + fileName +
                   QStringLiteral(" does not exist"));
        Trace::Write(QStringLiteral("       file ") + fileName + QStringLiteral(" does not exist"));
        Trace::Leave();
        return;
    }
    // The test only reads: the dataset forgets the file name before it closes, so that
    // closing can never write the file, whatever happened to it meanwhile. The rows it read and
    // checked stay in memory for the table's module (ResidentTables).
    dataSet.setFileName(fileName);
    // The key columns for the table come from BriefcaseTableFields and are set before the open
    // reads the file.
    dataSet.fileKeys = BriefcaseTableFields::KeyColumns(tableName);
    dataSet.setIndexFieldNames(QString()); // in the order of the file, unless sorted below
    dataSet.indexDefs().clear();
    // Stamped before the read: a file changed while it is read is read again for its sizes.
    const QFileInfo stamp(fileName);
    // The stamp is taken before the read: if the file changes while it is read, the stored stamp
    // no longer matches and FieldSizesOf reads the file again.
    CheckedFile seen{stamp.filePath(), stamp.lastModified(), stamp.size(), {}};
    // Any older entry goes first, so a file that fails this test leaves no field sizes behind.
    checkedFiles_.remove(tableName);
    try {
        dataSet.open();
        // With an empty table name the file is only opened and closed: no field is checked, stored
        // or sorted.
        if (!tableName.isEmpty()) {
            QStringList fieldNames;
            for (const pavilo::data::Field* field : dataSet.fields())
                fieldNames << field->fieldName();
            seen.fieldSizes = fieldSizesOf(dataSet);
            const QString missing = BriefcaseTableFields::FirstMissingField(tableName, fieldNames);
            if (!missing.isEmpty())
                throw pavilo::data::DataSetError(
                    QStringLiteral("The file holds no field %1 of the table %2")
                        .arg(missing, tableName));
            // Stored only once the field check has passed, so checkedFiles_ holds only files that
            // hold every field of their table.
            checkedFiles_.insert(tableName, std::move(seen));
            SortLikeItsModule(dataSet, tableName);
        }
        dataSet.setFileName(QString());
        dataSet.close();
        ++completes;
    } catch (...) {
        const QString reason = errorText(std::current_exception());
        // The file name is dropped before closing on this path too, so a failed test never writes
        // the file.
        dataSet.setFileName(QString());
        try {
            if (dataSet.active())
                dataSet.close();
        } catch (...) {
        }
        addMessage(BriefCase + QStringLiteral("file ") + fileName +
                   QStringLiteral(" not available"));
        // The reader's own reason (with its line and column) tells the organiser what to mend.
        for (const QString& line : reason.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            addMessage(BriefCase + QStringLiteral("  ") + line.trimmed());
        Trace::Write(QStringLiteral("       file ") + fileName + QStringLiteral(" not available"));
        Trace::Write(QStringLiteral("       ") + reason);
    }
    Trace::Leave();
}

// Returns true only when APPLICATION_FIELDS and every later master table hold no row; once one is
// found with rows, the remaining tables are no longer read, though their trace lines are still
// written.
bool TDataModule_BRIEFCASECONTAINER::EvaluateServerContent() {
    Trace::Enter(ClassLabel + QStringLiteral("EvaluateServerContent"));
    int flag = 0;
    const auto writeFlag = [&flag](int line) {
        Trace::Write(QStringLiteral("################ %1 PopulatedFlag = %2").arg(line).arg(flag));
    };
    writeFlag(0);
    if (!serverTableEmpty(QStringLiteral("APPLICATION_FIELDS"), false))
        flag = 1;
    writeFlag(1);
    const char* const laterMasters[] = {"AUTO_INCREMENT", "CUSTOMER", "VENDOR", "SESSION",
                                        "BUSINESS"};
    int line = 2;
    for (const char* table : laterMasters) {
        if (flag == 0 && !serverTableEmpty(QString::fromLatin1(table), true))
            flag = 1;
        // line runs from 2 to 6 over the five tables; only 2 to 5 are traced, so the check of
        // BUSINESS writes no flag line.
        if (line <= 5)
            writeFlag(line);
        ++line;
    }
    Trace::Write(flag == 1 ? QStringLiteral("###  Server master tables NOT empty")
                           : QStringLiteral("###  Server master tables empty"));
    Trace::Leave();
    return flag == 0;
}

QHash<QString, int> TDataModule_BRIEFCASECONTAINER::FieldSizesOf(const QString& tableName) {
    QHash<QString, int> sizes;
    pavilo::sql::SqlConnection& server = RequireDataModuleDatabase().SQLConnection_Application;
    // While connected, sizes come from the server's column descriptions through storageSize, never
    // from a briefcase file.
    if (server.connected()) {
        pavilo::data::DataSetProvider provider(server, tableName);
        pavilo::data::FieldDefs columns;
        provider.describe(columns);
        for (const pavilo::data::FieldDef& column : columns)
            sizes.insert(column.name.toLower(),
                         pavilo::data::storageSize(column.dataType, column.size));
        return sizes;
    }
    std::unique_ptr<BriefcaseTableModule> module = BriefcaseModuleFor(tableName);
    const auto checked = checkedFiles_.constFind(tableName);
    if (checked != checkedFiles_.constEnd()) {
        const QFileInfo file(module->GetXMLTableName());
        // The stored sizes are reused only when path, modification time and size all match the
        // stamp taken in EvaluateCDSIntegrity; otherwise the module's dataset is opened to read
        // them.
        if (checked->fileName == file.filePath() && file.lastModified() == checked->modified &&
            file.size() == checked->bytes)
            return checked->fieldSizes;
    }
    module->DataSetOpen();
    sizes = fieldSizesOf(module->ClientDataSet());
    module->DataSetClose();
    return sizes;
}

void TDataModule_BRIEFCASECONTAINER::SetPhysicalSizeVariables() {
    Trace::Enter(ClassLabel + QStringLiteral("SetPhysicalSizeVariables"));
    QHash<QString, int> sizes;
    QString sizesOf;
    for (const FieldSize& size : FieldSizes) {
        const QString tableName = QString::fromLatin1(size.tableName);
        if (tableName != sizesOf) {
            sizes = FieldSizesOf(tableName);
            sizesOf = tableName;
        }
        const QString fieldName = QString::fromLatin1(size.fieldName);
        const auto found = sizes.constFind(fieldName);
        // A field missing from its table throws at once: settings of earlier entries are already
        // changed and those of later entries keep their old values.
        if (found == sizes.constEnd())
            throw pavilo::data::DataSetError(
                QStringLiteral("%1: Field '%2' not found").arg(tableName, fieldName));
        *size.setting = *found;
    }
    // The settings are traced only after all were set; the line of dbpwItemUnit puts "=" right
    // after the name, the others " = ".
    for (const FieldSize& size : FieldSizes) {
        const QString name = QString::fromLatin1(size.settingName);
        const QString value = QString::number(*size.setting);
        Trace::Write(name == QLatin1String("dbpwItemUnit")
                         ? QStringLiteral("APPLICATIONGLOBAL.dbpwItemUnit= ") + value
                         : QStringLiteral("APPLICATIONGLOBAL.") + name + QStringLiteral(" = ") +
                               value);
    }
    Trace::Leave();
}
