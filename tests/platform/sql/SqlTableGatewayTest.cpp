/*
 * Exercises SqlTableGateway on each engine through one table, ITEM, with a column of every
 * ColumnType, declared in each dialect by itemDdl. Rows are QVariantLists in kColumns order.
 * change() turns an old row and a new row into the RowChange that apply() consumes, and fetch()
 * collects what fetchAll() hands back. expectRowsEqual compares rows read with rows written,
 * checking Currency by raw value and stamps by wall-clock date and time. Separate suites cover a
 * table without a key and the text forms a SQLite stamp may take.
 */
#include "platform/sql/SqlTableGateway.h"

#include "support/TestDatabases.h"

#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pavilo::sql;
using pavilo::Currency;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

// One table with every column type, written in each engine's own dialect.
QString itemDdl(StoreKind engine) {
    // Column order here must match kColumns, since rows are positional and
    // DescribesColumnsInSelectOrder checks it.
    switch (engine) {
    case StoreKind::Firebird:
    case StoreKind::FirebirdServer:
        return QStringLiteral(
            "create table ITEM (item_key integer not null primary key, item_name varchar(40), "
            "item_count smallint, item_big bigint, item_ratio double precision, "
            "item_price numeric(18,4), item_percent numeric(7,3), item_day date, "
            "item_clock time, item_stamp timestamp, item_memo blob sub_type text, "
            "item_data blob sub_type binary);");
    case StoreKind::Sqlite:
    case StoreKind::Briefcase:
        return QStringLiteral(
            "create table ITEM (item_key integer not null primary key, item_name varchar(40), "
            "item_count smallint, item_big bigint, item_ratio double precision, "
            "item_price numeric(18,4), item_percent numeric(7,3), item_day date, "
            "item_clock time, item_stamp timestamp, item_memo text, item_data blob);");
    case StoreKind::MariaDb:
        return QStringLiteral(
            "create table ITEM (item_key int not null primary key, item_name varchar(40), "
            "item_count smallint, item_big bigint, item_ratio double, "
            "item_price decimal(18,4), item_percent decimal(7,3), item_day date, "
            "item_clock time(3), item_stamp datetime(3), item_memo longtext, "
            "item_data longblob);");
    }
    // Reached only for a value no case names; it gives an empty script.
    return QString();
}

struct Column {
    const char* name;
    ColumnType type;
};

// Declaration order of ITEM's columns with the ColumnType the gateway is expected to report; index
// 0 is the key, index 5 the money column, index 9 the stamp.
const Column kColumns[] = {
    {"item_key", ColumnType::Integer},    {"item_name", ColumnType::String},
    {"item_count", ColumnType::SmallInt}, {"item_big", ColumnType::LargeInt},
    {"item_ratio", ColumnType::Float},    {"item_price", ColumnType::Currency},
    {"item_percent", ColumnType::Bcd},    {"item_day", ColumnType::Date},
    {"item_clock", ColumnType::Time},     {"item_stamp", ColumnType::DateTime},
    {"item_memo", ColumnType::Memo},      {"item_data", ColumnType::Blob},
};
constexpr int kColumnCount = int(std::size(kColumns));

using Row = QVariantList; // values in kColumns order

// A change of the whole row: old values (as read) and new values (as written).
RowChange change(ChangeKind kind, const Row& oldRow, const Row& newRow) {
    RowChange c;
    c.kind = kind;
    for (int i = 0; i < kColumnCount; ++i) {
        FieldChange f;
        f.name = QString::fromLatin1(kColumns[i].name);
        f.type = kColumns[i].type;
        // QVariantList::value gives a null QVariant past the end, so an empty Row() stands for
        // all-null old values on insert or new values on delete.
        f.oldValue = oldRow.value(i);
        f.newValue = newRow.value(i);
        // Only a Modify marks fields changed, and only where old and new differ; insert and delete
        // leave every flag false.
        f.changed = kind == ChangeKind::Modify && !(oldRow.value(i) == newRow.value(i));
        // Only the first column, item_key, is flagged as key.
        f.flags.inKey = i == 0;
        c.fields.append(f);
    }
    return c;
}

Row nullRow(int key) {
    // Row(kColumnCount) holds 12 null QVariants; only the key is set.
    Row r(kColumnCount);
    r[0] = key;
    return r;
}

