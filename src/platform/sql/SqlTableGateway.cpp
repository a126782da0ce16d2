#include "platform/sql/SqlTableGateway.h"

#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlCatalog.h"
#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlErrorText.h"
#include "platform/sql/SqlStatementBuilder.h"
#include "platform/sql/SqlValues.h"
#include "platform/sql/SqliteRows.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace pavilo::sql {

namespace {

// Enough for every shape one table meets in practice; a runaway caller cannot grow it
// without bound.
constexpr int MaxCachedStatements = 64;

const QString RecordChanged = QStringLiteral("Record not found or changed by another user");

} // namespace

struct SqlTableGateway::Impl {
    SqlConnection& connection;
    QString tableName;
    quint64 session = 0;
    std::optional<QList<ColumnInfo>> columns;
    std::optional<SqlStatementBuilder> builder;
    QHash<QString, QSqlQuery> statements;
    // Firebird's driver binds a statement to the transaction it first ran in: statements
    // that ran inside one are prepared again once it has ended.
    bool statementsInTransaction = false;
    quint64 statementsTransaction = 0;

    Impl(SqlConnection& c, QString table) : connection(c), tableName(std::move(table)) {}

    QSqlDatabase openDatabase() {
        if (!connection.connected())
            throw SqlError(QStringLiteral("The connection is not open"));
        // Statements prepared on an earlier open are no longer valid.
        if (connection.session() != session) {
            statements.clear();
            columns.reset();
            builder.reset();
            session = connection.session();
        }
        return connection.database();
    }

    const QList<ColumnInfo>& tableColumns() {
        const QSqlDatabase db = openDatabase();
        if (!columns) {
            quotedIdentifier(engineOf(db), tableName); // refuses an odd name early
            QList<ColumnInfo> read = readTableColumns(engineOf(db), db, tableName);
            if (read.isEmpty())
                throw SqlError(QStringLiteral("Table '%1' not found").arg(tableName));
            columns = std::move(read);
        }
        return *columns;
    }

    const SqlStatementBuilder& statementBuilder() {
        const QList<ColumnInfo>& cols = tableColumns();
        if (!builder)
            builder.emplace(engineOf(connection.database()), tableName, cols);
        return *builder;
    }

    void forgetStatementsOfEndedTransaction(Engine engine) {
        if (engine != Engine::Firebird)
            return;
        const bool inTransaction = connection.inTransaction();
        const quint64 serial = connection.transactionSerial();
        if (statementsInTransaction && (!inTransaction || statementsTransaction != serial))
            statements.clear();
        statementsInTransaction = inTransaction;
        statementsTransaction = serial;
    }

    QSqlQuery& prepared(const QString& sql) {
        auto it = statements.find(sql);
        if (it != statements.end())
            return *it;
        if (statements.size() >= MaxCachedStatements)
            statements.clear();
        QSqlQuery q(connection.database());
        if (!q.prepare(sql))
            throw SqlError(errorText(q.lastError()));
        return *statements.insert(sql, std::move(q));
    }

    // Every column in catalog order; Firebird's exact decimals are read as text, because
    // its client would turn them into doubles.
    QString selectStatement(Engine engine) {
        const QString table = quotedIdentifier(engine, tableName);
        if (engine != Engine::Firebird)
            return QStringLiteral("select * from ") + table;
        QStringList list;
        for (const ColumnInfo& c : tableColumns()) {
            const QString name = quotedIdentifier(engine, c.name);
            if (c.type == ColumnType::Currency || c.type == ColumnType::Bcd)
                list.append(QStringLiteral("cast(%1 as varchar(64)) as %1").arg(name));
            else
                list.append(name);
        }
        return QStringLiteral("select %1 from %2").arg(list.join(QLatin1String(", ")), table);
    }

