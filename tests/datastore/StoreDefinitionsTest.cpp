// The definition scripts on their real engines: every table with its fields and types, the
// keys, exact money, and on Firebird the database's own cascades.

#include "ExpectedStoreTables.h"
#include "StoreRows.h"
#include "datastore/StoreCreation.h"
#include "platform/core/Currency.h"
#include "platform/sql/SqlCatalog.h"
#include "platform/sql/SqlEngine.h"
#include "support/TestDatabases.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <map>

using pavilo::Currency;
using pavilo::sql::ColumnInfo;
using pavilo::sql::ColumnType;
using pavilo::sql::SqlConnection;
using pavilo::sql::SqlError;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;
using store_test::countRows;
using store_test::insertRow;

namespace {

// Lists compare as one readable line, so a failure shows the names.
std::string joined(const QStringList& names) {
    return names.join(QStringLiteral(", ")).toStdString();
}

// Converts the test's store kind to the program's engine value before asking for the script name,
// so each parameter loads its own engine's script.
QString scriptFileName(StoreKind engine) {
    return StoreDefinitions::scriptFileName(pavilo::test::engineOf(engine));
}

// Reads the column list from the catalog of the connection's own database, with the engine taken
// from that database, so one helper serves all three engines.
QList<ColumnInfo> columnsOf(SqlConnection& connection, const QString& table) {
    const auto db = connection.database();
    return pavilo::sql::readTableColumns(pavilo::sql::engineOf(db), db, table);
}

// Text must be a string column with a positive size, so an unsized string fails. Money must be a
// currency column of precision 18 and scale 4, as NUMERIC(18,4) gives, so a scale of 2 or a
// precision of 15 fails.
bool hasKind(const ColumnInfo& column, expected::Kind kind) {
    switch (kind) {
    case expected::Kind::Integer:
        return column.type == ColumnType::Integer;
    case expected::Kind::Text:
        return column.type == ColumnType::String && column.size > 0;
    case expected::Kind::Money:
        return column.type == ColumnType::Currency && column.precision == 18 && column.scale == 4;
    case expected::Kind::Date:
        return column.type == ColumnType::Date;
    case expected::Kind::TimeStamp:
        return column.type == ColumnType::DateTime;
    case expected::Kind::Memo:
        return column.type == ColumnType::Memo;
    }
    return false;
}

// The parsed optional is dereferenced without a check, so only text that parses as an amount may
// be passed.
QVariant money(const char* text) {
    return QVariant::fromValue(*Currency::fromString(QString::fromLatin1(text)));
}

// A variant that already holds a Currency is used as it is. Any other value is parsed from its
// text, and text that does not parse gives a Currency with raw value INT64_MIN instead of
// aborting, so the comparison in the test reports the mismatch.
Currency asCurrency(const QVariant& value) {
    if (value.canConvert<Currency>() && value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    return Currency::fromString(value.toString()).value_or(Currency::fromRaw(INT64_MIN));
}

// Each test gets a new database built from its engine's script. SetUp skips when that engine is
// unavailable, and it asserts that the script is not empty because sourceScript returns an empty
// string for a file it cannot open.
class StoreDefinitions : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        script_ = store_test::sourceScript(scriptFileName(GetParam()));
        ASSERT_FALSE(script_.isEmpty());
        store_ = TestDatabase::create(GetParam(), script_);
    }
    SqlConnection& connection() { return store_->connection(); }
    // Only the Firebird store is expected to remove dependant rows by itself.
    bool cascades() const { return GetParam() == StoreKind::Firebird; }

    QString script_;
    std::unique_ptr<TestDatabase> store_;
};