// Mixes multi-byte letters, both quote kinds, markup characters and a newline, so any escaping or
// encoding loss shows up.
const QString kAwkwardText = QString::fromUtf8("Grüße Ελλάδα 日本 \"quoted\" 'apos' <a&b>\nline");

Row fullRow(int key, bool wideCurrency) {
    QByteArray bytes;
    // Every byte value 0 to 255, including zero bytes, must survive in the binary column.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Values sit at edges: -32768 is the smallest short, 9007199254740993 is 2^53 + 1 and cannot
    // be held exactly in a double, 0.1 has no exact binary form, and 2024-02-29 is a leap day. The
    // wide currency has 18 digits (-12345678901234.5678 at four decimals); the narrow one has 15
    // (-92233720368.5477). The text is cut to 40 characters to fit varchar(40).
    return Row{key,
               kAwkwardText.left(40),
               short(-32768),
               qlonglong(9007199254740993LL),
               0.1,
               QVariant::fromValue(wideCurrency ? Currency::fromRaw(-123456789012345678LL)
                                                : Currency::fromRaw(-922337203685477LL)),
               QStringLiteral("-1234.567"),
               QDate(2024, 2, 29),
               QTime(13, 14, 15, 678),
               QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 987)),
               kAwkwardText.repeated(500),
               bytes};
}

class GatewayOnEngine : public ::testing::TestWithParam<StoreKind> {
protected:
    // Each test gets a fresh database holding an empty ITEM and a gateway bound to that table.
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        db_ = TestDatabase::create(GetParam(), itemDdl(GetParam()));
        gateway_ = std::make_unique<SqlTableGateway>(db_->connection(), QStringLiteral("ITEM"));
    }

    QList<Row> fetch() {
        QList<Row> rows;
        // fetchAll calls back once per row, and rows are kept in the order they arrive.
        gateway_->fetchAll([&](const QVariantList& row) { rows.append(row); });
        return rows;
    }

    // SQLite keeps exact decimals as binary floating point: 15 significant digits survive.
    bool keepsEighteenDigits() const { return GetParam() != StoreKind::Sqlite; }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<SqlTableGateway> gateway_;
};

// Checks each column separately so that SCOPED_TRACE names the failing column.
void expectRowsEqual(const Row& actual, const Row& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(kColumns[i].name);
        const QVariant& a = actual.at(i);
        const QVariant& e = expected.at(i);
        // An expected null must be read back as null, not as an empty string or zero.
        if (e.isNull()) {
            EXPECT_TRUE(a.isNull()) << a.toString().toStdString();
            continue;
        }
        // The metaType check first ensures the value arrives as Currency, not as a number or
        // string that merely prints alike.
        if (e.metaType() == QMetaType::fromType<Currency>()) {
            ASSERT_EQ(a.metaType(), QMetaType::fromType<Currency>());
            EXPECT_EQ(a.value<Currency>().raw(), e.value<Currency>().raw());
        } else if (e.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(a.toDateTime().date(), e.toDateTime().date());
            EXPECT_EQ(a.toDateTime().time(), e.toDateTime().time());
        } else {
            EXPECT_EQ(a, e) << a.toString().toStdString() << " vs " << e.toString().toStdString();
        }
    }
}

TEST_P(GatewayOnEngine, DescribesColumnsInSelectOrder) {
    const QList<ColumnInfo> columns = gateway_->columns();
    ASSERT_EQ(columns.size(), kColumnCount);
    for (int i = 0; i < kColumnCount; ++i) {
        SCOPED_TRACE(kColumns[i].name);
        // Lowercased because Firebird reports unquoted names in upper case.
        EXPECT_EQ(columns.at(i).name.toLower(), QString::fromLatin1(kColumns[i].name));
        EXPECT_EQ(columns.at(i).type, kColumns[i].type);
    }
    // Only the key is declared not null, so only it is required.
    EXPECT_TRUE(columns.at(0).required);
    EXPECT_FALSE(columns.at(1).required);
    // Size and precision/scale come straight from varchar(40), numeric(18,4) and numeric(7,3) in
    // the DDL.
    EXPECT_EQ(columns.at(1).size, 40);
    EXPECT_EQ(columns.at(5).precision, 18);
    EXPECT_EQ(columns.at(5).scale, 4);
    EXPECT_EQ(columns.at(6).precision, 7);
    EXPECT_EQ(columns.at(6).scale, 3);
}

