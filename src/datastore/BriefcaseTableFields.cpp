/*
 * Reads the compiled SQLite definitions once, at the first lookup, into columns and keys per
 * table, keyed by the table name in capitals. Each CREATE TABLE body is split at its top-level
 * commas. A part whose first word is not a constraint word names a column, and a PRIMARY KEY or
 * UNIQUE constraint part adds a key with its listed fields. Lookups put the requested name in
 * capitals, so case does not matter, and unknown tables yield empty lists.
 */
#include "datastore/BriefcaseTableFields.h"

#include "platform/sql/SqlScript.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

// The definitions are compiled into this static library; the linker keeps them only when
// something calls their registration.
static void initStoreDefinitions() {
    Q_INIT_RESOURCE(StoreDefinitions);
}

namespace BriefcaseTableFields {

namespace {

// Splits a column list at the commas that stand outside parentheses ("NUMERIC(18,4)").
QStringList topLevelParts(const QString& body) {
    // For "ID INTEGER, PRICE NUMERIC(18,4), PRIMARY KEY (ID)" the comma inside NUMERIC(18,4) is
    // passed over, giving three parts.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << body.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << body.mid(start).trimmed();
    return parts;
}

struct TableDefinition {
    QStringList columns;
    pavilo::data::PacketKeys keys; // the primary key, then each unique one
};

QHash<QString, TableDefinition> readDefinitions() {
    initStoreDefinitions();
    QHash<QString, TableDefinition> tables;
    QFile file(QStringLiteral(":/datastore/sqlite.sql"));
    // Without the resource every table is unknown, so each lookup comes back empty.
    if (!file.open(QIODevice::ReadOnly))
        return tables;
    const QString script = QString::fromUtf8(file.readAll());
    // The greedy body runs across lines to the statement's last closing parenthesis, so nested
    // parentheses stay inside capture 2.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression firstWord(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*)"));
    static const QRegularExpression keyColumns(
        QStringLiteral("\\b(PRIMARY\\s+KEY|UNIQUE)\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList constraintWords{QStringLiteral("CONSTRAINT"),
                                             QStringLiteral("PRIMARY"), QStringLiteral("FOREIGN"),
                                             QStringLiteral("UNIQUE"), QStringLiteral("CHECK")};
    // Statements other than CREATE TABLE are skipped.
    for (const QString& statement : pavilo::sql::splitSqlScript(script)) {
        const auto table = createTable.match(statement.trimmed());
        if (!table.hasMatch())
            continue;
        TableDefinition definition;
        for (const QString& part : topLevelParts(table.captured(2))) {
            const auto word = firstWord.match(part);
            // A column part such as "ID INTEGER PRIMARY KEY" counts only as a column; keys come
            // from constraint parts such as "CONSTRAINT PK PRIMARY KEY (ID)", whose first word
            // sends them to the key branch.
            if (word.hasMatch() && !constraintWords.contains(word.captured(1).toUpper()))
                definition.columns << word.captured(1);
            else if (const auto key = keyColumns.match(part); key.hasMatch()) {
                pavilo::data::PacketKey packetKey;
                // A list "(A, B)" gives the fields A and B, in that order.
                for (const QString& field : key.captured(2).split(QLatin1Char(',')))
                    packetKey.fields << field.trimmed();
                packetKey.primary =
                    key.captured(1).startsWith(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
                definition.keys << packetKey;
            }
        }
        // A table defined twice keeps its later definition, because insert replaces the entry.
        tables.insert(table.captured(1).toUpper(), definition);
    }
    return tables;
}

const QHash<QString, TableDefinition>& definitions() {
    static const QHash<QString, TableDefinition> tables = readDefinitions();
    return tables;
}

} // namespace

QStringList ColumnNames(const QString& tableName) {
    return definitions().value(tableName.toUpper()).columns;
}

pavilo::data::PacketKeys KeyColumns(const QString& tableName) {
    return definitions().value(tableName.toUpper()).keys;
}

QString FirstMissingField(const QString& tableName, const QStringList& fieldNames) {
    for (const QString& column : ColumnNames(tableName)) {
        // Columns are checked in declaration order, and the first missing one is returned; an
        // unknown table has no columns, so the result is empty.
        if (!fieldNames.contains(column, Qt::CaseInsensitive))
            return column;
    }
    return QString();
}

} // namespace BriefcaseTableFields
