// A session the server ended (killed from another connection of the server) comes back at the
// connection's next step, whatever the step: a read runs on a fresh session as if nothing had
// happened; a write meets the loss once (its error goes to the caller, nothing is repeated)
// and the next write reaches the server. A server that stops answering ends a step, an open, a
// read of rows and a close after one wait of the timeout, with one error. A commit that fails
// leaves no transaction behind, and one whose answer was lost says so, naming the server.
#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTableGateway.h"
#include "support/LoopbackRelay.h"
#include "support/TestDatabases.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace pavilo::sql;
using pavilo::test::LoopbackRelay;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

const QString kDdl =
    QStringLiteral("create table CUSTOMER (cstmr_key integer not null primary key, "
                   "cstmr_last_name varchar(40));");

// An insert (no old name) or a modify of the name of the row with the key.
RowChange changeOf(int key, const QString& oldName, const QString& newName) {
    RowChange change;
    change.kind = oldName.isNull() ? ChangeKind::Insert : ChangeKind::Modify;
    FieldChange keyField;
    keyField.name = QStringLiteral("cstmr_key");
    keyField.type = ColumnType::Integer;
    keyField.oldValue = key;
    keyField.newValue = key;
    keyField.flags.inKey = true;
    FieldChange nameField;
    nameField.name = QStringLiteral("cstmr_last_name");
    nameField.oldValue = oldName;
    nameField.newValue = newName;
    nameField.changed = true;
    change.fields = {keyField, nameField};
    return change;
}

RowChange insertOf(int key, const QString& name) {
    return changeOf(key, QString(), name);
}

// The stored names in key order, as one readable line.
std::string namesIn(SqlConnection& connection) {
    QMap<int, QString> names;
    SqlTableGateway reader(connection, QStringLiteral("CUSTOMER"));
    reader.fetchAll(
        [&](const QVariantList& row) { names.insert(row[0].toInt(), row[1].toString()); });
    return names.values().join(QStringLiteral(", ")).toStdString();
}

class LostSession : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        db_ = TestDatabase::create(GetParam(), kDdl);
    }

    // Ends the connection's session from the server's side.
    void kill(SqlConnection& connection) { pavilo::test::killSession(*db_, connection); }

    std::string storedNames() { return namesIn(db_->connection()); }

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
    EXPECT_EQ(storedNames(), "Begun");
}

