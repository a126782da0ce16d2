#pragma once

#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <map>
#include <random>
#include <vector>

// The demonstration show as plain rows, table by table, before it is written as briefcase
// files. Each family of tables adds its rows in its own file; later families read the rows
// of earlier ones (registrations read members and packages, bids read auction items).
namespace DemoData {

using Row = QVariantMap; // field name -> value; a field left out is null

struct Table {
    std::vector<Row> rows;
    Row& add(Row row) { return rows.emplace_back(std::move(row)); }
};

// A fixed-seed random source whose picks are the same on every machine (the standard
// distributions are not, so they are not used).
class Picker {
public:
    explicit Picker(std::uint32_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 engine_;
};

struct Show {
    std::map<QString, Table> tables; // by table name
    Table& operator[](const QString& table) { return tables[table]; }
    const std::vector<Row>& rows(const QString& table) const;
};

// Builds every table of the demonstration show; the same rows on every run.
Show buildShow();

// Value helpers: money from exact text, an SQL date-time from its parts.
QVariant money(const char* text);
QVariant money(pavilo::Currency value);
QVariant stamp(int year, int month, int day, int hour, int minute);
QVariant day(int year, int month, int day);
QVariant text(const char* value); // null for an empty text

// The families, in the order buildShow calls them.
void addShowRecords(Show& show);   // business, sessions, packages, user-field definitions
void addMembers(Show& show);       // members, addresses, user fields, extra names
void addRegistrations(Show& show); // registrations, lines, user fields
void addVendors(Show& show);       // vendors, addresses, user fields
void addExpenses(Show& show);      // expenses, lines, user fields
void addAuctions(Show& show);      // vendor auctions, items, user fields
void addBids(Show& show);          // bid transactions, lines, user fields; items' flags
void addKeyCounters(Show& show);   // AUTO_INCREMENT from the highest keys
void addSystemUse(Show& show);     // SYS_USE

} // namespace DemoData
