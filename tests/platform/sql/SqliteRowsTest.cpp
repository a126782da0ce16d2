// A table of an SQLite store reads alike through SQLite's own interface (the road a whole-table
// read takes) and through Qt's driver, whatever each cell holds: SQLite keeps any kind of value
// in any column, so odd cells are written here as they could come from another program.
#include "platform/sql/SqliteRows.h"

#include "platform/core/Currency.h"
#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlTableGateway.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pavilo::sql;
using pavilo::Currency;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

// Eleven columns follow the key, one per cell of an OddRows row and in the same order, so a case's
// column index 4 is item_price and 5 is item_percent.
const QString ItemTable = QStringLiteral(
    "create table ITEM (item_key integer not null primary key, item_name varchar(40), "
    "item_count smallint, item_big bigint, item_ratio double precision, "
    "item_price numeric(18,4), item_percent numeric(7,3), item_day date, "
    "item_clock time, item_stamp timestamp, item_memo text, item_data blob);");

// Each row's cells as SQL text, in the table's column order after the key.
const char* const OddRows[][11] = {
    {"null", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null"},
    {"'plain'", "7", "42", "0.5", "24.5", "1.25", "'2024-02-29'", "'13:14:15.678'",
     "'2024-03-01 10:00:00.000'", "'memo'", "x'00ff10'"},
    {"''", "3000000000", "9223372036854775807", "7", "18", "3", "20240229", "'24:00:00'",
     "'2024-03-01T10:00:00'", "''", "'text in a blob'"},
    {"'Grüße Ελλάδα 日本'", "'abc'", "1.5", "'text'", "0.0078125", "-0.0625", "'2024-13-01'",
     "'10:00'", "'2024-03-01'", "'Grüße' || char(0) || 'x'", "12"},
    {"'a' || char(0) || 'b'", "2.5", "'x'", "-0.0", "-1.00005", "0.0005", "'2024-02-30'",
     "'rubbish'", "'2024-03-01T10:00:00+02:00'", "'𝄞 clef'", "x''"},
    {"'𝄞'", "-2147483649", "-9223372036854775808", "1e300", "123456789.12345", "12", "'x'",
     "'23:59:59.999'", "'2024-03-01 10:00:00.5'", "'a'", "2.5"},
    {"'x'", "-2147483648", "0", "-1e-300", "-92233720368.5477", "-0.001", "' 2024-01-01 '", "''",
     "'2024-03-01 24:00:00'", "null", "null"},
    {"' padded '", "2147483647", "1", "3", "1e-7", "99", "'2024-01-01T00:00:00'", "'00:00:00'",
     "'2024-03-01 10:00:61'", "null", "null"},
    {"null", "null", "null", "null", "0.0000505", "null", "null", "null",
     "' 2024-03-01 10:00:00.000 '", "null", "null"},
    {"null", "null", "null", "null", "null", "null", "null", "null", "'rubbish'", "null", "null"},
};

// Each test gets its own SQLite store holding an empty ITEM table; db_ is only set once SetUp
// passes the store check.
class SqliteRows : public ::testing::Test {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(StoreKind::Sqlite);
        db_ = TestDatabase::create(StoreKind::Sqlite, ItemTable);
    }

    // The cells are pasted unquoted after the key, so each one must already be a SQL literal or
    // expression; key 2 with the second row gives "2, 'plain', 7, 42, …". A failed ASSERT here
    // ends only this helper, not the calling test.
    void insert(int key, const char* const (&cells)[11]) {
        QString values = QString::number(key);
        for (const char* cell : cells)
            values += QStringLiteral(", ") + QString::fromUtf8(cell);
        QSqlQuery q(db_->connection().database());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into ITEM values (%1)").arg(values)))
            << values.toStdString();
    }

    // Through SQLite's own interface, as a whole-table read goes.
    QList<QVariantList> readDirectly(QString* error = nullptr) {
        // Rows are appended through the callback one by one, so after an SqlError the rows read
        // before it are still returned.
        QList<QVariantList> rows;
        SqlTableGateway gateway(db_->connection(), QStringLiteral("ITEM"));
        try {
            gateway.fetchAll([&rows](const QVariantList& row) { rows.append(row); });
        } catch (const SqlError& e) {
            // With no place for the message, the error is rethrown and the test fails; with one,
            // only the message is kept, for comparison against the driver's.
            if (!error)
                throw;
            *error = e.message();
        }
        return rows;
    }

    // Through Qt's driver, as a whole-table read of another engine goes.
    QList<QVariantList> readThroughTheDriver(QString* error = nullptr) {
        SqlTableGateway gateway(db_->connection(), QStringLiteral("ITEM"));
        // The driver's values are converted by the same column descriptions the direct read uses,
        // so the two reads differ only in how the cells are fetched.
        const QList<ColumnInfo> columns = gateway.columns();
        QSqlQuery q(db_->connection().database());
        q.setForwardOnly(true);
        // High precision asks Qt not to round numeric cells to double before fetchAllFromDriver
        // converts them.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // EXPECT rather than ASSERT, since a test may not return from inside a function returning
        // a value.
        EXPECT_TRUE(q.exec(QStringLiteral("select * from ITEM")));
        QList<QVariantList> rows;
        try {
            fetchAllFromDriver(q, columns, QStringLiteral("ITEM"),
                               [&rows](const QVariantList& row) { rows.append(row); });
        } catch (const SqlError& e) {
            if (!error)
                throw;
            *error = e.message();
        }
        return rows;
    }

    std::unique_ptr<TestDatabase> db_;
};