// Also a modify, which begins a transaction of its own inside the write (it must not open a
// fresh session there): the next modify has the shape of one prepared on the lost session.
TEST_P(LostSession, AWriteMeetsTheLossOnceAndTheNextWriteIsStored) {
    const struct {
        const char* road;
        QList<RowChange> before;
        RowChange lost;
        const char* storedAfterLoss;
        RowChange after;
        const char* storedAtLast;
    } writes[] = {
        {"an insert",
         {insertOf(1, "Before")},
         insertOf(2, "Lost"),
         "Before",
         insertOf(3, "After"),
         "Before, After"},
        {"a modify",
         {insertOf(1, "Before"), changeOf(1, "Before", "Prepared")},
         changeOf(1, "Prepared", "Lost"),
         "Prepared",
         changeOf(1, "Prepared", "After"),
         "After"},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.road);
        QSqlQuery(db_->connection().database()).exec(QStringLiteral("delete from CUSTOMER"));
        SqlConnection program(QStringLiteral("Program"));
        db_->configure(program);
        program.setConnected(true);
        SqlTableGateway table(program, QStringLiteral("CUSTOMER"));
        for (const RowChange& change : write.before)
            table.apply(change);
        kill(program);
        EXPECT_THROW(table.apply(write.lost), SqlError);
        EXPECT_EQ(storedNames(), write.storedAfterLoss)
            << "a write met by the loss is not repeated";
        table.apply(write.after);
        EXPECT_EQ(storedNames(), write.storedAtLast);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, LostSession,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

// A relay of the test's own between the program and the test MariaDB server.
LoopbackRelay relayToTheServer() {
    return LoopbackRelay(qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST"),
                         qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT").toInt());
}

// Connects the program to the database through the relay, waiting at most the timeout.
void connectThrough(const LoopbackRelay& relay, const TestDatabase& db, SqlConnection& program,
                    int timeoutSeconds) {
    db.configure(program);
    program.setParam(QStringLiteral("HOSTNAME"), relay.address());
    program.timeoutSeconds = timeoutSeconds;
    program.setConnected(true);
}

// A server that stops answering: a relay of the test's own between the program and the server
// holds every byte (the shared test server itself is never held).
class HungServer : public ::testing::TestWithParam<StoreKind> {
protected:
    static constexpr int kTimeoutSeconds = 1;

    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        db_ = TestDatabase::create(GetParam(), kDdl);
        const bool mariaDb = GetParam() == StoreKind::MariaDb;
        relay_ = std::make_unique<LoopbackRelay>(
            qEnvironmentVariable(mariaDb ? "PAVILO_TEST_MYSQL_HOST" : "PAVILO_TEST_FIREBIRD_HOST"),
            qEnvironmentVariable(mariaDb ? "PAVILO_TEST_MYSQL_PORT" : "PAVILO_TEST_FIREBIRD_PORT")
                .toInt());
    }

    // The program's connection reaches the server through the relay.
    void route(SqlConnection& program) const {
        db_->configure(program);
        program.timeoutSeconds = kTimeoutSeconds;
        if (GetParam() == StoreKind::MariaDb) {
            program.setParam(QStringLiteral("HOSTNAME"), relay_->address());
        } else {
            // "host/port:path": the path on the server stays.
            const QString location = db_->location();
            program.setParam(QStringLiteral("DATABASE"),
                             relayHostAndPort() + location.mid(location.indexOf(':')));
        }
    }

    // The program's connection through the relay, with one row stored.
    void connectWithOneRow() {
        route(program_);
        program_.setConnected(true);
        SqlTableGateway(program_, QStringLiteral("CUSTOMER")).apply(insertOf(1, "Before"));
    }

    // The server as an error names it.
    QString serverName() const {
        return GetParam() == StoreKind::MariaDb ? "MySQL server " + relay_->address()
                                                : "InterBase database " + relayHostAndPort();
    }

    QString relayHostAndPort() const { return QString(relay_->address()).replace(':', '/'); }

    // Held far longer than the timeout; a step that waits for it fails the test.
    void hold() { relay_->hold(8 * kTimeoutSeconds * 1000); }

    // One wait of the timeout (or two: the session's and the reopen's), not one per
    // statement; a bound for a loaded machine.
    static constexpr qint64 kBoundMs = 4 * kTimeoutSeconds * 1000;

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<LoopbackRelay> relay_;
    SqlConnection program_{QStringLiteral("Program")};
};

// A modify that begins its own transaction when the server stops: the write ends after one
// wait of the timeout with one error naming the server, and once the server answers again the
// next modify is stored.
TEST_P(HungServer, AModifyEndsWithinTheTimeoutWithOneErrorAndTheNextIsStored) {
    connectWithOneRow();
    SqlTableGateway table(program_, QStringLiteral("CUSTOMER"));

    hold();
    QElapsedTimer clock;
    clock.start();
    QString failure;
    try {
        table.apply(changeOf(1, "Before", "Hung"));
    } catch (const SqlError& error) {
        failure = error.message();
    }
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(
        failure.count(QStringLiteral("did not answer within %1 seconds").arg(kTimeoutSeconds)), 1)
        << failure.toStdString();
    EXPECT_EQ(failure.count(serverName()), 1) << failure.toStdString();
    EXPECT_LT(waited, kBoundMs) << waited;
    EXPECT_TRUE(program_.unanswered());

    relay_->letGo();
    table.apply(changeOf(1, "Before", "After"));
    EXPECT_EQ(namesIn(db_->connection()), "After");
}

// The server stays silent after a step gave up on it: the next step, which opens a fresh
// session, is not held either; once the server answers, a write is stored.
TEST_P(HungServer, TheStepAfterOneThatGaveUpIsNotHeldEither) {
    connectWithOneRow();
    SqlTableGateway table(program_, QStringLiteral("CUSTOMER"));

    hold();
    EXPECT_THROW(table.apply(insertOf(2, "Lost")), SqlError);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(table.apply(insertOf(3, "Still lost")), SqlError);
    EXPECT_LT(clock.elapsed(), kBoundMs);

    relay_->letGo();
    table.apply(insertOf(4, "After"));
    EXPECT_EQ(namesIn(db_->connection()), "Before, After");
}

// A commit when the server stops: it ends after one wait of the timeout, naming the server,
// with its outcome unknown and no transaction left. The held commit may still reach the server
// once it answers again; either way the next write is stored beside what the server holds.
TEST_P(HungServer, ACommitEndsWithinTheTimeoutAndLeavesNoTransaction) {
    connectWithOneRow();
    SqlTableGateway table(program_, QStringLiteral("CUSTOMER"));
    program_.startTransaction();
    table.apply(changeOf(1, "Before", "Hung"));

    hold();
    QElapsedTimer clock;
    clock.start();
    QString failure;
    try {
        program_.commit();
    } catch (const SqlCommitOutcomeUnknown& error) {
        failure = error.message();
    }
    EXPECT_LT(clock.elapsed(), kBoundMs);
    EXPECT_TRUE(
        failure.contains(QStringLiteral("did not answer within %1 seconds").arg(kTimeoutSeconds)))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(serverName())) << failure.toStdString();
    EXPECT_FALSE(program_.inTransaction());

    relay_->letGo();
    const std::string held = namesIn(program_);
    EXPECT_TRUE(held == "Before" || held == "Hung") << held;
    table.apply(insertOf(2, "After"));
    EXPECT_EQ(namesIn(db_->connection()), held + ", After");
}