// SQLite gets the 15-digit amount, since it keeps only that many.
TEST_P(GatewayOnEngine, EveryTypeSurvivesTheRoundTripExactly) {
    const Row row = fullRow(1, keepsEighteenDigits());
    gateway_->apply(change(ChangeKind::Insert, Row(), row));
    // The second row checks the smallest step of each decimal column, 0.0003 at scale 4 and 0.001
    // at scale 3, with every other field null.
    Row smallAmounts = nullRow(2);
    smallAmounts[5] = QVariant::fromValue(Currency::fromRaw(3)); // 0.0003
    smallAmounts[6] = QStringLiteral("0.001");
    gateway_->apply(change(ChangeKind::Insert, Row(), smallAmounts));

    // Rows are expected back in key order: index 0 is key 1.
    const QList<Row> rows = fetch();
    ASSERT_EQ(rows.size(), 2);
    expectRowsEqual(rows.at(0), row);
    expectRowsEqual(rows.at(1), smallAmounts);
}

TEST_P(GatewayOnEngine, NullsAreWrittenReadAndFoundAgain) {
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
    QList<Row> rows = fetch();
    ASSERT_EQ(rows.size(), 1);
    expectRowsEqual(rows.at(0), nullRow(1));

    // Every field takes part in finding the row; null read values must match null columns.
    Row named = nullRow(1);
    named[1] = QStringLiteral("named");
    // The old values are the row as read, all null but the key, so the row is found only if null
    // old values match null columns.
    gateway_->apply(change(ChangeKind::Modify, rows.at(0), named));
    rows = fetch();
    expectRowsEqual(rows.at(0), named);

    // And back to null.
    gateway_->apply(change(ChangeKind::Modify, named, nullRow(1)));
    // The delete finds the row by its all-null old values once more.
    gateway_->apply(change(ChangeKind::Delete, nullRow(1), Row()));
    EXPECT_TRUE(fetch().isEmpty());
}

TEST_P(GatewayOnEngine, ModifiesAndDeletesTheRowAsRead) {
    const Row first = fullRow(1, keepsEighteenDigits());
    gateway_->apply(change(ChangeKind::Insert, Row(), first));
    gateway_->apply(change(ChangeKind::Insert, Row(), fullRow(2, keepsEighteenDigits())));
    // The first fetched row is key 1; its values as read, not as written, become the old values.
    const Row asRead = fetch().at(0);

    Row edited = asRead;
    edited[1] = QStringLiteral("renamed");
    edited[5] = QVariant::fromValue(Currency::fromRaw(1234500));
    edited[9] = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6));
    edited[10] = QStringLiteral("new memo");
    // Columns 1, 5, 9 and 10 differ, so these are the fields marked changed.
    gateway_->apply(change(ChangeKind::Modify, asRead, edited));
    QList<Row> rows = fetch();
    ASSERT_EQ(rows.size(), 2);
    expectRowsEqual(rows.at(0), edited);

    // The edited values are now what the store holds, so they serve as the old values for the
    // delete.
    gateway_->apply(change(ChangeKind::Delete, edited, Row()));
    rows = fetch();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 2);
}

// Money read back is the decimal written. Where the column keeps fewer digits (SQLite's 15
// significant ones) a wider amount is refused by its field and nothing is stored; an amount
// stored by other hands that is no currency value is said so when read, never a blank.
TEST_P(GatewayOnEngine, MoneyIsKeptExactlyOrRefused) {
    // Fifteen digits at four decimals, the most SQLite can keep, so every engine must store it
    // exactly.
    const Currency fifteenDigits = Currency::fromRaw(-999'999'999'999'999); // -99999999999.9999
    Row row = nullRow(1);
    row[5] = QVariant::fromValue(fifteenDigits);
    gateway_->apply(change(ChangeKind::Insert, Row(), row));
    ASSERT_EQ(fetch().at(0).at(5).value<Currency>(), fifteenDigits);
    // The remaining checks concern SQLite's 15-digit limit and apply there only.
    if (GetParam() != StoreKind::Sqlite)
        return;
    Row wide = nullRow(2);
    // Raw 1000000000000001 is 100000000000.0001 at four decimals: 16 significant digits.
    wide[5] = QVariant::fromValue(Currency::fromRaw(1'000'000'000'000'001)); // 16 digits
    try {
        gateway_->apply(change(ChangeKind::Insert, Row(), wide));
        FAIL() << "a wider amount was stored";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), "Value \"100000000000.0001\" is not a valid currency value for "
                               "field 'item_price': the store keeps 15 significant digits");
    }
    // The refused insert leaves only the first row.
    EXPECT_EQ(fetch().size(), 1);
    QSqlQuery other(db_->connection().database());
    // Written directly, bypassing the gateway's own check, to put a value in the column that
    // reading must refuse.
    ASSERT_TRUE(other.exec(QStringLiteral("update ITEM set item_price = 9.3e17")));
    try {
        fetch();
        FAIL() << "an amount beyond the range was read";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().contains("'item_price'")) << e.message().toStdString();
    }
}

