/*
 * Checks the script runner in two parts: splitSqlScript, fed literal scripts and compared with the
 * statement lists they must yield, and executeScript, run on each engine through TestDatabase. The
 * split cases show the expected rules. Statements come back trimmed and without their terminator.
 * A semicolon inside quoted text, a quoted name or a comment does not end a statement. Firebird's
 * SET TERM and MariaDB's DELIMITER lines switch the terminator without being statements
 * themselves. Empty statements are dropped. The engine tests cover a schema whose statements
 * depend on each other, a failure partway through, and a closed connection.
 */
#include "platform/sql/SqlScript.h"

#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pavilo::sql;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

// One split case: name becomes the test's suffix through the name generator below, so each must be
// unique and usable as a gtest name.
struct SplitCase {
    const char* name;
    const char* script;
    QStringList expected;
};

class SplitSqlScript : public ::testing::TestWithParam<SplitCase> {};

// The whole list is compared, so order, count and the trimming of each statement all matter.
TEST_P(SplitSqlScript, GivesTheStatementsInOrder) {
    EXPECT_EQ(splitSqlScript(QString::fromUtf8(GetParam().script)), GetParam().expected);
}

// In the BlankStatements case, a run of bare terminators and whitespace yields an empty list, not
// empty strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSqlScript,
    ::testing::Values(
        SplitCase{"Plain",
                  "create table a (x int);\ncreate table b (y int);",
                  {"create table a (x int)", "create table b (y int)"}},
        SplitCase{"LastWithoutTerminator", "select 1;\n select 2  \n", {"select 1", "select 2"}},
        SplitCase{"SemicolonInText",
                  "insert into a values ('x;y', 'it''s;');",
                  {"insert into a values ('x;y', 'it''s;')"}},
        SplitCase{"SemicolonInQuotedName",
                  "create table \"a;b\" (x int);",
                  {"create table \"a;b\" (x int)"}},
        SplitCase{"Comments",
                  "-- first; not a statement\ncreate table a (x int); /* b; */\n",
                  {"create table a (x int)"}},
        SplitCase{"FirebirdSetTerm",
                  "SET TERM ^ ;\nCREATE TRIGGER t FOR a BEFORE INSERT AS BEGIN new.x = 1; END^\n"
                  "SET TERM ; ^\ncreate table b (y int);",
                  {"CREATE TRIGGER t FOR a BEFORE INSERT AS BEGIN new.x = 1; END",
                   "create table b (y int)"}},
        SplitCase{"MariaDbDelimiter",
                  "DELIMITER $$\nCREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW BEGIN SET "
                  "NEW.x = 1; END$$\nDELIMITER ;\ncreate table b (y int);",
                  {"CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW BEGIN SET NEW.x = 1; END",
                   "create table b (y int)"}},
        SplitCase{"BlankStatements", " ; ;\n;", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ExecuteScript : public ::testing::TestWithParam<StoreKind> {
protected:
    // Each engine test first passes its store through PAVILO_SKIP_UNLESS_STORE, so engines that
    // are not available are skipped rather than failed.
    void SetUp() override { PAVILO_SKIP_UNLESS_STORE(GetParam()); }
};

// Counts rows with a direct query on the connection, bypassing the script runner.
int countRows(SqlConnection& c, const QString& table) {
    QSqlQuery q(c.database());
    EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from ") + table));
    // Gives -1 when no row comes back. EXPECT_TRUE is used above instead of ASSERT_TRUE because
    // gtest's fatal assertions only work in void functions.
    return q.next() ? q.value(0).toInt() : -1;
}

TEST_P(ExecuteScript, RunsDependentDdlAndDataStatements) {
    // The second table refers to the first, so the first must be committed before it.
    auto db = TestDatabase::create(
        GetParam(),
        QStringLiteral("create table parent_t (id integer not null primary key);\n"
                       "commit;\n"
                       "create table child_t (id integer not null primary key, parent_id integer "
                       "references parent_t (id));\n"
                       "insert into parent_t (id) values (1);\n"
                       "insert into child_t (id, parent_id) values (10, 1);\n"));
    // One row in child_t shows every statement ran in order, including the insert that needs
    // parent_t's row.
    EXPECT_EQ(countRows(db->connection(), QStringLiteral("child_t")), 1);
}

TEST_P(ExecuteScript, StopsAtTheFailingStatementAndNamesIt) {
    auto db = TestDatabase::create(GetParam(), QString());
    try {
        executeScript(db->connection(), QStringLiteral("create table a_t (id integer);\n"
                                                       "insert into no_such_table values (1);\n"
                                                       "create table b_t (id integer);"));
        // Reaching this line means the bad insert went unreported.
        FAIL() << "expected SqlError";
    } catch (const SqlError& e) {
        // Statements are counted from 1: the insert into no_such_table is the second.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Statement 2 of the script failed")))
            << e.message().toStdString();
    }
    // A count of 0, not -1, shows a_t exists, so the statement before the failure stays applied.
    EXPECT_EQ(countRows(db->connection(), QStringLiteral("a_t")), 0);
    QSqlQuery q(db->connection().database());
    // b_t comes after the failing statement, so the select must fail because the table does not
    // exist.
    EXPECT_FALSE(q.exec(QStringLiteral("select count(*) from b_t")));
}

TEST_P(ExecuteScript, RefusesAClosedConnection) {
    auto db = TestDatabase::create(GetParam(), QString());
    // With the connection closed, executeScript must throw before running anything.
    db->connection().setConnected(false);
    EXPECT_THROW(executeScript(db->connection(), QStringLiteral("create table a_t (id integer)")),
                 SqlError);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExecuteScript,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

} // namespace