INSTANTIATE_TEST_SUITE_P(Servers, HungServer,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

// What only the Firebird client leaves to the program to bound: the open of a session (Qt's
// driver gives the client no connect timeout), the rows of a select read one batch after
// another, and leaving a session.
class HungFirebirdServer : public HungServer {};

TEST_P(HungFirebirdServer, AnOpenEndsWithinTheTimeoutNamingTheServer) {
    SqlConnection program(QStringLiteral("Program"));
    route(program);
    hold();
    QElapsedTimer clock;
    clock.start();
    QString failure;
    try {
        program.setConnected(true);
    } catch (const SqlError& error) {
        failure = error.message();
    }
    EXPECT_LT(clock.elapsed(), kBoundMs);
    EXPECT_EQ(failure.toStdString(), QStringLiteral("The %1 did not answer within %2 seconds")
                                         .arg(program.storeName())
                                         .arg(kTimeoutSeconds)
                                         .toStdString());
    EXPECT_TRUE(failure.contains(serverName())) << failure.toStdString();
    EXPECT_FALSE(program.connected());

    relay_->letGo();
    program.setConnected(true);
    EXPECT_EQ(namesIn(program), "");
}

TEST_P(HungFirebirdServer, ReadingTheRowsOfATableEndsWithinTheTimeout) {
    // More rows than the client fetches in one batch (the block's transaction ends with its
    // statement).
    {
        QSqlQuery fill(db_->connection().database());
        ASSERT_TRUE(fill.exec(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < 20000) do begin insert into "
            "CUSTOMER values (:i, 'Name of member number ' || :i); i = i + 1; end end")));
    }
    SqlConnection program(QStringLiteral("Program"));
    route(program);
    program.setConnected(true);

    SqlTableGateway table(program, QStringLiteral("CUSTOMER"));
    int rows = 0;
    QElapsedTimer clock;
    QString failure;
    try {
        table.fetchAll([&](const QVariantList&) {
            if (++rows == 1) {
                hold();
                clock.start();
            }
        });
    } catch (const SqlError& error) {
        failure = error.message();
    }
    EXPECT_LT(rows, 20000);
    EXPECT_LT(clock.elapsed(), kBoundMs);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("The %1 did not answer within %2 seconds")
                                       .arg(program.storeName())
                                       .arg(kTimeoutSeconds)))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(serverName())) << failure.toStdString();

    relay_->letGo();
    rows = 0;
    table.fetchAll([&](const QVariantList&) { ++rows; });
    EXPECT_EQ(rows, 20000);
}