TEST_P(GatewayOnEngine, RowChangedByAnotherUserIsNotFound) {
    gateway_->apply(change(ChangeKind::Insert, Row(), fullRow(1, false)));
    const Row asRead = fetch().at(0);
    // A second query on the same connection stands in for another user changing the row behind the
    // gateway.
    QSqlQuery other(db_->connection().database());
    // Only item_count changes; with every field compared, the row as read no longer matches.
    ASSERT_TRUE(other.exec(QStringLiteral("update ITEM set item_count = 5")));

    Row edited = asRead;
    edited[1] = QStringLiteral("mine");
    const QString expected = QStringLiteral("Record not found or changed by another user");
    try {
        // Both modify and delete are refused with the same message.
        gateway_->apply(change(ChangeKind::Modify, asRead, edited));
        FAIL() << "expected SqlError";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), expected);
    }
    try {
        gateway_->apply(change(ChangeKind::Delete, asRead, Row()));
        FAIL() << "expected SqlError";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), expected);
    }
    // Found by its key alone, the change goes through.
    gateway_->apply(change(ChangeKind::Modify, asRead, edited), UpdateMode::WhereKeyOnly);
    // WhereKeyOnly matches on item_key alone, so the other user's change to item_count does not
    // stop it.
    EXPECT_EQ(fetch().at(0).at(1).toString(), QStringLiteral("mine"));
}

// WhereChanged matches on the key plus the fields marked changed.
TEST_P(GatewayOnEngine, WhereChangedComparesOnlyKeyAndChangedFields) {
    gateway_->apply(change(ChangeKind::Insert, Row(), fullRow(1, false)));
    const Row asRead = fetch().at(0);
    QSqlQuery other(db_->connection().database());
    ASSERT_TRUE(other.exec(QStringLiteral("update ITEM set item_count = 5")));

    Row nameEdit = asRead;
    nameEdit[1] = QStringLiteral("mine");
    // Succeeds because only item_name is changed, and the other user's change to item_count is not
    // compared.
    gateway_->apply(change(ChangeKind::Modify, asRead, nameEdit), UpdateMode::WhereChanged);

    Row countEdit = nameEdit;
    countEdit[2] = 7; // the other user's 5 is not what was read
    // Now item_count is changed, and its old value, -32768 as read, no longer matches the stored
    // 5, so the row is not found.
    EXPECT_THROW(
        gateway_->apply(change(ChangeKind::Modify, nameEdit, countEdit), UpdateMode::WhereChanged),
        SqlError);
}

TEST_P(GatewayOnEngine, DuplicateKeyRaisesTheEnginesMessage) {
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
    try {
        gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
        FAIL() << "expected SqlError";
    } catch (const SqlError& e) {
        // The engine's own wording is expected in the message; the last branch covers MariaDB.
        const char* expected = GetParam() == StoreKind::Firebird ? "PRIMARY or UNIQUE KEY"
                               : GetParam() == StoreKind::Sqlite ? "UNIQUE constraint failed"
                                                                 : "Duplicate entry";
        EXPECT_TRUE(e.message().contains(QLatin1String(expected))) << e.message().toStdString();
    }
    // The statement stays usable after the failure.
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(2)));
    // Two rows: the failed duplicate added nothing, and the later insert went through.
    EXPECT_EQ(fetch().size(), 2);
}

