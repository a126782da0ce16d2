// The committed demonstration files read back through the client dataset, have the fields
// the store definitions declare, and hold together: unique keys, every detail row's master
// present, session names that name sessions, extra fields that their section defines,
// key counters past the highest keys.
#include "DemoFiles.h"

#include "demo/DemoTableFields.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldValues.h"
#include "platform/sql/SqlScript.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace demo_test;

namespace {

// Returns an empty string when the file cannot be opened. The table list then holds no names, and
// the comparison with the briefcase tables fails instead of throwing.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Joins the named fields of a row into one string, so that multi-field keys can sit in a QSet or
// QMap. Names are lowered to match rows(). For example, cstmr_key 7 and cstmr_ord_key 12 give "7",
// the separator, then "12". A field the row lacks adds an empty part.
QString keyOf(const QVariantMap& row, const QStringList& fields) {
    QStringList parts;
    for (const QString& f : fields)
        parts << row.value(f.toLower()).toString();
    return parts.join(QLatin1Char('\x1f'));
}

// Strictly ascending: texts by their characters, numbers by value.
bool inOrder(const QVariant& a, const QVariant& b) {
    // Only the left value's type decides the comparison. A string compares as text and anything
    // else as a 64-bit integer, so 9 < 10 holds here where "9" < "10" would not as text.
    if (a.typeId() == QMetaType::QString)
        return a.toString() < b.toString();
    return a.toLongLong() < b.toLongLong();
}

} // namespace

TEST(DemoFiles, EveryBriefcaseTableOfTheStoreHasAFileThatReadsBackWithoutPendingChanges) {
    QStringList storeTables;
    // Reads the store's table list one name per line. Blank lines, lines starting with # and
    // APPLICATION_NOTES are skipped, so they are left out of the comparison with the briefcase
    // tables.
    for (const QString& line :
         readText(QStringLiteral(PAVILO_DDL_SOURCE_DIR "/tables.txt")).split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')) &&
            name != QLatin1String("APPLICATION_NOTES"))
            storeTables << name;
    }
    // Order counts as well as membership: the store's list and the briefcase list must match entry
    // for entry.
    ASSERT_EQ(storeTables, DemoData::briefcaseTables());
    for (const QString& table : storeTables) {
        SCOPED_TRACE(table.toStdString());
        auto dataSet = openTable(table);
        // Each file must open with no outstanding changes and hold at least one row.
        EXPECT_EQ(dataSet->changeCount(), 0);
        EXPECT_GT(dataSet->recordCount(), 0) << "every table has demonstration rows";
    }
}

TEST(DemoFiles, FieldsAreThoseOfTheStoreDefinitions) {
    // The declared field definitions come from a fresh SQLite store built from the program's own
    // definitions, so this test runs only where that store kind is available.
    PAVILO_SKIP_UNLESS_STORE(pavilo::test::StoreKind::Sqlite);
    auto store = pavilo::test::TestDatabase::create(
        pavilo::test::StoreKind::Sqlite,
        pavilo::test::programDefinitions(pavilo::test::StoreKind::Sqlite));
    for (const QString& table : DemoData::briefcaseTables()) {
        SCOPED_TRACE(table.toStdString());
        pavilo::data::DataSetProvider provider(store->connection(), table);
        pavilo::data::FieldDefs declared;
        // The row callback discards every row, because only the field definitions filled into
        // declared are wanted.
        provider.fetch(declared, [](std::vector<QVariant>&&) {});
        auto file = openTable(table);
        const QList<pavilo::data::Field*> fields = file->fields();
        // Fields are compared by position, so the file must list them in the same order as the
        // store declares them.
        ASSERT_EQ(fields.size(), declared.count());
        for (int i = 0; i < declared.count(); ++i) {
            const pavilo::data::FieldDef& d = declared[i];
            const pavilo::data::Field& f = *fields[i];
            SCOPED_TRACE(d.name.toStdString());
            EXPECT_EQ(f.fieldName(), d.name);
            EXPECT_EQ(f.dataType(), d.dataType);
            // Size is compared only for string fields.
            if (d.dataType == pavilo::data::FieldType::String) {
                EXPECT_EQ(f.size(), d.size);
            }
            EXPECT_EQ(f.required, d.required);
        }
    }
}

