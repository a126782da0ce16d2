/*
 * Grows the demonstration show to a benchmark's size. It first copies the demonstration briefcase
 * files into ProgramDataPath, which must already point at the target folder. It then regenerates
 * the member, registration, line and user-field tables through rewriteTable. Generated keys tie
 * the tables together: registration i belongs to member i/4+1, and line j to registration j/3.
 * Last, the key generator is moved past the highest generated keys.
 */
#pragma once

// The demonstration show grown to a benchmark's size: its members, registrations (four per
// member), their lines (three each) and user fields, written as briefcase files into the data
// folder (ProgramDataPath) next to the other demonstration files.
#include "../BenchFolder.h"
#include "platform/dataset/ClientDataSet.h"
#include "program/ApplicationGlobal.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <functional>

namespace grown_show {

namespace pd = pavilo::data;

inline constexpr int RegistrationsPerMember = 4;
inline constexpr int LinesPerRegistration = 3;

// The demonstration sessions and the first three packages of each, with their prices.
struct Package {
    const char* description;
    double price;
};
struct Session {
    const char* name;
    // One package per registration line, so a registration's lines take exactly its session's
    // packages.
    Package packages[LinesPerRegistration];
};
// Registrations cycle through these three sessions by their index modulo 3.
inline const Session Sessions[] = {
    {"Spring Quilt Show 2024",
     {{"Awards Luncheon", 24.5}, {"Show Admission - 3 Day", 18}, {"Workshop: Hand Applique", 45}}},
    {"Summer Retreat 2024",
     {{"Kit: Lone Star Table Runner", 28.75},
      {"Lodge Room Upgrade", 62.5},
      {"Retreat - Full Weekend", 185}}},
    {"Autumn Fiber Festival 2024",
     {{"Festival Admission", 10}, {"Harvest Dinner", 32.5}, {"Workshop: Natural Dyeing", 48}}}};

inline QString filePath(const QString& table) {
    return ProgramDataPath + QStringLiteral("cds") + table + QStringLiteral(".xml");
}

// Replaces (or extends) a table of the demonstration show with generated rows.
inline void rewriteTable(const QString& table, bool keepRows, int rows,
                         const std::function<void(pd::ClientDataSet&, int)>& fill) {
    pd::ClientDataSet data;
    data.loadFromFile(filePath(table));
    data.logChanges = false;
    // With keepRows (the member table) the demonstration rows stay and generated rows follow them.
    // Otherwise the table holds only generated rows.
    if (!keepRows)
        data.emptyDataSet();
    for (int i = 0; i < rows; ++i) {
        data.append();
        fill(data, i);
        data.post();
    }
    // Merged before saving, so the file holds the rows themselves rather than pending inserts.
    data.mergeChangeLog();
    data.saveToFile(filePath(table));
}

inline void setField(pd::ClientDataSet& d, const char* field, const QVariant& value) {
    d.fieldByName(QLatin1String(field)).setValue(value);
}

// The demonstration show grown to the benchmark's size, as briefcase files in the data folder.
inline void writeBriefcaseFiles(const QString& demoFolder, int registrations) {
    // Integer division: 1000 registrations give 250 members.
    const int members = registrations / RegistrationsPerMember;
    const QDir demo(demoFolder);
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files))
        bench_main::copyFile(demo.filePath(name), ProgramDataPath + name);
    // Generated member keys start after the demonstration members: 41, 42 and so on up to members.
    // If members is 40 or fewer, the row count is zero or negative and nothing is appended.
    const int demoMembers = 40;
    rewriteTable("CUSTOMER", true, members - demoMembers, [](pd::ClientDataSet& d, int i) {
        setField(d, "cstmr_key", demoMembers + i + 1);
        setField(d, "cstmr_last_name", QStringLiteral("Last%1").arg(i));
        setField(d, "cstmr_first_name", QStringLiteral("First%1").arg(i));
        setField(d, "cstmr_balance_outstanding", 0.0);
    });
    // One fixed stamp, so every run writes the same files.
    const QDateTime stamp(QDate(2024, 3, 1), QTime(10, 0));
    rewriteTable("CUSTOMER_ORDER", false, registrations, [&stamp](pd::ClientDataSet& d, int i) {
        // Each registration's total is its session's three package prices. For session 0 that is
        // 24.5 + 18 + 45 = 87.5, all of it paid in cash.
        const Session& session = Sessions[i % 3];
        double total = 0;
        for (const Package& p : session.packages)
            total += p.price;
        // Four consecutive registrations per member: i 0 to 3 go to member 1, i 4 to member 2.
        // Member m's newest registration therefore has key 4m.
        setField(d, "cstmr_key", i / RegistrationsPerMember + 1);
        setField(d, "cstmr_ord_key", i + 1);
        setField(d, "cstmr_ord_session", QString::fromLatin1(session.name));
        setField(d, "cstmr_ord_shipping_amt", 0.0);
        setField(d, "cstmr_ord_total_amt", total);
        setField(d, "cstmr_ord_paid_cash_amt", total);
        setField(d, "cstmr_ord_paid_credit_amt", 0.0);
        setField(d, "cstmr_ord_paid_other_amt", 0.0);
        setField(d, "cstmr_ord_paid_amt", total);
        setField(d, "cstmr_ord_date_entry", stamp);
        setField(d, "cstmr_ord_date_modify", stamp);
    });
    rewriteTable("CUSTOMER_ORDER_DETAIL", false, registrations * LinesPerRegistration,
                 [](pd::ClientDataSet& d, int i) {
                     const int registration = i / LinesPerRegistration;
                     const int line = i % LinesPerRegistration;
                     const Package& p = Sessions[registration % 3].packages[line];
                     setField(d, "cstmr_key", registration / RegistrationsPerMember + 1);
                     setField(d, "cstmr_ord_key", registration + 1);
                     // The line key runs from 0 within its registration, unlike the other keys,
                     // which start at 1.
                     setField(d, "cstmr_ord_det_key", line);
                     setField(d, "cstmr_ord_det_description", QString::fromLatin1(p.description));
                     setField(d, "cstmr_ord_det_price", p.price);
                     setField(d, "cstmr_ord_det_count", 1);
                 });
    // Two user fields per registration: even i is "Dietary Needs", odd i is "Referred By".
    rewriteTable("CUSTOMER_ORDER_USER", false, registrations * 2, [](pd::ClientDataSet& d, int i) {
        const int registration = i / 2;
        setField(d, "cstmr_key", registration / RegistrationsPerMember + 1);
        setField(d, "cstmr_ord_key", registration + 1);
        setField(d, "cstmr_ord_user_id_key",
                 i % 2 ? QStringLiteral("Referred By") : QStringLiteral("Dietary Needs"));
        setField(d, "cstmr_ord_user_value_key", QStringLiteral("Value %1").arg(i));
    });
    // The key generator goes on after the generated keys.
    pd::ClientDataSet keys;
    keys.loadFromFile(filePath("AUTO_INCREMENT"));
    for (keys.first(); !keys.eof(); keys.next()) {
        const QString table = keys.fieldByName("autoincrement_key").asString();
        // Members and registrations continue at members+1 and registrations+1, so records added
        // later do not reuse generated keys. Every other table gets 0 and is left as it was.
        const int next = table == QLatin1String("CUSTOMER")         ? members + 1
                         : table == QLatin1String("CUSTOMER_ORDER") ? registrations + 1
                                                                    : 0;
        if (next > 0) {
            keys.edit();
            keys.fieldByName("autoincrement_value").setAsInteger(next);
            keys.post();
        }
    }
    keys.mergeChangeLog();
    keys.saveToFile(filePath("AUTO_INCREMENT"));
}

} // namespace grown_show