TEST_P(HungFirebirdServer, LeavingASessionEndsWithinTheTimeout) {
    for (const bool byDestruction : {false, true}) {
        SCOPED_TRACE(byDestruction ? "the connection destroyed" : "the connection closed");
        auto program = std::make_unique<SqlConnection>(QStringLiteral("Program"));
        route(*program);
        program->setConnected(true);
        hold();
        QElapsedTimer clock;
        clock.start();
        if (byDestruction)
            program.reset();
        else
            program->setConnected(false);
        EXPECT_LT(clock.elapsed(), kBoundMs);
        if (program)
            EXPECT_FALSE(program->connected());
        relay_->letGo();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, HungFirebirdServer, ::testing::Values(StoreKind::FirebirdServer),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

// A commit the store refuses because its file cannot grow (a file-size limit of one byte, as a
// full disk; the embedded Firebird engine writes its pages at the commit, SQLite its journal
// at the change): the transaction is over on both sides, and once the file may grow the same
// row is changed and stored on the same connection, without a restart.
TEST(FailedCommit, LeavesNoTransactionBehindAndTheNextChangeOfTheRowIsStored) {
    for (const StoreKind kind : {StoreKind::Firebird, StoreKind::Sqlite}) {
        SCOPED_TRACE(pavilo::test::storeKindName(kind));
        const auto db = TestDatabase::create(kind, kDdl);
        SqlConnection program(QStringLiteral("Program"));
        db->configure(program);
        program.setConnected(true);
        SqlTableGateway table(program, QStringLiteral("CUSTOMER"));
        table.apply(insertOf(1, "Before"));

        QString failure;
        program.startTransaction();
        try {
            const ScopedFileSizeLimit full(1);
            table.apply(changeOf(1, "Before", "Refused"));
            program.commit();
        } catch (const SqlCommitOutcomeUnknown& error) {
            ADD_FAILURE() << "a store of this machine answers: " << error.message().toStdString();
        } catch (const SqlError& error) {
            failure = error.message();
            if (program.inTransaction())
                program.rollback();
        }
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_FALSE(failure.contains("cannot rollback")) << failure.toStdString();
        EXPECT_FALSE(program.inTransaction());

        program.startTransaction();
        table.apply(changeOf(1, "Before", "After"));
        program.commit();
        EXPECT_EQ(namesIn(db->connection()), "After");
    }
}

// A fresh database with one row, "Before", and the program connected to it through a relay of
// the test's own, waiting at most the timeout.
struct ProgramBehindRelay {
    explicit ProgramBehindRelay(int timeoutSeconds)
        : db(TestDatabase::create(StoreKind::MariaDb, kDdl)), relay(relayToTheServer()) {
        connectThrough(relay, *db, program, timeoutSeconds);
        table.emplace(program, QStringLiteral("CUSTOMER"));
        table->apply(insertOf(1, "Before"));
    }
    std::unique_ptr<TestDatabase> db;
    LoopbackRelay relay;
    SqlConnection program{QStringLiteral("Program")};
    std::optional<SqlTableGateway> table;
};

// The server does a commit, but its answer never reaches the program: withheld (the program
// waits the timeout), or dropped with the connection. The commit says that its outcome is not
// known, naming the server, and leaves no transaction; what the server did is read on a fresh
// session within the rest of the wait, and not at all once the wait was used up.
TEST(LostCommitAnswer, TheOutcomeIsNotKnownAndIsReadWithinTheRestOfTheWait) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    constexpr int kTimeoutSeconds = 2;
    for (const auto how :
         {LoopbackRelay::AnswerLost::Withheld, LoopbackRelay::AnswerLost::WithTheConnection}) {
        const bool withheld = how == LoopbackRelay::AnswerLost::Withheld;
        SCOPED_TRACE(withheld ? "withheld" : "dropped with the connection");
        ProgramBehindRelay behind(kTimeoutSeconds);
        LoopbackRelay& relay = behind.relay;
        SqlConnection& program = behind.program;

        program.startTransaction();
        behind.table->apply(changeOf(1, "Before", "Committed"));
        relay.dropAnswerTo("COMMIT", how);
        QString failure;
        try {
            program.commit();
        } catch (const SqlCommitOutcomeUnknown& error) {
            failure = error.message();
        }
        ASSERT_TRUE(relay.answerDropped());
        EXPECT_TRUE(failure.contains("MySQL server " + relay.address())) << failure.toStdString();
        EXPECT_FALSE(program.inTransaction());

        std::string seen;
        const auto look = [&] { program.askAfterLostCommit([&] { seen = namesIn(program); }); };
        if (withheld)
            EXPECT_THROW(look(), SqlError) << "the commit waited the whole timeout";
        else
            look();
        EXPECT_EQ(seen, withheld ? "" : "Committed");
        EXPECT_EQ(namesIn(program), "Committed");
    }
}

// The connection breaks as the commit goes, and the server is handed that commit only later (a
// network that delivers late). What the look after it reads stays what the store holds: the
// commit's own session is ended on the server first, so the commit can no longer land after
// the look; the row is not doubled by the next write either.
TEST(LostCommitAnswer, ACommitDeliveredLateCannotLandAfterTheLook) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    constexpr int kTimeoutSeconds = 4;
    ProgramBehindRelay behind(kTimeoutSeconds);
    LoopbackRelay& relay = behind.relay;
    SqlConnection& program = behind.program;

    program.startTransaction();
    behind.table->apply(insertOf(2, "Late"));
    relay.deliverLate("COMMIT", 1000);
    EXPECT_THROW(program.commit(), SqlCommitOutcomeUnknown);
    std::string seen;
    program.askAfterLostCommit([&] { seen = namesIn(program); });

    // Whatever became of the late commit, it is over (a bound for a loaded machine).
    const LoopbackRelay::LateStatement late = relay.awaitLateStatement(10000);
    EXPECT_NE(late, LoopbackRelay::LateStatement::Pending);
    RecordProperty("late_commit", late == LoopbackRelay::LateStatement::Answered
                                      ? "answered"
                                      : "its session was ended first");
    EXPECT_EQ(namesIn(behind.db->connection()), seen);
    if (seen == "Before")
        behind.table->apply(insertOf(3, "Late"));
    EXPECT_EQ(namesIn(behind.db->connection()), "Before, Late");
}

} // namespace