// The primary and unique keys of the store definitions.
TEST(DemoFiles, KeysAreUnique) {
    // Each entry is a table and a semicolon-separated field list whose joined values must be
    // non-null and unique. A table may appear more than once to check several keys, as
    // VENDOR_AUCTION_ITEM and SESSION do.
    const std::pair<const char*, const char*> keys[] = {
        {"APPLICATION_FIELDS", "application_section_key;application_field_key"},
        {"AUTO_INCREMENT", "autoincrement_key"},
        {"BUSINESS", "business_key"},
        {"BUSINESS_USER", "business_key;business_user_id_key"},
        {"CUSTOMER", "cstmr_key"},
        {"CUSTOMER_ADDRESS", "cstmr_key;cstmr_address_id_key"},
        {"CUSTOMER_USER", "cstmr_key;cstmr_user_id_key"},
        {"CUSTOMER_USER_NAME", "cstmr_key;cstmr_user_sort_key;cstmr_user_id_key"},
        {"CUSTOMER_ORDER", "cstmr_ord_key"},
        {"CUSTOMER_ORDER_DETAIL", "cstmr_key;cstmr_ord_key;cstmr_ord_det_key"},
        {"CUSTOMER_ORDER_USER", "cstmr_ord_key;cstmr_ord_user_id_key"},
        {"CUSTOMER_AUCTION", "cstmr_actn_key"},
        {"CUSTOMER_AUCTION_DETAIL", "cstmr_key;cstmr_actn_key;cstmr_actn_det_key"},
        {"CUSTOMER_AUCTION_USER", "cstmr_actn_key;cstmr_actn_user_id_key"},
        {"SYS_USE", "sys_use_key"},
        {"VENDOR", "vndr_key"},
        {"VENDOR_ADDRESS", "vndr_key;vndr_address_id_key"},
        {"VENDOR_USER", "vndr_key;vndr_user_id_key"},
        {"VENDOR_AUCTION", "vndr_actn_session"},
        {"VENDOR_AUCTION_USER", "vndr_actn_session;vndr_actn_user_id_key"},
        {"VENDOR_AUCTION_ITEM", "vndr_actn_session;vndr_actn_item_no"},
        {"VENDOR_AUCTION_ITEM", "vndr_actn_item_no"}, // one counter numbers all items
        {"VENDOR_EXPENSE", "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date"},
        {"VENDOR_EXPENSE_USER",
         "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date;vndr_exp_user_id_key"},
        {"VENDOR_EXPENSE_DETAIL",
         "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date;vndr_exp_det_key"},
        {"SESSION", "ssn_key"},
        {"SESSION", "ssn_session"},
        {"SESSION_PACKAGE", "ssnp_key"},
        {"SESSION_PACKAGE", "ssn_key;ssnp_description"},
    };
    for (const auto& [table, fieldList] : keys) {
        SCOPED_TRACE(std::string(table) + " " + fieldList);
        const QStringList fields = QString::fromLatin1(fieldList).split(QLatin1Char(';'));
        QSet<QString> seen;
        for (const QVariantMap& row : rows(QString::fromLatin1(table))) {
            for (const QString& f : fields)
                EXPECT_FALSE(row.value(f).isNull()) << "blank key field " << f.toStdString();
            const QString key = keyOf(row, fields);
            EXPECT_FALSE(seen.contains(key)) << "duplicate key " << key.toStdString();
            seen.insert(key);
        }
    }
}

