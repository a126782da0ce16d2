/*
 * Runs the same dataset scenarios against each store engine. A ClientDataSet reads and writes
 * BOOTH through a DataSetProvider, and applyUpdates sends its change log to the store with a given
 * number of refusals allowed. Each refusal reaches OnReconcileError, whose answer (the fixture's
 * `answer`, or the error dialog's choice) decides whether the change is skipped, cancelled or read
 * again. Separate SqlTableGateway writes stand in for another user changing the store, and
 * reread() checks what the store holds through a fresh dataset and provider.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/ReconcileErrorDialog.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/sql/SqlTableGateway.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::Currency;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

// The same BOOTH columns in each engine's dialect: the fee has four decimal places, the note is a
// text blob, and MariaDB's datetime(3) keeps milliseconds.
QString boothDdl(StoreKind engine) {
    switch (engine) {
    case StoreKind::Firebird:
    case StoreKind::FirebirdServer:
        return QStringLiteral("create table BOOTH (booth_key integer not null primary key, "
                              "booth_name varchar(40), booth_fee numeric(18,4), "
                              "booth_booked timestamp, booth_size smallint, "
                              "booth_note blob sub_type text);");
    case StoreKind::Sqlite:
    case StoreKind::Briefcase:
        return QStringLiteral("create table BOOTH (booth_key integer not null primary key, "
                              "booth_name varchar(40), booth_fee numeric(18,4), "
                              "booth_booked timestamp, booth_size smallint, booth_note text);");
    case StoreKind::MariaDb:
        return QStringLiteral("create table BOOTH (booth_key int not null primary key, "
                              "booth_name varchar(40), booth_fee decimal(18,4), "
                              "booth_booked datetime(3), booth_size smallint, "
                              "booth_note longtext);");
    }
    // Reached only for a StoreKind that the switch does not list.
    return QString();
}

// A name with non-ASCII letters, quotes, angle brackets and an ampersand, which must come back
// from the store unchanged.
const QString kName = QString::fromUtf8("Grüße \"Nord\" <Halle> & 日本");
// A leap day one moment before midnight, with milliseconds, which the round trip must keep
// exactly.
const QDateTime kBooked(QDate(2024, 2, 29), QTime(23, 59, 58, 987));

class ProviderOnEngine : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        // Each test gets a freshly created database holding only the empty BOOTH table.
        db = TestDatabase::create(GetParam(), boothDdl(GetParam()));
        provider = std::make_unique<DataSetProvider>(db->connection(), QStringLiteral("BOOTH"),
                                                     QStringLiteral("DataSetProvider_Booth"));
        cds.setProvider(provider.get());
        // Records each refusal as "<kind>: <message>" and answers with `answer`, which is Skip
        // unless a test changes it.
        cds.OnReconcileError = [this](ClientDataSet&, ReconcileError& e, UpdateKind kind,
                                      ReconcileAction& action) {
            refusals << updateKindName(kind) + ": " + e.message;
            action = answer;
        };
        // Opening fetches the empty table through the provider, so tests start with no rows and no
        // changes.
        cds.open();
    }

    void addBooth(int key, const QVariant& name, const QVariant& fee, const QVariant& booked) {
        cds.append();
        cds.fieldByName("booth_key").setAsInteger(key);
        cds.fieldByName("booth_name").setValue(name);
        cds.fieldByName("booth_fee").setValue(fee);
        cds.fieldByName("booth_booked").setValue(booked);
        cds.post();
    }

    // The key column, with the same old and new value, marked as a key so that the gateway can
    // find the row by it.
    static pavilo::sql::FieldChange boothKey(int key) {
        pavilo::sql::FieldChange field{
            QStringLiteral("booth_key"), pavilo::sql::ColumnType::Integer, key, key, false, {}};
        field.flags.inKey = true;
        return field;
    }

    // Another user's rename of a booth, through a gateway of its own.
    void renameBehindTheBack(int key, const QString& from, const QString& to) {
        pavilo::sql::SqlTableGateway other(db->connection(), QStringLiteral("BOOTH"));
        pavilo::sql::FieldChange name{
            QStringLiteral("booth_name"), pavilo::sql::ColumnType::String, from, to, true, {}};
        // A modification found by the key alone, so it succeeds whatever else the row holds.
        other.apply({pavilo::sql::ChangeKind::Modify, {boothKey(key), name}},
                    pavilo::sql::UpdateMode::WhereKeyOnly);
    }

    // What the store holds now, read by a dataset of its own.
    std::unique_ptr<ClientDataSet> reread() {
        auto fresh = std::make_unique<ClientDataSet>(QStringLiteral("reread"));
        // The provider is kept in the fixture because the returned dataset uses it and must
        // outlive this call.
        freshProvider =
            std::make_unique<DataSetProvider>(db->connection(), QStringLiteral("BOOTH"));
        fresh->setProvider(freshProvider.get());
        // Sorted by key, so first() is booth 1 and next() is booth 2.
        fresh->setIndexFieldNames("booth_key");
        fresh->open();
        return fresh;
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataSetProvider> provider;
    std::unique_ptr<DataSetProvider> freshProvider;
    ClientDataSet cds{QStringLiteral("ClientDataSet_Booth")};
    QStringList refusals;
    ReconcileAction answer = ReconcileAction::Skip;
};

TEST_P(ProviderOnEngine, InsertsModificationsAndDeletionsReachTheStoreExactly) {
    EXPECT_EQ(cds.fieldByName("booth_fee").dataType(), FieldType::Currency);
    EXPECT_EQ(cds.fieldByName("booth_name").size(), 40);
    // A large negative raw amount, checked raw against the reread to catch any loss of precision.
    addBooth(1, kName, QVariant::fromValue(Currency::fromRaw(-922337203685477LL)), kBooked);
    addBooth(2, QVariant(), QVariant(), QVariant()); // nulls
    addBooth(3, QStringLiteral("gone"), QVariant::fromValue(Currency::fromRaw(1)), kBooked);
    // A limit of 0 with no refusals returns 0, empties the change log and leaves the cursor on the
    // last appended row.
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.fieldByName("booth_key").asInteger(), 3) << "a clean apply keeps the row";

    cds.locate("booth_key", 2);
    cds.edit();
    cds.fieldByName("booth_name").setAsString("second");
    cds.fieldByName("booth_fee").setAsCurrency(Currency::fromRaw(123456789));
    cds.post();
    cds.locate("booth_key", 1); // a row read with nulls and awkward values is found again
    cds.edit();
    cds.fieldByName("booth_size").setAsInteger(12);
    cds.post();
    cds.locate("booth_key", 3);
    cds.deleteRecord();
    // Three pending changes: two modifications and one deletion.
    EXPECT_EQ(cds.changeCount(), 3);
    EXPECT_EQ(cds.applyUpdates(0), 0) << refusals.join('\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);

    auto back = reread();
    // Booth 3 was deleted, so booths 1 and 2 remain.
    ASSERT_EQ(back->recordCount(), 2);
    back->first();
    EXPECT_EQ(back->fieldByName("booth_name").asString(), kName);
    EXPECT_EQ(back->fieldByName("booth_fee").asCurrency().raw(), -922337203685477LL);
    EXPECT_EQ(back->fieldByName("booth_booked").asDateTime().date(), kBooked.date());
    EXPECT_EQ(back->fieldByName("booth_booked").asDateTime().time(), kBooked.time());
    EXPECT_EQ(back->fieldByName("booth_size").asInteger(), 12);
    back->next();
    EXPECT_EQ(back->fieldByName("booth_name").asString(), "second");
    // Raw 123456789 reads as 12345.6789, so raw amounts are in ten-thousandths, matching the four
    // decimals of numeric(18,4).
    EXPECT_EQ(back->fieldByName("booth_fee").asCurrency().toString(), "12345.6789");
    // Booth 2's booked time stays null, because its edit set only the name and fee.
    EXPECT_TRUE(back->fieldByName("booth_booked").isNull());
    EXPECT_TRUE(back->fieldByName("booth_note").isNull());
}

TEST_P(ProviderOnEngine, DuplicateKeyReachesTheReconcileHandlerAndStaysPending) {
    addBooth(1, QStringLiteral("first"), QVariant(), QVariant());
    ASSERT_EQ(cds.applyUpdates(0), 0);
    addBooth(1, QStringLiteral("again"), QVariant(), QVariant());
    // The unique check of the store, not of the dataset: the dataset has no index here.
    EXPECT_EQ(cds.applyUpdates(0), 1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith("Insert: ")) << refusals[0].toStdString();
    // The prefix "Insert: " is 8 characters, so this requires the store's message to add more than
    // two.
    EXPECT_GT(refusals[0].size(), 10);
    EXPECT_EQ(cds.changeCount(), 1) << "skipped: still in the change log";

    // Cancel drops the refused insert from the change log and removes its local row; the apply
    // still reports the one refusal.
    answer = ReconcileAction::Cancel;
    EXPECT_EQ(cds.applyUpdates(0), 1);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.recordCount(), 1) << "the refused insert was cancelled";
    EXPECT_EQ(reread()->recordCount(), 1);
}

TEST_P(ProviderOnEngine, TooManyRefusalsRollBackTheWholeApply) {
    addBooth(1, QStringLiteral("first"), QVariant(), QVariant());
    ASSERT_EQ(cds.applyUpdates(0), 0);
    addBooth(5, QStringLiteral("fine"), QVariant(), QVariant());
    addBooth(1, QStringLiteral("duplicate"), QVariant(), QVariant());
    // With a limit of 0, the single refusal rolls back the good insert of booth 5 too, and both
    // changes stay pending.
    EXPECT_EQ(cds.applyUpdates(0), 1);
    EXPECT_EQ(reread()->recordCount(), 1) << "the good insert was rolled back with the apply";
    EXPECT_EQ(cds.changeCount(), 2);

    // With -1 there is no limit: booth 5 is stored, and only the skipped duplicate remains.
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(reread()->recordCount(), 2) << "without a limit the good insert is stored";
    EXPECT_EQ(cds.changeCount(), 1);
}

TEST_P(ProviderOnEngine, UpdateDataHandlerDecidesHowTheRowIsFound) {
    addBooth(1, QStringLiteral("Hall A"), QVariant(), QVariant());
    ASSERT_EQ(cds.applyUpdates(0), 0);
    // Another user renames the booth behind this dataset's back.
    renameBehindTheBack(1, QStringLiteral("Hall A"), QStringLiteral("Hall B"));
    cds.edit();
    cds.fieldByName("booth_size").setAsInteger(3);
    cds.post();
    // The local old name "Hall A" no longer matches the stored "Hall B", so the row is not found
    // and the edit is refused.
    EXPECT_EQ(cds.applyUpdates(0), 1) << "found by all its fields: changed by another user";
    // Dropping the refused change leaves the row as it was before the edit, with the old name
    // still held locally.
    cds.cancelUpdates();

    provider->OnUpdateData = [](UpdateData& data) {
        data.providerFlags("booth_name").inWhere = false; // written, not used to find the row
    };
    cds.edit();
    cds.fieldByName("booth_size").setAsInteger(4);
    cds.post();
    EXPECT_EQ(cds.applyUpdates(0), 0) << refusals.join('\n').toStdString();
    EXPECT_EQ(reread()->fieldByName("booth_size").asInteger(), 4);
}

// The reconcile answer "Refresh" drops the change and reads the row again from the store;
// a row that another user deleted goes.
TEST_P(ProviderOnEngine, RefreshReadsTheRefusedRowsAgainFromTheStore) {
    addBooth(1, QStringLiteral("Hall A"), QVariant(), QVariant());
    addBooth(2, QStringLiteral("Hall B"), QVariant(), QVariant());
    ASSERT_EQ(cds.applyUpdates(0), 0);
    // Another user renames booth 1 and deletes booth 2.
    renameBehindTheBack(1, QStringLiteral("Hall A"), QStringLiteral("Hall A East"));
    {
        pavilo::sql::SqlTableGateway other(db->connection(), QStringLiteral("BOOTH"));
        other.apply({pavilo::sql::ChangeKind::Delete, {boothKey(2)}},
                    pavilo::sql::UpdateMode::WhereKeyOnly);
    }
    // Marks booth_key as a key field for these modifications.
    provider->OnUpdateData = [](UpdateData& data) { data.providerFlags("booth_key").inKey = true; };
    // Both booths were read before the other user's changes, so both edits are expected to be
    // refused.
    for (int booth : {1, 2}) {
        ASSERT_TRUE(cds.locate("booth_key", booth));
        cds.edit();
        cds.fieldByName("booth_size").setAsInteger(7);
        cds.post();
    }
    answer = ReconcileAction::Refresh;
    // With no limit the apply does not stop at the first refusal; both reach the handler and both
    // are answered Refresh.
    EXPECT_EQ(cds.applyUpdates(-1), 2);
    EXPECT_EQ(refusals.size(), 2);
    EXPECT_EQ(cds.changeCount(), 0);
    ASSERT_EQ(cds.recordCount(), 1) << "booth 2 is no longer in the store";
    cds.first();
    EXPECT_EQ(cds.fieldByName("booth_key").asInteger(), 1);
    EXPECT_EQ(cds.fieldByName("booth_name").asString(), "Hall A East");
    // The local edit of the size was dropped, and the renamed row was read back from the store.
    EXPECT_TRUE(cds.fieldByName("booth_size").isNull());
}

TEST_P(ProviderOnEngine, UpdateErrorDialogShowsTableErrorAndRowAndGivesTheAction) {
    addBooth(1, QStringLiteral("first"), QVariant(), QVariant());
    ASSERT_EQ(cds.applyUpdates(0), 0);
    addBooth(1, QStringLiteral("again"), QVariant(), QVariant());
    pavilo::dialogs::ScriptedAnswers answers;
    // Choice index 4 is the dialog's Cancel option, as the check on the shown options confirms.
    answers.answerChoice(4); // Cancel
    cds.OnReconcileError = [](ClientDataSet& ds, ReconcileError& e, UpdateKind kind,
                              ReconcileAction& action) {
        // Replaces the fixture's handler: the dialog's choice becomes the reconcile action.
        action = reconcileErrorDialog(ds, e, kind);
    };
    EXPECT_EQ(cds.applyUpdates(0), 1);
    ASSERT_EQ(answers.choices().size(), 1u);
    const auto& shown = answers.choices().front();
    EXPECT_EQ(shown.caption, "Update Error - BOOTH");
    EXPECT_TRUE(shown.text.contains("Update type: Insert"));
    EXPECT_TRUE(shown.text.contains("booth_name\t\tagain", Qt::CaseInsensitive))
        << shown.text.toStdString();
    EXPECT_EQ(shown.options.at(4), "Cancel");
    // The dialog's Cancel dropped the refused insert from the change log.
    EXPECT_EQ(cds.changeCount(), 0);
}

TEST_P(ProviderOnEngine, BriefcaseFileIsReadEvenWhileConnectedAndWrittenOnClose) {
    addBooth(1, QStringLiteral("server row"), QVariant(), QVariant());
    ASSERT_EQ(cds.applyUpdates(0), 0);
    const QString file = QDir::current().filePath(
        QStringLiteral("cdsBOOTH-%1.xml").arg(pavilo::test::storeKindName(GetParam())));
    cds.saveToFile(file);
    cds.close();

    ClientDataSet local(QStringLiteral("local"));
    // The same provider as the closed cds, so changes made from the file can still be applied to
    // the store.
    local.setProvider(provider.get());
    local.setFileName(file);
    local.open();
    local.edit();
    local.fieldByName("booth_name").setAsString("from the file");
    local.post();
    // The edit made on rows read from the file is applied to the store like any other change.
    EXPECT_EQ(local.applyUpdates(0), 0) << "changes still reach the server";
    local.close();
    EXPECT_EQ(reread()->fieldByName("booth_name").asString(), "from the file");
    local.open();
    // Reopening reads the file written on close, which holds the edited name.
    EXPECT_EQ(local.fieldByName("booth_name").asString(), "from the file");
}

// Runs every test once per listed engine, each named by storeKindName; FirebirdServer and
// Briefcase appear in the DDL switch but are not in this list.
INSTANTIATE_TEST_SUITE_P(Engines, ProviderOnEngine,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

} // namespace
