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

QHash<QString, QStringList> readDefinitions() {
    initStoreDefinitions();
    QHash<QString, QStringList> tables;
    QFile file(QStringLiteral(":/datastore/sqlite.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return tables;
    const QString script = QString::fromUtf8(file.readAll());
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression firstWord(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*)"));
    static const QStringList constraintWords{QStringLiteral("CONSTRAINT"),
                                             QStringLiteral("PRIMARY"), QStringLiteral("FOREIGN"),
                                             QStringLiteral("UNIQUE"), QStringLiteral("CHECK")};
    for (const QString& statement : pavilo::sql::splitSqlScript(script)) {
        const auto table = createTable.match(statement.trimmed());
        if (!table.hasMatch())
            continue;
        QStringList columns;
        for (const QString& part : topLevelParts(table.captured(2))) {
            const auto word = firstWord.match(part);
            if (word.hasMatch() && !constraintWords.contains(word.captured(1).toUpper()))
                columns << word.captured(1);
        }
        tables.insert(table.captured(1).toUpper(), columns);
    }
    return tables;
}

const QHash<QString, QStringList>& definitions() {
    static const QHash<QString, QStringList> tables = readDefinitions();
    return tables;
}

} // namespace

QStringList ColumnNames(const QString& tableName) {
    return definitions().value(tableName.toUpper());
}

QString FirstMissingField(const QString& tableName, const QStringList& fieldNames) {
    for (const QString& column : ColumnNames(tableName)) {
        if (!fieldNames.contains(column, Qt::CaseInsensitive))
            return column;
    }
    return QString();
}

} // namespace BriefcaseTableFields
