/*
 * Splits a script into statements in one left-to-right scan and runs them one by one on the
 * connection. The scan keeps the current terminator, which a DELIMITER line or a SET TERM
 * statement replaces when met; quoted runs are copied whole and comments dropped, so neither can
 * end a statement. executeScript then runs each statement outside any transaction, skipping bare
 * commits, and stops at the first failure.
 */
#include "platform/sql/SqlScript.h"

#include "platform/sql/SqlErrorText.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace pavilo::sql {

namespace {

// "SET TERM x ;" (ended by the old terminator): the new terminator.
std::optional<QString> setTermTerminator(const QString& statement) {
    // The whole statement must be SET TERM and one token: "SET TERM ^" ended by ";" gives "^".
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const auto m = setTerm.match(statement); m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

// A "DELIMITER x" line: the new terminator.
std::optional<QString> delimiterLine(QStringView line) {
    static const QRegularExpression delimiter(QStringLiteral("^\\s*DELIMITER\\s+(\\S+)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto m = delimiter.match(line.toString()); m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

bool isBareCommit(const QString& statement) {
    static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return commit.match(statement).hasMatch();
}

} // namespace

QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    QString terminator = QStringLiteral(";");
    const QStringView text(script);
    const qsizetype n = text.size();
    qsizetype i = 0;

    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (!statement.isEmpty())
            statements.append(statement);
    };

    while (i < n) {
        const QChar ch = text.at(i);
        // A DELIMITER line counts only at the start of a line and while no statement text is
        // pending; elsewhere the word is copied as text.
        if ((i == 0 || text.at(i - 1) == QLatin1Char('\n')) && current.trimmed().isEmpty()) {
            qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), i);
            if (lineEnd < 0)
                lineEnd = n;
            if (const auto t = delimiterLine(text.mid(i, lineEnd - i))) {
                terminator = *t;
                // Drops the blank text gathered so far; the scan resumes at the newline, which is
                // then copied as whitespace.
                current.clear();
                i = lineEnd;
                continue;
            }
        }
        // Comments are dropped.
        if (ch == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (ch == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current.append(QLatin1Char(' '));
            continue;
        }
        // Quoted texts and names are copied whole (a doubled quote stays inside).
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == ch) {
                    // A doubled quote stays inside the run: 'it''s' is copied as one text. An
                    // unclosed quote takes the rest of the script.
                    if (j + 1 < n && text.at(j + 1) == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = j < n ? j + 1 : n;
            current.append(text.mid(i, end - i));
            i = end;
            continue;
        }
        // Tested only after comments and quotes, so a terminator inside them never ends a
        // statement; it may be several characters, such as "$$".
        if (text.mid(i).startsWith(terminator)) {
            i += terminator.size();
            // The text is checked for SET TERM only when its terminator arrives, so "SET TERM ^ ;"
            // switches to "^" and adds no statement.
            if (const auto t = setTermTerminator(current)) {
                terminator = *t;
                current.clear();
            } else {
                finish();
            }
            continue;
        }
        current.append(ch);
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    finish();
    return statements;
}

void executeScript(SqlConnection& connection, const QString& script) {
    if (!connection.connected())
        throw SqlError(QStringLiteral("The connection is not open"));
    if (connection.inTransaction())
        throw SqlError(QStringLiteral("A script cannot run inside an open transaction"));
    const QStringList statements = splitSqlScript(script);
    QSqlDatabase db = connection.database();
    for (qsizetype k = 0; k < statements.size(); ++k) {
        const QString& statement = statements.at(k);
        // Skipped statements still count in k, so the number in an error is the statement's place
        // in the split list.
        if (isBareCommit(statement))
            continue;
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            // Only the first 60 characters, with whitespace collapsed, name the statement in the
            // message.
            const QString start = statement.simplified().left(60);
            throw SqlError(QStringLiteral("Statement %1 of the script failed (%2...): %3")
                               .arg(k + 1)
                               .arg(start, errorText(q.lastError())));
        }
    }
}

} // namespace pavilo::sql