TEST(DemoFiles, EveryDetailRowHasItsMaster) {
    struct Link {
        const char* detail;
        const char* detailFields;
        const char* master;
        const char* masterFields;
    };
    // Each link names detail fields whose joined values must equal the joined master fields of
    // some master row. Fields pair by position, so both lists need the same length and order. The
    // session links check that session names in orders, bids and expenses name a SESSION row.
    const Link links[] = {
        {"BUSINESS_USER", "business_key", "BUSINESS", "business_key"},
        {"CUSTOMER_ADDRESS", "cstmr_key", "CUSTOMER", "cstmr_key"},
        {"CUSTOMER_USER", "cstmr_key", "CUSTOMER", "cstmr_key"},
        {"CUSTOMER_USER_NAME", "cstmr_key", "CUSTOMER", "cstmr_key"},
        {"CUSTOMER_ORDER", "cstmr_key", "CUSTOMER", "cstmr_key"},
        {"CUSTOMER_ORDER", "cstmr_ord_session", "SESSION", "ssn_session"},
        {"CUSTOMER_ORDER_DETAIL", "cstmr_key;cstmr_ord_key", "CUSTOMER_ORDER",
         "cstmr_key;cstmr_ord_key"},
        {"CUSTOMER_ORDER_USER", "cstmr_key;cstmr_ord_key", "CUSTOMER_ORDER",
         "cstmr_key;cstmr_ord_key"},
        {"CUSTOMER_AUCTION", "cstmr_key", "CUSTOMER", "cstmr_key"},
        {"CUSTOMER_AUCTION", "cstmr_actn_session", "SESSION", "ssn_session"},
        {"CUSTOMER_AUCTION_DETAIL", "cstmr_key;cstmr_actn_key", "CUSTOMER_AUCTION",
         "cstmr_key;cstmr_actn_key"},
        {"CUSTOMER_AUCTION_DETAIL", "cstmr_actn_det_item_no", "VENDOR_AUCTION_ITEM",
         "vndr_actn_item_no"},
        {"CUSTOMER_AUCTION_USER", "cstmr_key;cstmr_actn_key", "CUSTOMER_AUCTION",
         "cstmr_key;cstmr_actn_key"},
        {"VENDOR_ADDRESS", "vndr_key", "VENDOR", "vndr_key"},
        {"VENDOR_USER", "vndr_key", "VENDOR", "vndr_key"},
        {"VENDOR_AUCTION", "vndr_key", "VENDOR", "vndr_key"},
        {"VENDOR_AUCTION", "vndr_actn_session", "SESSION", "ssn_session"},
        {"VENDOR_AUCTION_USER", "vndr_key;vndr_actn_session", "VENDOR_AUCTION",
         "vndr_key;vndr_actn_session"},
        {"VENDOR_AUCTION_ITEM", "vndr_key;vndr_actn_session", "VENDOR_AUCTION",
         "vndr_key;vndr_actn_session"},
        {"VENDOR_EXPENSE", "vndr_key", "VENDOR", "vndr_key"},
        {"VENDOR_EXPENSE", "vndr_exp_session", "SESSION", "ssn_session"},
        {"VENDOR_EXPENSE_USER", "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date",
         "VENDOR_EXPENSE", "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date"},
        {"VENDOR_EXPENSE_DETAIL", "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date",
         "VENDOR_EXPENSE", "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date"},
        {"SESSION_PACKAGE", "ssn_key", "SESSION", "ssn_key"},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(std::string(link.detail) + " -> " + link.master);
        const QStringList masterFields = QString::fromLatin1(link.masterFields).split(';');
        const QStringList detailFields = QString::fromLatin1(link.detailFields).split(';');
        QSet<QString> masters;
        // All master keys are collected first, so each detail row becomes one set lookup.
        for (const QVariantMap& row : rows(QString::fromLatin1(link.master)))
            masters.insert(keyOf(row, masterFields));
        for (const QVariantMap& row : rows(QString::fromLatin1(link.detail)))
            EXPECT_TRUE(masters.contains(keyOf(row, detailFields)))
                << "no master for " << keyOf(row, detailFields).toStdString();
    }
}

// A bid line's item must belong to the same session as the bid it sits on. The item number maps to
// its vendor auction session and the bid key to its bid session, and the two texts must be equal.
TEST(DemoFiles, BidLinesNameItemsOfTheirTransactionsSession) {
    QMap<int, QString> sessionOfTransaction;
    for (const QVariantMap& t : rows(QStringLiteral("CUSTOMER_AUCTION")))
        sessionOfTransaction.insert(integer(t, "cstmr_actn_key"), text(t, "cstmr_actn_session"));
    QMap<int, QString> sessionOfItem;
    for (const QVariantMap& i : rows(QStringLiteral("VENDOR_AUCTION_ITEM")))
        sessionOfItem.insert(integer(i, "vndr_actn_item_no"), text(i, "vndr_actn_session"));
    for (const QVariantMap& line : rows(QStringLiteral("CUSTOMER_AUCTION_DETAIL")))
        EXPECT_EQ(sessionOfItem.value(integer(line, "cstmr_actn_det_item_no")),
                  sessionOfTransaction.value(integer(line, "cstmr_actn_key")));
}