    int execute(const RowChange& change, const ResolveStatement& statement, Engine engine) {
        forgetStatementsOfEndedTransaction(engine);
        QSqlQuery& q = prepared(statement.sql);
        for (int i = 0; i < statement.binds.size(); ++i) {
            const StatementBind& b = statement.binds.at(i);
            const FieldChange& f = change.fields.at(b.field);
            q.bindValue(i, bindValue(engine, statement.bindTypes.at(i),
                                     b.oldValue ? f.oldValue : f.newValue, f.name));
        }
        if (!q.exec()) {
            const QString text = errorText(q.lastError());
            q.finish();
            throw SqlError(text);
        }
        const int affected = q.numRowsAffected();
        q.finish();
        return affected;
    }
};

SqlTableGateway::SqlTableGateway(SqlConnection& connection, QString tableName)
    : impl_(std::make_unique<Impl>(connection, std::move(tableName))) {}

SqlTableGateway::~SqlTableGateway() = default;

const QString& SqlTableGateway::tableName() const {
    return impl_->tableName;
}

QList<ColumnInfo> SqlTableGateway::columns() {
    QList<ColumnInfo> cols;
    impl_->connection.run(SqlConnection::Step::Reads, [&] { cols = impl_->tableColumns(); });
    return cols;
}

void SqlTableGateway::fetchAll(const std::function<void(QVariantList& row)>& onRow) {
    // Reading the catalog and running the select make one step, which a lost session repeats.
    // An SQLite file is read through SQLite's own interface when it can be: it has no session
    // to lose, so its rows are given inside the step.
    QList<ColumnInfo> cols;
    std::optional<QSqlQuery> select;
    bool readDirectly = false;
    impl_->connection.run(SqlConnection::Step::Reads, [&] {
        const QSqlDatabase db = impl_->openDatabase();
        const Engine engine = engineOf(db);
        cols = impl_->tableColumns();
        readDirectly =
            engine == Engine::Sqlite &&
            fetchAllFromSqlite(db, impl_->selectStatement(engine), impl_->tableName, cols, onRow);
        if (readDirectly)
            return;
        select.emplace(db);
        select->setForwardOnly(true);
        select->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!select->exec(impl_->selectStatement(engine)))
            throw SqlError(errorText(select->lastError()));
    });
    if (readDirectly)
        return;
    // Each row the server sends starts the wait for the next anew.
    SqlConnection& connection = impl_->connection;
    connection.bounded([&] {
        fetchAllFromDriver(*select, cols, impl_->tableName, [&](QVariantList& row) {
            connection.answered();
            onRow(row);
        });
    });
}

void SqlTableGateway::apply(const RowChange& change, UpdateMode mode) {
    impl_->connection.run(SqlConnection::Step::Writes, [&] { applyOnce(change, mode); });
}

void SqlTableGateway::applyOnce(const RowChange& change, UpdateMode mode) {
    const QSqlDatabase db = impl_->openDatabase();
    const Engine engine = engineOf(db);
    const ResolveStatement statement = impl_->statementBuilder().build(change, mode);
    if (statement.sql.isEmpty())
        return;
    if (change.kind == ChangeKind::Insert) {
        impl_->execute(change, statement, engine);
        return;
    }

    // A modify or delete must meet exactly one row. Without the caller's transaction it
    // runs in one of its own, so that a statement meeting several rows is undone.
    SqlConnection& connection = impl_->connection;
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        connection.startTransaction();
    try {
        const int affected = impl_->execute(change, statement, engine);
        if (affected == 0)
            throw SqlError(RecordChanged);
        if (affected > 1)
            throw SqlError(QStringLiteral("The change to table '%1' met %2 records instead of one")
                               .arg(impl_->tableName)
                               .arg(affected));
        if (ownTransaction)
            connection.commit();
    } catch (...) {
        if (ownTransaction && connection.inTransaction()) {
            try {
                connection.rollback();
            } catch (const SqlError&) {
                // The first error is the one worth reporting.
            }
        }
        throw;
    }
}

} // namespace pavilo::sql
