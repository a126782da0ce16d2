/*
 * Checks how indexes order a MemTable's rows and how filters choose which rows are shown. The
 * Orders fixture adds four people out of id order, with names whose case differs, so that
 * direction and case sensitivity change what is shown. Tests switch indexes or field lists, then
 * read a column from top to bottom and compare it. Other tests cover unique-key clashes, rows with
 * equal keys staying in the order they were added, the filter text grammar and its errors,
 * OnFilterRecord, and whether a filter answered from the active order matches a plain pass over
 * all rows.
 */
#include "DataSetTestTables.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::column;
using pavilo::data::test::fillPeople;

namespace {

class Orders : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows are added as ids 3, 1, 2, 4, with the names cid, Ann, bob and Dee in mixed case.
        fillPeople(
            table,
            {{3, "cid", "Oslo"}, {1, "Ann", "Rome"}, {2, "bob", "Oslo"}, {4, "Dee", "Bonn"}});
    }
    MemTable table{QStringLiteral("people")};
};

TEST_F(Orders, IndexesOrderAscendingDescendingAndWithoutCase) {
    table.indexDefs().add("X1ID", "id");
    table.indexDefs().add("X-1ID", "id", IndexOption::Descending);
    table.indexDefs().add("byName", "name");
    table.indexDefs().add("byNameCi", "name", IndexOption::CaseInsensitive);
    // The last argument names the fields sorted descending. Cities descend as Rome(1), Oslo(2, 3),
    // Bonn(4); inside Oslo the names ascend, bob(2) before cid(3), giving 1, 2, 3, 4.
    table.indexDefs().add("cityDescName", "city;name", {}, "city");

    table.setIndexName("X1ID");
    EXPECT_EQ(column(table, "id"), (QStringList{"1", "2", "3", "4"}));
    table.setIndexName("X-1ID");
    EXPECT_EQ(column(table, "id"), (QStringList{"4", "3", "2", "1"}));
    table.setIndexName("byName");
    // The case-sensitive order puts capitals first: Ann, Dee, bob, cid. Ignoring case gives Ann,
    // bob, cid, Dee.
    EXPECT_EQ(column(table, "name"), (QStringList{"Ann", "Dee", "bob", "cid"}));
    table.setIndexName("byNameCi");
    EXPECT_EQ(column(table, "name"), (QStringList{"Ann", "bob", "cid", "Dee"}));
    table.setIndexName("cityDescName");
    EXPECT_EQ(column(table, "id"), (QStringList{"1", "2", "3", "4"}));
    // Ordering by a field list clears indexName. city;id ascending gives Bonn(4), Oslo(2, 3),
    // Rome(1).
    table.setIndexFieldNames("city;id");
    EXPECT_TRUE(table.indexName().isEmpty());
    EXPECT_EQ(column(table, "id"), (QStringList{"4", "2", "3", "1"}));
    table.setIndexFieldNames(QString());
    EXPECT_EQ(column(table, "id"), (QStringList{"3", "1", "2", "4"}))
        << "the order rows were added";
    EXPECT_THROW(table.setIndexName("nope"), DataSetError);
}

TEST_F(Orders, SwitchingTheOrderKeepsTheCurrentRow) {
    // Row 2 is made current first, so the order switch must keep the cursor on id 2.
    table.locate("id", 2);
    table.setIndexFieldNames("name");
    EXPECT_EQ(table.fieldByName("id").asInteger(), 2);
}

TEST_F(Orders, PostedRowsTakeTheirPlaceInTheActiveOrder) {
    table.setIndexFieldNames("id");
    table.first();
    table.insert();
    table.fieldByName("id").setAsInteger(9);
    table.post();
    // In id order the new id 9 is the fifth of 1, 2, 3, 4, 9, and the cursor stays on it. Editing
    // id 1 to 5 then moves it to the fourth place of 2, 3, 4, 5, 9.
    EXPECT_EQ(table.recNo(), 5);
    table.first();
    table.edit();
    table.fieldByName("id").setAsInteger(5);
    table.post();
    EXPECT_EQ(table.recNo(), 4);
    EXPECT_EQ(column(table, "id"), (QStringList{"2", "3", "4", "5", "9"}));
}