// Every owner posted from its screen stores one row per field its section defines.
TEST(DemoFiles, EveryOwnerHasOneUserRowPerDefinedFieldOfItsSection) {
    // section names the APPLICATION_FIELDS section whose fields apply. owner and ownerFields name
    // the master rows and the key that ties user rows to them. idField names which defined field a
    // user row stores.
    struct UserTable {
        const char* table;
        const char* section;
        const char* owner;
        const char* ownerFields;
        const char* idField;
    };
    const UserTable userTables[] = {
        {"BUSINESS_USER", "UserBusiness", "BUSINESS", "business_key", "business_user_id_key"},
        {"CUSTOMER_USER", "UserCustomer", "CUSTOMER", "cstmr_key", "cstmr_user_id_key"},
        {"CUSTOMER_USER_NAME", "UserCustomerName", "CUSTOMER", "cstmr_key", "cstmr_user_id_key"},
        {"CUSTOMER_ORDER_USER", "UserCustomerRegister", "CUSTOMER_ORDER", "cstmr_key;cstmr_ord_key",
         "cstmr_ord_user_id_key"},
        {"CUSTOMER_AUCTION_USER", "UserCustomerBid", "CUSTOMER_AUCTION", "cstmr_key;cstmr_actn_key",
         "cstmr_actn_user_id_key"},
        {"VENDOR_USER", "UserVendor", "VENDOR", "vndr_key", "vndr_user_id_key"},
        {"VENDOR_EXPENSE_USER", "UserVendorExpense", "VENDOR_EXPENSE",
         "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date", "vndr_exp_user_id_key"},
        {"VENDOR_AUCTION_USER", "UserVendorItem", "VENDOR_AUCTION", "vndr_key;vndr_actn_session",
         "vndr_actn_user_id_key"},
    };
    for (const UserTable& u : userTables) {
        SCOPED_TRACE(u.table);
        // Maps each field key that the section defines to its sequence number.
        QMap<QString, int> sequenceOf;
        for (const QVariantMap& def : rows(QStringLiteral("APPLICATION_FIELDS"))) {
            if (text(def, "application_section_key") == QLatin1String(u.section))
                sequenceOf.insert(text(def, "application_field_key"),
                                  integer(def, "application_field_sequence_key"));
        }
        // A section that defines no fields stops the whole test here, before any owner is compared
        // against an empty list.
        ASSERT_FALSE(sequenceOf.isEmpty()) << "section " << u.section << " defines fields";
        const QStringList ownerFields = QString::fromLatin1(u.ownerFields).split(';');
        QMap<QString, QStringList> fieldsOfOwner;
        for (const QVariantMap& row : rows(QString::fromLatin1(u.table))) {
            // Groups the user rows by owner key, collecting the field ids each owner stores.
            fieldsOfOwner[keyOf(row, ownerFields)]
                << row.value(QLatin1String(u.idField)).toString();
            // For CUSTOMER_USER_NAME, the stored sort key must equal the sequence number its field
            // has in the section.
            if (QLatin1String(u.table) == QLatin1String("CUSTOMER_USER_NAME")) {
                EXPECT_EQ(integer(row, "cstmr_user_sort_key"),
                          sequenceOf.value(text(row, "cstmr_user_id_key")));
            }
        }
        // Both lists are sorted, so row order is ignored but duplicates and gaps still fail. For
        // example, ids {B, A, A} fail against defined {A, B}.
        QStringList defined = sequenceOf.keys();
        defined.sort();
        for (const QVariantMap& owner : rows(QString::fromLatin1(u.owner))) {
            // An owner with no user rows gets an empty list, which fails because the assertion
            // above rules out an empty section.
            QStringList stored = fieldsOfOwner.value(keyOf(owner, ownerFields));
            stored.sort();
            EXPECT_EQ(stored, defined) << keyOf(owner, ownerFields).toStdString();
        }
    }
}

TEST(DemoFiles, MembersAndVendorsHaveTheirThreeAddressKindsAndAName) {
    const std::tuple<const char*, const char*, const char*, const char*> owners[] = {
        {"CUSTOMER", "CUSTOMER_ADDRESS", "cstmr_key", "cstmr_address_id_key"},
        {"VENDOR", "VENDOR_ADDRESS", "vndr_key", "vndr_address_id_key"},
    };
    for (const auto& [owner, addresses, key, kind] : owners) {
        SCOPED_TRACE(owner);
        QMap<int, QList<int>> kinds;
        for (const QVariantMap& a : rows(QString::fromLatin1(addresses)))
            kinds[integer(a, key)] << integer(a, kind);
        // The prefix is the key name up to its first underscore, so cstmr_key gives cstmr and
        // vndr_key gives vndr. It builds name fields such as cstmr_last_name.
        const QString prefix = QString::fromLatin1(key).section('_', 0, 0);
        for (const QVariantMap& o : rows(QString::fromLatin1(owner))) {
            // Address kinds must read exactly 0, 1, 2 in file order, so a reordered or repeated
            // kind fails as well as a missing one.
            EXPECT_EQ(kinds.value(integer(o, key)), (QList<int>{0, 1, 2}));
            // A non-null business, last or first name is enough to count as named.
            const bool named = !o.value(prefix + "_business_name").isNull() ||
                               !o.value(prefix + "_last_name").isNull() ||
                               !o.value(prefix + "_first_name").isNull();
            EXPECT_TRUE(named) << integer(o, key);
        }
    }
    // Row counts of the demonstration set: at least 40 customers, and exactly 8 vendors, 3
    // sessions and 1 business.
    EXPECT_GE(rows(QStringLiteral("CUSTOMER")).size(), 40u);
    EXPECT_EQ(rows(QStringLiteral("VENDOR")).size(), 8u);
    EXPECT_EQ(rows(QStringLiteral("SESSION")).size(), 3u);
    EXPECT_EQ(rows(QStringLiteral("BUSINESS")).size(), 1u);
}

