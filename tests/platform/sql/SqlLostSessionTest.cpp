// A session the server ended (killed from another connection of the server) comes back at the
// connection's next step, whatever the step: a read runs on a fresh session as if nothing had
// happened; a write meets the loss once (its error goes to the caller, nothing is repeated)
// and the next write reaches the server.
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTableGateway.h"
#include "support/TestDatabases.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::sql;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

const QString kDdl =
    QStringLiteral("create table CUSTOMER (cstmr_key integer not null primary key, "
                   "cstmr_last_name varchar(40));");

RowChange insertOf(int key, const QString& name) {
    RowChange change;
    change.kind = ChangeKind::Insert;
    FieldChange keyField;
    keyField.name = QStringLiteral("cstmr_key");
    keyField.type = ColumnType::Integer;
    keyField.newValue = key;
    FieldChange nameField;
    nameField.name = QStringLiteral("cstmr_last_name");
    nameField.newValue = name;
    change.fields = {keyField, nameField};
    return change;
}

class LostSession : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        db_ = TestDatabase::create(GetParam(), kDdl);
    }

    // Ends the connection's session from the server's side.
    void kill(SqlConnection& connection) {
        const bool mariaDb = GetParam() == StoreKind::MariaDb;
        QSqlQuery own(connection.database());
        ASSERT_TRUE(own.exec(mariaDb ? QStringLiteral("select connection_id()")
                                     : QStringLiteral("select current_connection from "
                                                      "rdb$database")) &&
                    own.next());
        const QString id = own.value(0).toString();
        own.finish();
        QSqlQuery admin(db_->connection().database());
        ASSERT_TRUE(admin.exec(mariaDb ? QStringLiteral("KILL ") + id
                                       : QStringLiteral("delete from mon$attachments where "
                                                        "mon$attachment_id = ") +
                                             id))
            << admin.lastError().text().toStdString();
    }

    int storedRows() {
        int rows = 0;
        SqlTableGateway reader(db_->connection(), QStringLiteral("CUSTOMER"));
        reader.fetchAll([&](const QVariantList&) { ++rows; });
        return rows;
    }

    std::unique_ptr<TestDatabase> db_;
};

TEST_P(LostSession, EveryReadRunsOnAFreshSessionAsIfNothingHappened) {
    const struct {
        const char* road;
        std::function<void(SqlConnection&)> step;
    } reads[] = {
        {"the rows of a table",
         [](SqlConnection& c) {
             SqlTableGateway table(c, QStringLiteral("CUSTOMER"));
             table.fetchAll([](const QVariantList&) {});
         }},
        {"the columns of a table",
         [](SqlConnection& c) {
             EXPECT_EQ(SqlTableGateway(c, QStringLiteral("CUSTOMER")).columns().size(), 2);
         }},
        {"the length of a text field",
         [](SqlConnection& c) {
             EXPECT_EQ(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("cstmr_last_name")),
                       40);
         }},
        {"a transaction begun",
         [](SqlConnection& c) {
             c.startTransaction();
             SqlTableGateway(c, QStringLiteral("CUSTOMER")).apply(insertOf(7, "Begun"));
             c.commit();
         }},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.road);
        SqlConnection program(QStringLiteral("Program"));
        db_->configure(program);
        program.setConnected(true);
        const quint64 session = program.session();
        kill(program);
        EXPECT_NO_THROW(read.step(program));
        EXPECT_NE(program.session(), session) << "no fresh session";
    }
    EXPECT_EQ(storedRows(), 1);
}

TEST_P(LostSession, AWriteMeetsTheLossOnceAndTheNextWriteIsStored) {
    SqlConnection program(QStringLiteral("Program"));
    db_->configure(program);
    program.setConnected(true);
    SqlTableGateway table(program, QStringLiteral("CUSTOMER"));
    table.apply(insertOf(1, "Before"));
    kill(program);
    EXPECT_THROW(table.apply(insertOf(2, "Lost")), SqlError);
    EXPECT_EQ(storedRows(), 1) << "a write met by the loss is not repeated";
    table.apply(insertOf(3, "After"));
    EXPECT_EQ(storedRows(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, LostSession,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

} // namespace