// Sizes are asserted first so the cell indexing below stays in range.
void expectAlike(const QList<QVariantList>& direct, const QList<QVariantList>& driver) {
    ASSERT_EQ(direct.size(), driver.size());
    for (qsizetype r = 0; r < driver.size(); ++r) {
        ASSERT_EQ(direct[r].size(), driver[r].size());
        for (qsizetype c = 0; c < driver[r].size(); ++c) {
            const QVariant& a = direct[r][c];
            const QVariant& b = driver[r][c];
            // The type is checked on its own because QVariant equality can hold across different
            // numeric types.
            EXPECT_EQ(a.typeId(), b.typeId()) << "row " << r << ", column " << c;
            EXPECT_TRUE(a == b) << "row " << r << ", column " << c << ": "
                                << a.toString().toStdString() << " against "
                                << b.toString().toStdString();
        }
    }
}

TEST_F(SqliteRows, EveryKindOfCellReadsAsTheDriverReadsIt) {
    // key ends as the number of rows written, ten, which the direct read must return.
    int key = 0;
    for (const auto& cells : OddRows)
        insert(++key, cells);

    // The direct read has no error place here, so any refusal of these cells fails the test.
    const QList<QVariantList> direct = readDirectly();

    ASSERT_EQ(direct.size(), key);
    expectAlike(direct, readThroughTheDriver());
}

// Each case writes one row with a single bad cell and nulls elsewhere; both roads must refuse it,
// with the same non-empty message.
TEST_F(SqliteRows, ACellThatIsNoValueOfItsColumnIsRefusedAlike) {
    const struct {
        const char* what;
        int column; // of the cells after the key
        const char* cell;
    } cases[] = {
        {"text as an amount", 4, "'abc'"},
        {"an amount beyond the range", 4, "1e300"},
        {"text as an exact decimal", 5, "'x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's row is removed so each read sees only this case's row; the result of
        // the delete is not checked.
        QSqlQuery(db_->connection().database()).exec(QStringLiteral("delete from ITEM"));
        const char* cells[11] = {"null", "null", "null", "null", "null", "null",
                                 "null", "null", "null", "null", "null"};
        cells[c.column] = c.cell;
        // Binds the filled array as the const array type insert takes.
        const char* const(&row)[11] = cells;
        insert(1, row);
        QString directError;
        QString driverError;
        // The rows returned are ignored; only the two messages are compared.
        readDirectly(&directError);
        readThroughTheDriver(&driverError);
        // An empty message means the direct read accepted the cell, which would also make an empty
        // driver message pass the next check.
        EXPECT_FALSE(directError.isEmpty());
        EXPECT_EQ(directError, driverError);
    }
}

} // namespace