// Three lists must agree in content and order: the tables parsed from the script, the 27 expected
// tables and tables.txt. Joining each list into one string makes an order difference fail too.
TEST_P(StoreDefinitions, CreatesExactlyTheStoreTables) {
    QStringList expectedNames;
    for (const auto& table : expected::storeTables())
        expectedNames.append(QString::fromLatin1(table.name));
    EXPECT_EQ(joined(tablesCreatedBy(script_)), joined(expectedNames));
    EXPECT_EQ(expectedNames.size(), 27);

    // The plain list beside the scripts names the same tables in the same order.
    QStringList listed;
    // Empty lines are dropped, and a line starting with '#' is a comment. The '#' check runs
    // before trimming, so an indented '#' line would be listed.
    for (const QString& line : store_test::sourceScript(QStringLiteral("tables.txt"))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char('#')))
            listed.append(line.trimmed());
    }
    EXPECT_EQ(joined(listed), joined(expectedNames));
}

// Catalog names are lowercased before comparison, so the engine's letter case does not matter.
TEST_P(StoreDefinitions, EveryTableHasItsFieldsInOrderWithTheirTypes) {
    for (const auto& table : expected::storeTables()) {
        const auto columns = columnsOf(connection(), QString::fromLatin1(table.name));
        QStringList actualNames;
        for (const auto& column : columns)
            actualNames.append(column.name.toLower());
        QStringList expectedNames;
        for (const auto& field : table.fields)
            expectedNames.append(QString::fromLatin1(field.name));
        // ASSERT rather than EXPECT: once the names match, the counts are equal, so indexing
        // columns by field position below stays in range.
        ASSERT_EQ(joined(actualNames), joined(expectedNames)) << table.name;
        for (size_t i = 0; i < table.fields.size(); ++i)
            EXPECT_TRUE(hasKind(columns.at(static_cast<int>(i)), table.fields[i].kind))
                << table.name << "." << table.fields[i].name;
    }
}

TEST_P(StoreDefinitions, TheThirteenSizedFieldsReportTheirLength) {
    for (const auto& sized : expected::sizedFields()) {
        const int length = connection().fieldLength(QString::fromLatin1(sized.table),
                                                    QString::fromLatin1(sized.field));
        EXPECT_GT(length, 0) << sized.table << "." << sized.field;
    }
}

// Each amount goes into two money columns of its own CUSTOMER_ORDER row, keyed by its 1-based
// position, and is read back by that key. Raw values are compared, so no rounding can pass. For
// example, 1234.5678 is third, so it is stored under cstmr_ord_key 3 and checked against
// amounts.at(2).
TEST_P(StoreDefinitions, MoneyKeepsFourDecimalsExactly) {
    // SQLite keeps 15 significant digits exactly; the others the full NUMERIC(18,4).
    QList<const char*> amounts = {"0.0001",           "-0.0001",           "1234.5678", "0.1235",
                                  "99999999999.9999", "-99999999999.9999", "0"};
    // The two 18-digit amounts exceed what SQLite keeps exactly. 99999999999.9999 has 15 digits
    // and runs on every engine.
    if (GetParam() != StoreKind::Sqlite)
        amounts.append({"99999999999999.9999", "-12345678901234.5678"});
    int key = 0;
    for (const char* amount : amounts) {
        ++key;
        insertRow(connection(), QStringLiteral("CUSTOMER_ORDER"),
                  {{QStringLiteral("cstmr_key"), 1},
                   {QStringLiteral("cstmr_ord_key"), key},
                   {QStringLiteral("cstmr_ord_total_amt"), money(amount)},
                   {QStringLiteral("cstmr_ord_sale_tax_prcnt"), money(amount)}});
    }
    const auto rows = store_test::readRows(connection(), QStringLiteral("CUSTOMER_ORDER"));
    ASSERT_EQ(rows.size(), amounts.size());
    for (const QVariantMap& row : rows) {
        const int k = row.value(QStringLiteral("cstmr_ord_key")).toInt();
        // A missing or unreadable key gives 0, which would make amounts.at(-1) below go out of
        // range, so the test stops here.
        ASSERT_GE(k, 1);
        const Currency wanted = *Currency::fromString(QString::fromLatin1(amounts.at(k - 1)));
        EXPECT_EQ(asCurrency(row.value(QStringLiteral("cstmr_ord_total_amt"))).raw(), wanted.raw())
            << amounts.at(k - 1);
        EXPECT_EQ(asCurrency(row.value(QStringLiteral("cstmr_ord_sale_tax_prcnt"))).raw(),
                  wanted.raw())
            << amounts.at(k - 1);
    }
}