TEST_F(Orders, UniqueIndexRefusesADuplicateAndLeavesTheRowInEdit) {
    // Unique and case-insensitive together, so "ANN" clashes with the stored "Ann".
    table.indexDefs().add("XU", "name", IndexOption::Unique | IndexOption::CaseInsensitive);
    table.append();
    table.fieldByName("id").setAsInteger(7);
    table.fieldByName("name").setAsString("ANN");
    try {
        table.post();
        FAIL() << "duplicate accepted";
    } catch (const KeyViolation& e) {
        EXPECT_EQ(e.message(), "Duplicate index value. Operation aborted.");
    }
    // The clash keeps the row in dsInsert, so changing the name to "Eve" lets the same row post.
    EXPECT_EQ(table.state(), DataSetState::dsInsert);
    table.fieldByName("name").setAsString("Eve");
    table.post();
    // Editing a row keeps its own value without clashing with itself.
    table.edit();
    table.fieldByName("city").setAsString("Lima");
    EXPECT_NO_THROW(table.post());
}

// Rows alike in the index keep the order they were added in, whatever order the rest came in
// (rows kept in the order added and shown by a descending index come in its exact reverse).
TEST(IndexOrder, RowsAlikeInTheIndexKeepTheOrderTheyWereAddedIn) {
    // Row i+1 gets cities[i]. For the first case, A A B B C descending gives C(5), then B(3, 4)
    // and A(1, 2), each in the order added: 5, 3, 4, 1, 2.
    const struct {
        const char* name;
        QStringList cities; // of the rows with ids 1, 2, ... in the order added
        IndexOptions options;
        QStringList ids;
    } cases[] = {
        {"added in the reverse of a descending index",
         {"A", "A", "B", "B", "C"},
         IndexOption::Descending,
         {"5", "3", "4", "1", "2"}},
        {"added in the reverse with ties at the ends",
         {"A", "A", "B", "C", "C"},
         IndexOption::Descending,
         {"4", "5", "3", "1", "2"}},
        {"added in the reverse of an ascending index",
         {"C", "C", "B", "A", "A"},
         {},
         {"4", "5", "3", "1", "2"}},
        {"added in the order of the index",
         {"C", "B", "B", "A"},
         IndexOption::Descending,
         {"1", "2", "3", "4"}},
        {"added in no order", {"B", "A", "C", "A"}, IndexOption::Descending, {"3", "1", "2", "4"}},
        {"all alike", {"A", "A", "A"}, IndexOption::Descending, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemTable table{QStringLiteral("people")};
        QList<std::tuple<int, QString, QString>> rows;
        for (int i = 0; i < c.cities.size(); ++i)
            rows.append({i + 1, QStringLiteral("n%1").arg(i + 1), c.cities[i]});
        fillPeople(table, rows);
        table.indexDefs().add("byCity", "city", c.options);
        table.setIndexName("byCity");
        EXPECT_EQ(column(table, "id"), c.ids);
    }
}

struct FilterCase {
    const char* text;
    QStringList ids;
};

TEST_F(Orders, FilterTextsSelectRows) {
    // Ordering by id makes the first row id 1 and lists the ids in ascending order. Clearing id
    // 1's city leaves cities null, Oslo, Oslo, Bonn.
    table.setIndexFieldNames("id");
    table.first();
    table.edit();
    table.fieldByName("city").clear(); // id 1 has no city
    table.post();
    // The null city counts as unequal to 'Oslo' (ids 1 and 4). '1' is text compared with an
    // integer field. A doubled quote stands for one quote, and no row matches. The bracketed
    // [name] compared with 'b' keeps bob and cid, because Ann and Dee begin with capitals, which
    // sort below 'b'.
    const FilterCase cases[] = {
        {"city = 'Oslo'", {"2", "3"}},       {"city <> 'Oslo'", {"1", "4"}},
        {"city = 'Oslo' AND id > 2", {"3"}}, {"city = 'Bonn' OR id <= 1", {"1", "4"}},
        {"NOT (city = 'Oslo')", {"1", "4"}}, {"city IS NULL", {"1"}},
        {"id <> '1'", {"2", "3", "4"}},      {"name = 'O''Hara'", {}},
        {"[name] >= 'b'", {"2", "3"}},
    };
    table.setFiltered(true);
    for (const FilterCase& c : cases) {
        table.setFilter(QString::fromLatin1(c.text));
        EXPECT_EQ(column(table, "id"), c.ids) << c.text;
    }
    table.setFiltered(false);
    // Turning filtering off shows all four rows again.
    EXPECT_EQ(table.recordCount(), 4);
}

TEST_F(Orders, MalformedFilterOrUnknownFieldIsAClearError) {
    table.setFilter("city = ");
    // A malformed filter text fails when filtering is switched on, not when the text is set.
    EXPECT_THROW(table.setFiltered(true), DataSetError);
    table.setFiltered(false);
    table.setFilter("town = 'x'");
    try {
        table.setFiltered(true);
        FAIL();
    } catch (const DataSetError& e) {
        // The error for an unknown field names that field.
        EXPECT_TRUE(e.message().contains("town")) << e.message().toStdString();
    }
}

TEST_F(Orders, OnFilterRecordAndPostedRowsLeavingTheFilter) {
    table.OnFilterRecord = [](DataSet& ds, bool& accept) {
        EXPECT_EQ(ds.state(), DataSetState::dsFilter);
        // The callback runs in dsFilter. Oslo holds ids 3 and 2, so two rows pass; moving the
        // first of them to Rome leaves one.
        accept = ds.fieldByName("city").asString() == "Oslo";
    };
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 2);
    table.first();
    table.edit();
    table.fieldByName("city").setAsString("Rome");
    table.post();
    EXPECT_EQ(table.recordCount(), 1) << "a row that no longer passes leaves the filter";
}

} // namespace

