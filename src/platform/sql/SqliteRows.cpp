/*
 * Reads all rows of a select straight through SQLite's C interface when the Qt driver's handle is
 * a sqlite3 pointer, making each cell the value readValue would give, and tells whether that
 * handle has a transaction open. fetchAllFromSqlite finds the handle, prepares the select, matches
 * the catalog columns to result positions by name, then steps through the rows, filling one reused
 * list and passing it to the callback. It returns false without reading when there is no such
 * handle or the statement does not prepare, so the caller can read through the driver instead.
 */
#include "platform/sql/SqliteRows.h"

#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlErrorText.h"
#include "platform/sql/SqlValues.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <climits>
#include <cstring>
#include <sqlite3.h>

namespace pavilo::sql {

namespace {

sqlite3* handleOf(const QSqlDatabase& database) {
    const QSqlDriver* driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The driver hands its handle over in a QVariant; only when the type name is "sqlite3*" does
    // the data hold a pointer to a sqlite3 pointer, which the return line dereferences.
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A prepared statement, finalized however the reading ends.
class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    // sqlite3_finalize does nothing on a null statement, so a failed prepare needs no separate
    // path.
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

bool isAscii(const unsigned char* bytes, int count) {
    // Every byte is ORed together, so the result stays below 0x80 only when no byte has its high
    // bit set: bytes 0x41 and 0xC3 give 0xC3, which is not ASCII.
    unsigned char any = 0;
    for (int i = 0; i < count; ++i)
        any |= bytes[i];
    return any < 0x80;
}

// A text cell as the driver reads it: SQLite's UTF-16 form of it. Plain ASCII is the same
// text in either form and is taken from the UTF-8 form without SQLite's conversion.
QString textOf(sqlite3_stmt* statement, int at) {
    const unsigned char* utf8 = sqlite3_column_text(statement, at);
    const int bytes = sqlite3_column_bytes(statement, at);
    // In ASCII each byte is one character, so decoding as Latin-1 gives the same text as the
    // UTF-16 form.
    if (utf8 && isAscii(utf8, bytes))
        return QString::fromLatin1(reinterpret_cast<const char*>(utf8), bytes);
    const void* utf16 = sqlite3_column_text16(statement, at);
    // sqlite3_column_bytes16 counts bytes; dividing by sizeof(QChar), which is 2, gives the count
    // of characters.
    return QString(static_cast<const QChar*>(utf16),
                   sqlite3_column_bytes16(statement, at) / static_cast<int>(sizeof(QChar)));
}

// One cell: the driver's value of it (a 64-bit integer, a double, UTF-16 text, bytes, or a
// null) read as readValue reads it; the kinds a table holds most are made straight.
QVariant cellValue(const ColumnInfo& column, sqlite3_stmt* statement, int at) {
    switch (sqlite3_column_type(statement, at)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qlonglong whole = sqlite3_column_int64(statement, at);
        switch (column.type) {
        case ColumnType::SmallInt:
        case ColumnType::Integer:
            // A whole number outside the int range falls through to readValue, which converts it
            // as the driver's value would be.
            if (whole >= INT_MIN && whole <= INT_MAX)
                return QVariant(static_cast<int>(whole));
            break;
        case ColumnType::LargeInt:
            return QVariant(whole);
        case ColumnType::Float:
            return QVariant(static_cast<double>(whole));
        default:
            break;
        }
        // Currency, Bcd, date, time and string columns that hold an integer go through readValue's
        // general conversion.
        return readValue(column, QVariant(whole));
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(statement, at);
        if (column.type == ColumnType::Float)
            return QVariant(number);
        return readValue(column, QVariant(number));
    }
    case SQLITE_BLOB:
        return readValue(column, QVariant(QByteArray(
                                     static_cast<const char*>(sqlite3_column_blob(statement, at)),
                                     sqlite3_column_bytes(statement, at))));
    default: {
        QString text = textOf(statement, at);
        // For string and memo columns readValue would return the text unchanged, so it is returned
        // directly.
        if (column.type == ColumnType::String || column.type == ColumnType::Memo)
            return QVariant(std::move(text));
        return readValue(column, QVariant(std::move(text)));
    }
    }
}

// The driver's words for a step that failed, with SQLite's own.
QString stepError(sqlite3* handle, int code) {
    return errorText(QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                               QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(handle))),
                               QSqlError::ConnectionError, QString::number(code)));
}

} // namespace

bool fetchAllFromSqlite(const QSqlDatabase& database, const QString& select,
                        const QString& tableName, const QList<ColumnInfo>& columns,
                        const std::function<void(QVariantList& row)>& onRow) {
    sqlite3* handle = handleOf(database);
    if (!handle)
        return false;
    const QByteArray text = select.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const int made = sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()),
                                        &prepared, nullptr);
    // The statement is wrapped before the check, so whatever prepare produced is finalized on
    // every path.
    const Statement statement(prepared);
    if (made != SQLITE_OK || !prepared)
        return false;

    // Where each column stands in the result, by the name the driver would give it.
    const int count = sqlite3_column_count(prepared);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(sqlite3_column_name(prepared, i)).remove(QLatin1Char('"'));
    const QList<int> positions = columnPositions(names, columns, tableName);

    QVariantList row;
    // The row is sized once, and every place is overwritten for each row, so the callback may move
    // values out of it.
    row.resize(columns.size());
    for (;;) {
        const int step = sqlite3_step(prepared);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            throw SqlError(
                stepError(handle, step == SQLITE_ERROR ? sqlite3_reset(prepared) : step));
        for (qsizetype i = 0; i < columns.size(); ++i)
            row[i] = cellValue(columns.at(i), prepared, positions.at(i));
        onRow(row);
    }
    return true;
}

bool sqliteInTransaction(const QSqlDatabase& database) {
    sqlite3* const handle = handleOf(database);
    // SQLite reports autocommit as 0 while a transaction is open; without a handle the answer is
    // false.
    return handle && sqlite3_get_autocommit(handle) == 0;
}

} // namespace pavilo::sql