TEST_P(StoreDefinitions, KeysRefuseADuplicateRow) {
    struct Case {
        const char* table;
        store_test::Values first;
        store_test::Values duplicate;
        store_test::Values allowed; // differs in one key field only
    };
    // The CUSTOMER_ORDER and VENDOR_AUCTION duplicates change the first field and must still be
    // refused, so the order key and the session are each unique by themselves. The SESSION_PACKAGE
    // duplicate changes ssnp_key but repeats ssn_key and the description, and it too must be
    // refused.
    const Case cases[] = {
        {"APPLICATION_FIELDS",
         {{"application_section_key", "UserCustomer"}, {"application_field_key", "Club"}},
         {{"application_section_key", "UserCustomer"}, {"application_field_key", "Club"}},
         {{"application_section_key", "UserVendor"}, {"application_field_key", "Club"}}},
        {"AUTO_INCREMENT",
         {{"autoincrement_key", "CUSTOMER"}, {"autoincrement_value", 2}},
         {{"autoincrement_key", "CUSTOMER"}, {"autoincrement_value", 7}},
         {{"autoincrement_key", "VENDOR"}, {"autoincrement_value", 2}}},
        {"CUSTOMER_ORDER",
         {{"cstmr_key", 1}, {"cstmr_ord_key", 10}},
         {{"cstmr_key", 2}, {"cstmr_ord_key", 10}}, // registration keys are unique over members
         {{"cstmr_key", 1}, {"cstmr_ord_key", 11}}},
        {"VENDOR_AUCTION",
         {{"vndr_key", 1}, {"vndr_actn_session", "Spring"}},
         {{"vndr_key", 2}, {"vndr_actn_session", "Spring"}}, // one transaction per session
         {{"vndr_key", 1}, {"vndr_actn_session", "Autumn"}}},
        {"SESSION_PACKAGE",
         {{"ssn_key", 1}, {"ssnp_key", 1}, {"ssnp_description", "Day pass"}},
         {{"ssn_key", 1}, {"ssnp_key", 2}, {"ssnp_description", "Day pass"}},
         {{"ssn_key", 2}, {"ssnp_key", 3}, {"ssnp_description", "Day pass"}}},
        {"CUSTOMER_USER_NAME", // a stored sort value may differ from the definition's
         {{"cstmr_key", 1}, {"cstmr_user_sort_key", 1}, {"cstmr_user_id_key", "Guest"}},
         {{"cstmr_key", 1}, {"cstmr_user_sort_key", 1}, {"cstmr_user_id_key", "Guest"}},
         {{"cstmr_key", 1}, {"cstmr_user_sort_key", 2}, {"cstmr_user_id_key", "Guest"}}},
    };
    // Masters of the detail rows above (Firebird checks that they exist).
    insertRow(connection(), QStringLiteral("SESSION"), {{QStringLiteral("ssn_key"), 1}});
    insertRow(connection(), QStringLiteral("SESSION"), {{QStringLiteral("ssn_key"), 2}});
    insertRow(connection(), QStringLiteral("CUSTOMER"), {{QStringLiteral("cstmr_key"), 1}});
    // All cases share one database. The allowed insert follows the refused one, so a refused
    // statement must leave the connection usable.
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        insertRow(connection(), table, c.first);
        EXPECT_THROW(insertRow(connection(), table, c.duplicate), SqlError) << c.table;
        EXPECT_NO_THROW(insertRow(connection(), table, c.allowed)) << c.table;
    }
}