TEST_P(GatewayOnEngine, ChangesInsideTheCallersTransactionFollowIt) {
    SqlConnection& c = db_->connection();
    c.startTransaction();
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(2)));
    // Rolling back the caller's transaction must discard both inserts.
    c.rollback();
    EXPECT_TRUE(fetch().isEmpty());
    c.startTransaction();
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(3)));
    gateway_->apply(change(ChangeKind::Delete, nullRow(3), Row()));
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(4)));
    // Within one committed transaction, row 3 was inserted and deleted again, so only row 4
    // remains.
    c.commit();
    ASSERT_EQ(fetch().size(), 1);
    EXPECT_EQ(fetch().at(0).at(0).toInt(), 4);
}

TEST_P(GatewayOnEngine, KeepsWorkingAcrossAReconnect) {
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
    db_->connection().setConnected(false);
    // While disconnected, apply throws rather than failing silently.
    EXPECT_THROW(gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(2))), SqlError);
    db_->connection().setConnected(true);
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(2)));
    EXPECT_EQ(fetch().size(), 2);
}

// The row is deleted behind the gateway, so any statement that looked for it would fail. Since no
// field is marked changed, not throwing shows nothing was sent.
TEST_P(GatewayOnEngine, ModifyWithoutChangedFieldsWritesNothing) {
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
    QSqlQuery other(db_->connection().database());
    ASSERT_TRUE(other.exec(QStringLiteral("delete from ITEM")));
    EXPECT_NO_THROW(gateway_->apply(change(ChangeKind::Modify, nullRow(1), nullRow(1))));
}

TEST_P(GatewayOnEngine, ModifyWritingTheSameValueStillFindsTheRow) {
    Row row = nullRow(1);
    row[1] = QStringLiteral("same");
    gateway_->apply(change(ChangeKind::Insert, Row(), row));
    RowChange c = change(ChangeKind::Modify, row, row);
    // The flag is forced while the value stays equal, so the row must count as found even though
    // no value differs.
    c.fields[1].changed = true; // set back to what it already is
    EXPECT_NO_THROW(gateway_->apply(c));
}

TEST_P(GatewayOnEngine, RefusesNamesThatCouldChangeTheStatement) {
    // A table name carrying a second statement must be refused both when reading and when writing.
    SqlTableGateway odd(db_->connection(), QStringLiteral("ITEM; delete from ITEM"));
    EXPECT_THROW(odd.fetchAll([](const QVariantList&) {}), SqlError);
    EXPECT_THROW(odd.apply(change(ChangeKind::Insert, Row(), nullRow(1))), SqlError);

    RowChange c = change(ChangeKind::Insert, Row(), nullRow(1));
    // A field name that would rewrite the insert's column list must be refused, and the assertion
    // after it shows nothing was stored.
    c.fields[1].name = QStringLiteral("item_name) values (1); --");
    EXPECT_THROW(gateway_->apply(c), SqlError);
    EXPECT_TRUE(fetch().isEmpty());

    // Asking for the columns of a table that does not exist must throw, not return an empty list.
    SqlTableGateway missing(db_->connection(), QStringLiteral("NO_SUCH_TABLE"));
    EXPECT_THROW(missing.columns(), SqlError);
}

