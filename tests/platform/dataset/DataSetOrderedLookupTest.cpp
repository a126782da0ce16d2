/*
 * Checks findByPrefix, locate and lookup under several orders against a plain scan from the top of
 * the rows shown. The fixture holds names that differ only by case, a repeated name, two rows with
 * no name and a Kelvin sign. idAt maps a position to an id, and firstBeginningWith reads the shown
 * rows in order, so every prefix result is checked twice: against a fixed id and against the scan.
 */
#include "DataSetTestTables.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::fillPeople;

namespace {

// Names that sort apart by case, a name held by several rows, two rows without a name (an
// empty text is stored as none), and a Kelvin sign (U+212A), which equals "k" when case is
// ignored.
class OrderedLookup : public ::testing::Test {
protected:
    void SetUp() override {
        fillPeople(table, {{1, "bob", "Oslo"},
                           {2, "Ann", "Rome"},
                           {3, "ann", "Bonn"},
                           {4, "Bob", "Oslo"},
                           {5, "ANNA", "Bonn"},
                           {6, "", "Rome"},
                           {7, QString(QChar(0x212A)) + "im", "Oslo"},
                           {8, "Bob", "Bonn"},
                           {9, "carl", "Rome"}});
        // Row 10 gets no name, so ids 6 and 10 both hold null names, 6 added first.
        table.append();
        table.fieldByName("id").setAsInteger(10);
        table.fieldByName("city").setAsString("Oslo");
        table.post(); // no name
        table.indexDefs().add("byName", "name");
        table.indexDefs().add("byNameDesc", "name", IndexOption::Descending);
        table.indexDefs().add("byNameCi", "name", IndexOption::CaseInsensitive);
        table.indexDefs().add("byNameCiDesc", "name",
                              IndexOption::CaseInsensitive | IndexOption::Descending);
        table.indexDefs().add("byCity", "city");
    }

    // The id of the row shown at a 0-based index, 0 for none.
    int idAt(int row) { return row < 0 ? 0 : table.valueAt(row, table.fieldByName("id")).toInt(); }
    // What reading the rows shown from the top finds.
    int firstBeginningWith(const QString& prefix, Qt::CaseSensitivity cs) {
        const Field& name = table.fieldByName("name");
        for (int row = 0; row < table.recordCount(); ++row) {
            const QVariant value = table.valueAt(row, name);
            // Null names are skipped, so rows 6 and 10 never match a prefix.
            if (!value.isNull() && value.toString().startsWith(prefix, cs))
                return idAt(row);
        }
        return 0;
    }

    MemTable table{QStringLiteral("people")};
};

struct PrefixCase {
    const char* index;
    const char* prefix;
    Qt::CaseSensitivity cs;
    int id; // the first row shown that begins with the prefix; 0 for none
};

TEST_F(OrderedLookup, SearchByPrefixFindsTheFirstRowShown) {
    const QString kelvin(QChar(0x212A));
    // In byName, capitals sort first, so "b" ignoring case first meets Bob(4), while
    // case-sensitive "b" meets bob(1). Under byCity, Bonn rows come first (ann, ANNA, Bob), so "b"
    // finds 8.
    const PrefixCase cases[] = {
        {"byName", "b", Qt::CaseInsensitive, 4},       {"byName", "b", Qt::CaseSensitive, 1},
        {"byName", "an", Qt::CaseInsensitive, 5},      {"byName", "ann", Qt::CaseSensitive, 3},
        {"byName", "AnN", Qt::CaseInsensitive, 5},     {"byName", "k", Qt::CaseInsensitive, 7},
        {"byName", "KI", Qt::CaseInsensitive, 7},      {"byName", "z", Qt::CaseInsensitive, 0},
        {"byName", "Bobby", Qt::CaseInsensitive, 0},   {"byNameDesc", "b", Qt::CaseInsensitive, 1},
        {"byNameDesc", "A", Qt::CaseSensitive, 2},     {"byNameDesc", "an", Qt::CaseInsensitive, 3},
        {"byNameCi", "ANN", Qt::CaseInsensitive, 2},   {"byNameCi", "Bo", Qt::CaseSensitive, 4},
        {"byNameCiDesc", "a", Qt::CaseInsensitive, 5}, {"byCity", "b", Qt::CaseInsensitive, 8},
    };
    for (const PrefixCase& c : cases) {
        table.setIndexName(c.index);
        const QString prefix = QString::fromUtf8(c.prefix);
        const int found = table.findByPrefix(table.fieldByName("name"), prefix, c.cs);
        EXPECT_EQ(idAt(found), c.id) << c.index << " " << c.prefix;
        EXPECT_EQ(idAt(found), firstBeginningWith(prefix, c.cs)) << c.index << " " << c.prefix;
    }
    table.setIndexName("byName");
    EXPECT_EQ(idAt(table.findByPrefix(table.fieldByName("name"), kelvin, Qt::CaseInsensitive)), 7)
        << "the sign itself";
}

TEST_F(OrderedLookup, SearchByPrefixKeepsToTheRowsShown) {
    table.setIndexName("byName");
    table.setFilter("city = 'Bonn'");
    table.setFiltered(true);
    // With only Bonn rows shown (3, 5, 8), "b" finds 8 and "c" finds nothing, since carl lives in
    // Rome.
    EXPECT_EQ(idAt(table.findByPrefix(table.fieldByName("name"), "b", Qt::CaseInsensitive)), 8);
    EXPECT_EQ(idAt(table.findByPrefix(table.fieldByName("name"), "c", Qt::CaseInsensitive)), 0);
}

struct LocateCase {
    const char* index;
    const char* fields;
    QVariant values;
    LocateOptions options;
    int id; // 0 when nothing is found
};

TEST_F(OrderedLookup, LocateFindsTheFirstMatchShown) {
    // A null value finds the first nameless row, 6, while "" finds nothing. Under byNameCi, bob(1)
    // is shown ahead of the Bob rows, so both "bob" and case-insensitive "BOB" give 1.
    const LocateCase cases[] = {
        {"byName", "name", "Bob", {}, 4},
        {"byName", "name", "bob", {}, 1},
        {"byName", "name", "BOB", {}, 0},
        {"byName", "name", "BOB", LocateOption::CaseInsensitive, 4},
        {"byName", "name", "an", LocateOption::CaseInsensitive | LocateOption::PartialKey, 5},
        {"byName", "name;city", QVariantList{"Bob", "Bonn"}, {}, 8},
        {"byName", "name;city", QVariantList{"Bob", "Rome"}, {}, 0},
        {"byName", "name", QVariant(), {}, 6}, // an empty text is stored as no value
        {"byName", "name", "", {}, 0},
        {"byNameDesc", "name", "Bob", {}, 4},
        {"byNameCi", "name", "bob", {}, 1},
        {"byNameCi", "name", "BOB", LocateOption::CaseInsensitive, 1},
        {"byNameCiDesc", "name", "ann", LocateOption::CaseInsensitive, 2},
        {"byCity", "city;name", QVariantList{"Oslo", "Bob"}, {}, 4},
    };
    for (const LocateCase& c : cases) {
        table.setIndexName(c.index);
        table.first();
        const bool found = table.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found ? table.fieldByName("id").asInteger() : 0, c.id)
            << c.index << " " << c.fields << " " << c.values.toString().toStdString();
        // Lookup takes no options, so it is compared only for the cases that use none.
        if (c.options == LocateOptions()) {
            EXPECT_EQ(table.lookup(c.fields, c.values, "id").toInt(), c.id)
                << c.index << " " << c.fields;
        }
    }
}

} // namespace