// A master row with one dependant in each of its detail tables, plus another master whose
// dependants must survive.
struct CascadeCase {
    // masterRow(m) builds the row of master m, where m is 1 or 2.
    const char* master;
    std::function<store_test::Values(int)> masterRow;
    // Each detail table paired with a builder for a dependant of master m.
    std::vector<std::pair<const char*, std::function<store_test::Values(int)>>> details;
    const char* linkField; // a detail field that tells the two masters apart
    // linkValue(m) gives linkField's value in master m's dependants, so the two sets can be
    // counted apart.
    std::function<QVariant(int)> linkValue;
};

// Each builder varies only what tells master 1 from master 2. CUSTOMER_ORDER fixes cstmr_key at 5
// and varies the order key. VENDOR_EXPENSE fixes vendor, key and date and varies only the session
// text.
std::vector<CascadeCase> cascadeCases() {
    // A fixed date, copied into the vendor expense builders, so master and details carry the same
    // key value.
    const QDate day(2026, 5, 14);
    // session(1) is "Session 1" and session(2) is "Session 2". It serves both as a vendor key
    // field and as the link value.
    auto session = [](int m) { return QVariant(QStringLiteral("Session %1").arg(m)); };
    return {
        {"CUSTOMER",
         [](int m) {
             return store_test::Values{{"cstmr_key", m}, {"cstmr_last_name", "Lee"}};
         },
         {{"CUSTOMER_ADDRESS",
           [](int m) {
               return store_test::Values{{"cstmr_key", m}, {"cstmr_address_id_key", 0}};
           }},
          {"CUSTOMER_USER",
           [](int m) {
               return store_test::Values{{"cstmr_key", m}, {"cstmr_user_id_key", "Club"}};
           }},
          {"CUSTOMER_USER_NAME",
           [](int m) {
               return store_test::Values{
                   {"cstmr_key", m}, {"cstmr_user_sort_key", 1}, {"cstmr_user_id_key", "Guest"}};
           }}},
         "cstmr_key",
         [](int m) { return QVariant(m); }},
        {"CUSTOMER_ORDER",
         [](int m) {
             return store_test::Values{{"cstmr_key", 5}, {"cstmr_ord_key", m}};
         },
         {{"CUSTOMER_ORDER_DETAIL",
           [](int m) {
               return store_test::Values{
                   {"cstmr_key", 5}, {"cstmr_ord_key", m}, {"cstmr_ord_det_key", 0}};
           }},
          {"CUSTOMER_ORDER_USER",
           [](int m) {
               return store_test::Values{
                   {"cstmr_key", 5}, {"cstmr_ord_key", m}, {"cstmr_ord_user_id_key", "Diet"}};
           }}},
         "cstmr_ord_key",
         [](int m) { return QVariant(m); }},
        {"VENDOR_EXPENSE",
         [=](int m) {
             return store_test::Values{{"vndr_key", 3},
                                       {"vndr_exp_key", "R-1"},
                                       {"vndr_exp_session", session(m)},
                                       {"vndr_exp_date", day}};
         },
         {{"VENDOR_EXPENSE_DETAIL",
           [=](int m) {
               return store_test::Values{{"vndr_key", 3},
                                         {"vndr_exp_key", "R-1"},
                                         {"vndr_exp_session", session(m)},
                                         {"vndr_exp_date", day},
                                         {"vndr_exp_det_key", 0}};
           }},
          {"VENDOR_EXPENSE_USER",
           [=](int m) {
               return store_test::Values{{"vndr_key", 3},
                                         {"vndr_exp_key", "R-1"},
                                         {"vndr_exp_session", session(m)},
                                         {"vndr_exp_date", day},
                                         {"vndr_exp_user_id_key", "Receipt"}};
           }}},
         "vndr_exp_session",
         session},
        {"VENDOR_AUCTION",
         [=](int m) {
             // Here the vendor key and the session both vary with m, so the two auction masters
             // differ in every key field.
             return store_test::Values{{"vndr_key", m}, {"vndr_actn_session", session(m)}};
         },
         {{"VENDOR_AUCTION_ITEM",
           [=](int m) {
               return store_test::Values{
                   {"vndr_key", m}, {"vndr_actn_session", session(m)}, {"vndr_actn_item_no", m}};
           }},
          {"VENDOR_AUCTION_USER",
           [=](int m) {
               return store_test::Values{{"vndr_key", m},
                                         {"vndr_actn_session", session(m)},
                                         {"vndr_actn_user_id_key", "Lot"}};
           }}},
         "vndr_actn_session",
         session},
        {"SESSION",
         [](int m) {
             return store_test::Values{{"ssn_key", m}, {"ssn_session", "S"}};
         },
         {{"SESSION_PACKAGE",
           [](int m) {
               return store_test::Values{{"ssn_key", m}, {"ssnp_key", m}};
           }}},
         "ssn_key",
         [](int m) { return QVariant(m); }},
    };
}