// A filter that pins a text the active order sorts by (first, or second after a field of few
// values) is answered from the order; it shows the very rows, in the very order, of a plain
// pass over every row (here the same condition as OnFilterRecord, which nothing answers so).
TEST(PinnedFilter, ShowsTheRowsAndOrderOfAPlainPass) {
    struct Case {
        const char* order;
        const char* filter;
        std::function<bool(const QString& vendor, const QString& session, int flag)> condition;
    };
    const std::vector<Case> cases{
        {"session;item", "session = 'S2'",
         [](const QString&, const QString& s, int) { return s == "S2"; }},
        {"vendor;session;item", "session = 'S2' AND flag <> '1'",
         [](const QString&, const QString& s, int f) { return s == "S2" && f != 1; }},
        {"vendor;session;item", "(flag = 0 AND session = 's2')",
         [](const QString&, const QString& s, int f) { return s == "s2" && f == 0; }},
        {"vendor;session;item", "session = 'S2' OR flag = 1",
         [](const QString&, const QString& s, int f) { return s == "S2" || f == 1; }},
        {"item;session", "session = 'S2'",
         [](const QString&, const QString& s, int) { return s == "S2"; }},
    };
    // Each of the five cases runs ascending and descending, with 7 or 200 vendors: 20 runs, each
    // building two tables.
    for (const bool descending : {false, true}) {
        for (const bool manyVendors : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.order) + " / " + c.filter +
                             (descending ? " / descending" : "") +
                             (manyVendors ? " / many vendors" : ""));
                std::vector<QStringList> shown;
                // The first table filters by the text and the second by OnFilterRecord with the
                // same condition; both must show the same items in the same order.
                for (const bool byText : {true, false}) {
                    MemTable items;
                    items.fieldDefs().add("vendor", FieldType::String, 10);
                    items.fieldDefs().add("session", FieldType::String, 10);
                    items.fieldDefs().add("item", FieldType::Integer);
                    items.fieldDefs().add("flag", FieldType::Integer);
                    items.createTable();
                    items.open();
                    // session is "s2" on every 11th row and S0–S2 otherwise, so case matters. item
                    // = (i*37) % 600 is distinct for each row because 37 and 600 share no factor,
                    // so the item column pins the exact row order. flag is 1 on every fourth row.
                    for (int i = 0; i < 600; ++i) {
                        items.append();
                        items.fieldByName("vendor").setAsString(
                            QStringLiteral("V%1").arg(manyVendors ? i % 200 : i % 7));
                        items.fieldByName("session").setAsString(
                            i % 11 == 0 ? QStringLiteral("s2") : QStringLiteral("S%1").arg(i % 3));
                        items.fieldByName("item").setAsInteger((i * 37) % 600);
                        items.fieldByName("flag").setAsInteger(i % 4 == 0 ? 1 : 0);
                        items.post();
                    }
                    items.indexDefs().add("order", c.order,
                                          descending ? IndexOption::Descending : IndexOption{});
                    items.setIndexName("order");
                    if (byText) {
                        items.setFilter(QString::fromLatin1(c.filter));
                    } else {
                        items.OnFilterRecord = [&c](DataSet& ds, bool& accept) {
                            accept = c.condition(ds.fieldByName("vendor").asString(),
                                                 ds.fieldByName("session").asString(),
                                                 ds.fieldByName("flag").asInteger());
                        };
                    }
                    items.setFiltered(true);
                    shown.push_back(column(items, "item"));
                }
                // A non-empty result keeps the comparison from passing merely because both sides
                // are empty.
                EXPECT_FALSE(shown[0].isEmpty());
                EXPECT_EQ(shown[0], shown[1]);
            }
        }
    }
}