// Lines are stored as the screens store them: numbered from 0, registration lines in the
// order of their descriptions, bid lines in item-number order.
TEST(DemoFiles, LinesAreNumberedFromZeroInTheirScreensOrder) {
    // owner is the field that groups lines and position is the line number. orderField is the
    // field that must rise with the line number, or null when no order is checked.
    struct Lines {
        const char* table;
        const char* owner;
        const char* position;
        const char* orderField;
    };
    const Lines tables[] = {
        {"CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", "cstmr_ord_det_key",
         "cstmr_ord_det_description"},
        {"CUSTOMER_AUCTION_DETAIL", "cstmr_actn_key", "cstmr_actn_det_key",
         "cstmr_actn_det_item_no"},
        {"VENDOR_EXPENSE_DETAIL", "vndr_exp_key", "vndr_exp_det_key", nullptr},
    };
    for (const Lines& l : tables) {
        SCOPED_TRACE(l.table);
        // Lines are grouped by the text of the owner field alone.
        QMap<QString, std::vector<std::pair<int, QVariant>>> byOwner;
        for (const QVariantMap& row : rows(QString::fromLatin1(l.table)))
            byOwner[text(row, l.owner)].emplace_back(
                integer(row, l.position), l.orderField ? row.value(l.orderField) : QVariant());
        for (auto it = byOwner.begin(); it != byOwner.end(); ++it) {
            auto lines = it.value();
            // Sorting by position lets the check follow number order whatever order the file holds
            // the rows in. Positions 2, 0, 1 sort to 0, 1, 2 and pass, while 0, 2 fails at index
            // 1.
            std::sort(lines.begin(), lines.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].first, static_cast<int>(i)) << it.key().toStdString();
                // From the second line on, the order field must rise strictly, so two lines with
                // equal descriptions or item numbers fail.
                if (l.orderField && i > 0) {
                    EXPECT_TRUE(inOrder(lines[i - 1].second, lines[i].second))
                        << it.key().toStdString();
                }
            }
        }
    }
}

TEST(DemoFiles, KeyCountersStandPastTheHighestKeys) {
    const std::pair<const char*, const char*> counted[] = {
        {"BUSINESS", "business_key"},
        {"SESSION", "ssn_key"},
        {"SESSION_PACKAGE", "ssnp_key"},
        {"CUSTOMER", "cstmr_key"},
        {"CUSTOMER_ORDER", "cstmr_ord_key"},
        {"CUSTOMER_AUCTION", "cstmr_actn_key"},
        {"VENDOR", "vndr_key"},
        {"VENDOR_AUCTION_ITEM", "vndr_actn_item_no"},
    };
    QMap<QString, int> counters;
    for (const QVariantMap& row : rows(QStringLiteral("AUTO_INCREMENT")))
        counters.insert(text(row, "autoincrement_key"), integer(row, "autoincrement_value"));
    // Together with the contains check below, this requires the counters to be exactly these eight
    // tables, with none extra.
    EXPECT_EQ(counters.size(), static_cast<qsizetype>(std::size(counted)));
    for (const auto& [table, key] : counted) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(counters.contains(QString::fromLatin1(table)));
        // Starting at 0 means an empty table needs only a counter above 0.
        int highest = 0;
        for (const QVariantMap& row : rows(QString::fromLatin1(table)))
            highest = std::max(highest, integer(row, key));
        // The counter must exceed the largest key: keys up to 41 need a counter of at least 42.
        EXPECT_GT(counters.value(QString::fromLatin1(table)), highest);
    }
}

TEST(DemoFiles, SystemUseHoldsTheLastBackup) {
    const auto& sysUse = rows(QStringLiteral("SYS_USE"));
    ASSERT_EQ(sysUse.size(), 1u);
    EXPECT_EQ(text(sysUse.front(), "sys_use_key"), QStringLiteral("LastBackup"));
    // sys_use_date1 must convert to a valid date-time, so a null or unreadable value fails.
    EXPECT_TRUE(sysUse.front().value("sys_use_date1").toDateTime().isValid());
}