// For each case, two masters are stored with one dependant in each detail table, and then master 1
// is deleted. Master 1's dependants must be gone only where cascades() holds, while master 2's
// must always number one.
TEST_P(StoreDefinitions, DeletingAMasterRemovesItsDependantsOnlyOnFirebird) {
    for (const CascadeCase& c : cascadeCases()) {
        const QString master = QString::fromLatin1(c.master);
        for (int m : {1, 2}) {
            insertRow(connection(), master, c.masterRow(m));
            for (const auto& [detail, row] : c.details)
                insertRow(connection(), QString::fromLatin1(detail), row(m));
        }
        // The master row is found by every field it was given.
        store_test::deleteRows(connection(), master, c.masterRow(1));

        const QString link = QString::fromLatin1(c.linkField);
        for (const auto& [detail, row] : c.details) {
            const QString table = QString::fromLatin1(detail);
            // The field is looked up in lower case, as readRows returns it, and the value is
            // compared by QVariant equality.
            EXPECT_EQ(countRows(connection(), table, link, c.linkValue(1)), cascades() ? 0 : 1)
                << c.master << " -> " << detail;
            EXPECT_EQ(countRows(connection(), table, link, c.linkValue(2)), 1)
                << c.master << " -> " << detail << " of the other master";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreDefinitions,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) {
                             return std::string(pavilo::test::storeKindName(info.param));
                         });

// The three scripts must describe the same store: same tables, fields, types and sizes.
TEST(StoreDefinitionScripts, AgreeOnEveryFieldAcrossEngines) {
    // One database per available engine, keyed by StoreKind, so iteration follows enum order.
    std::map<StoreKind, std::unique_ptr<TestDatabase>> stores;
    for (StoreKind engine : {StoreKind::Firebird, StoreKind::Sqlite, StoreKind::MariaDb}) {
        if (pavilo::test::storeUnavailableReason(engine).isEmpty())
            stores[engine] =
                TestDatabase::create(engine, store_test::sourceScript(scriptFileName(engine)));
    }
    // A comparison needs two engines; with fewer, the test fails instead of passing on nothing.
    ASSERT_GE(stores.size(), 2u);
    // The reference is the first available engine in map order. It is also compared with itself,
    // which always agrees.
    const auto& [referenceEngine, reference] = *stores.begin();
    for (const auto& table : expected::storeTables()) {
        const QString name = QString::fromLatin1(table.name);
        const auto wanted = columnsOf(reference->connection(), name);
        for (const auto& [engine, store] : stores) {
            const auto actual = columnsOf(store->connection(), name);
            ASSERT_EQ(actual.size(), wanted.size()) << table.name;
            for (int i = 0; i < wanted.size(); ++i) {
                // Columns are matched by position against the reference, and only type and size
                // are compared, not names.
                EXPECT_EQ(actual[i].type, wanted[i].type)
                    << table.name << "." << table.fields[i].name << " on "
                    << pavilo::test::storeKindName(engine);
                EXPECT_EQ(actual[i].size, wanted[i].size)
                    << table.name << "." << table.fields[i].name << " on "
                    << pavilo::test::storeKindName(engine);
            }
        }
    }
}

} // namespace