TEST_P(GatewayOnEngine, ModifyOrDeleteWithoutAnyWhereFieldIsRefused) {
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(1)));
    gateway_->apply(change(ChangeKind::Insert, Row(), nullRow(2)));
    RowChange c = change(ChangeKind::Delete, nullRow(1), Row());
    // With no field flagged as key, WhereKeyOnly has nothing to match on.
    c.fields[0].flags.inKey = false;
    try {
        gateway_->apply(c, UpdateMode::WhereKeyOnly);
        FAIL() << "expected SqlError";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to find record. No key specified."));
    }
    // Both rows remain, so the refusal came before anything was deleted.
    EXPECT_EQ(fetch().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, GatewayOnEngine,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

// A table without a key may hold equal rows; a delete must not remove more than the one.
class GatewayWithoutKey : public ::testing::TestWithParam<StoreKind> {};

TEST_P(GatewayWithoutKey, ChangeMeetingSeveralRowsIsUndone) {
    // Skipped here in the test body, since this suite has no SetUp.
    PAVILO_SKIP_UNLESS_STORE(GetParam());
    auto db = TestDatabase::create(GetParam(), QStringLiteral("create table NOTE_T (note_text "
                                                              "varchar(20));\n"
                                                              "insert into NOTE_T values ('a');\n"
                                                              "insert into NOTE_T values ('a');"));
    // NOTE_T has no key, and the two rows are identical.
    SqlTableGateway gateway(db->connection(), QStringLiteral("NOTE_T"));
    RowChange c;
    c.kind = ChangeKind::Delete;
    FieldChange f;
    f.name = QStringLiteral("note_text");
    f.oldValue = QStringLiteral("a");
    c.fields.append(f);
    // Matching on note_text alone meets both rows, so apply must throw, and the count below shows
    // the delete was undone.
    EXPECT_THROW(gateway.apply(c), SqlError);
    int rows = 0;
    gateway.fetchAll([&](const QVariantList&) { ++rows; });
    EXPECT_EQ(rows, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, GatewayWithoutKey,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

// SQLite only: the stamp is stored as text without milliseconds.
TEST(SqliteGateway, FindsDateTimesWrittenWithoutMilliseconds) {
    auto db = TestDatabase::create(
        StoreKind::Sqlite,
        QStringLiteral("create table T (k integer primary key, stamp timestamp, name "
                       "varchar(10));\n"
                       "insert into T values (1, '2024-05-06 07:08:09', 'x');"));
    SqlTableGateway gateway(db->connection(), QStringLiteral("T"));
    QVariantList read;
    gateway.fetchAll([&](const QVariantList& row) { read = row; });
    // Read back as a stamp with zero milliseconds.
    ASSERT_EQ(read.at(1).toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    RowChange c;
    c.kind = ChangeKind::Modify;
    const char* names[] = {"k", "stamp", "name"};
    const ColumnType types[] = {ColumnType::Integer, ColumnType::DateTime, ColumnType::String};
    for (int i = 0; i < 3; ++i) {
        FieldChange f;
        f.name = QLatin1String(names[i]);
        f.type = types[i];
        // Old and new values are the row as read, so the match needs the read stamp to equal the
        // stored text without milliseconds.
        f.oldValue = f.newValue = read.at(i);
        c.fields.append(f);
    }
    // Only name changes, but with every field compared, the stamp still takes part in finding the
    // row.
    c.fields[2].newValue = QStringLiteral("y");
    c.fields[2].changed = true;
    EXPECT_NO_THROW(gateway.apply(c));
}

// Stamps as SQLite may hold them (text written by this program or by other tools): each read
// as its wall-clock date and time, a zone suffix ignored, and text that is no stamp as none.
TEST(SqliteGateway, ReadsEachStoredFormOfAStampAsItsWallClockTime) {
    // Each stored text with the stamp it should read as; an invalid QDateTime means the text must
    // read as no stamp.
    const struct {
        const char* stored;
        QDateTime expected;
    } cases[] = {
        {"2024-05-06 07:08:09", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
        {"2024-05-06 07:08:09.120", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 120))},
        {"2024-05-06T07:08:09", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
        {"2024-05-06T07:08:09Z", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
        {"2024-05-06T07:08:09+05:00", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
        {" 2024-05-06 ", QDateTime(QDate(2024, 5, 6), QTime(0, 0))},
        {"2024-05-06x07:08:09", QDateTime()},
        {"2024-13-06 07:08:09", QDateTime()},
        {"not a stamp", QDateTime()},
    };
    QString script = QStringLiteral("create table T (k integer primary key, stamp timestamp);\n");
    // Key i follows each case's index, so rows come back in case order. None of the stored texts
    // contains a quote, so splicing them into the literal is enough here.
    for (int i = 0; i < int(std::size(cases)); ++i)
        script += QStringLiteral("insert into T values (%1, '%2');\n")
                      .arg(i)
                      .arg(QLatin1String(cases[i].stored));
    auto db = TestDatabase::create(StoreKind::Sqlite, script);
    SqlTableGateway gateway(db->connection(), QStringLiteral("T"));
    QList<QDateTime> read;
    // Column 1 is the stamp; column 0 is the key.
    gateway.fetchAll([&](const QVariantList& row) { read << row.at(1).toDateTime(); });
    ASSERT_EQ(read.size(), int(std::size(cases)));
    for (int i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].stored);
        // Validity is checked first; date and time are compared only when a stamp is expected, so
        // the Z and +05:00 cases must keep 07:08:09 as written.
        EXPECT_EQ(read.at(i).isValid(), cases[i].expected.isValid());
        if (cases[i].expected.isValid()) {
            EXPECT_EQ(read.at(i).date(), cases[i].expected.date());
            EXPECT_EQ(read.at(i).time(), cases[i].expected.time());
        }
    }
}

} // namespace
