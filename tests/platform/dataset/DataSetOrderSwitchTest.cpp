/*
 * Checks that an index stays correctly sorted while other indexes are active and rows are
 * inserted, edited, deleted or emptied. naturalRows reads the rows in the order they were added.
 * expectEveryOrderFresh stable-sorts a copy of them with each comparator, switches to the matching
 * index and compares the id columns. Because std::stable_sort keeps equal keys in their original
 * order, any index that loses the order rows were added in fails the check.
 */
#include "DataSetTestTables.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::column;
using pavilo::data::test::fillPeople;

namespace {

struct Person {
    QString id, name, city;
};

// The rows in the order they were added (the order shown without an index).
std::vector<Person> naturalRows(MemTable& table) {
    // This also leaves the table with no active order, which callers must set again.
    table.setIndexFieldNames(QString());
    const QStringList ids = column(table, "id");
    const QStringList names = column(table, "name");
    const QStringList cities = column(table, "city");
    std::vector<Person> rows;
    for (int i = 0; i < ids.size(); ++i)
        rows.push_back({ids[i], names[i], cities[i]});
    return rows;
}

struct OrderCase {
    const char* index;
    // QString's operator< compares UTF-16 code units, so capitals sort before lowercase, as in the
    // case-sensitive indexes.
    bool (*before)(const Person&, const Person&);
};

const OrderCase orders[] = {
    {"byName", [](const Person& a, const Person& b) { return a.name < b.name; }},
    {"byNameDesc", [](const Person& a, const Person& b) { return b.name < a.name; }},
    {"byCityName",
     [](const Person& a, const Person& b) {
         return a.city != b.city ? a.city < b.city : a.name < b.name;
     }},
    {"byNameCi", [](const Person& a,
                    const Person& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; }},
};

// Every order, reached again after other orders were active, shows what sorting the rows
// afresh shows: equal keys in the order the rows were added.
void expectEveryOrderFresh(MemTable& table, const char* step) {
    const std::vector<Person> natural = naturalRows(table);
    for (const OrderCase& order : orders) {
        std::vector<Person> sorted = natural;
        // Example: byName keeps Moe(1) before Moe(3), and byNameCi keeps amy(2) before Amy(5).
        std::stable_sort(sorted.begin(), sorted.end(), order.before);
        QStringList expected;
        for (const Person& p : sorted)
            expected << p.id;
        table.setIndexName(order.index);
        EXPECT_EQ(column(table, "id"), expected) << step << ", order " << order.index;
    }
}

class OrderSwitches : public ::testing::Test {
protected:
    void SetUp() override {
        // Duplicate and case-different names, and repeated cities, create ties in every order.
        fillPeople(table, {{1, "Moe", "Oslo"},
                           {2, "amy", "Bonn"},
                           {3, "Moe", "Bonn"},
                           {4, "Zed", "Oslo"},
                           {5, "Amy", "Rome"},
                           {6, "moe", "Oslo"}});
        table.indexDefs().add("byName", "name");
        table.indexDefs().add("byNameDesc", "name", IndexOption::Descending);
        table.indexDefs().add("byCityName", "city;name");
        table.indexDefs().add("byNameCi", "name", IndexOption::CaseInsensitive);
        expectEveryOrderFresh(table, "after the first sorts");
    }
    // ASSERT_TRUE in a void helper returns only from the helper when it fails; the failure is
    // still recorded.
    void findId(int id) { ASSERT_TRUE(table.locate("id", id)); }
    MemTable table{QStringLiteral("people")};
};

TEST_F(OrderSwitches, InsertedRowsTakeTheirPlaceInOrdersNotActive) {
    table.setIndexName("byCityName");
    findId(3);
    table.insert(); // among the rows added, before row 3
    table.fieldByName("id").setAsInteger(7);
    table.fieldByName("name").setAsString("Moe");
    table.fieldByName("city").setAsString("Oslo");
    table.post();
    // Id 7 ties with Moe(1) and Moe(3) in byName and falls between them by where it was inserted.
    expectEveryOrderFresh(table, "after an insert among equal names");
    table.append();
    table.fieldByName("id").setAsInteger(8);
    table.fieldByName("name").setAsString("Bea");
    table.fieldByName("city").setAsString("Bonn");
    table.post();
    expectEveryOrderFresh(table, "after an append");
}

TEST_F(OrderSwitches, EditedRowsMoveInOrdersNotActive) {
    table.setIndexName("byName");
    findId(4);
    table.edit();
    // Renaming Zed to Amy under byName makes it tie with Amy(5); the later city change moves row 2
    // only within byCityName.
    table.fieldByName("name").setAsString("Amy");
    table.post();
    expectEveryOrderFresh(table, "after a name edit onto equal names");
    table.setIndexName("byName");
    findId(2);
    table.edit();
    table.fieldByName("city").setAsString("Zug");
    table.post();
    expectEveryOrderFresh(table, "after a city edit");
}

TEST_F(OrderSwitches, DeletedRowsLeaveOrdersNotActive) {
    table.setIndexName("byNameDesc");
    findId(3);
    table.deleteRecord();
    expectEveryOrderFresh(table, "after a delete");
}

TEST_F(OrderSwitches, EmptiedTableSortsItsNewRows) {
    table.emptyTable();
    // Kim(11) and Al(12) are added after the table is emptied, so byName must show 12 before 11.
    for (const auto& [id, name] : {std::pair{11, "Kim"}, std::pair{12, "Al"}}) {
        table.append();
        table.fieldByName("id").setAsInteger(id);
        table.fieldByName("name").setAsString(name);
        table.fieldByName("city").setAsString("Oslo");
        table.post();
    }
    expectEveryOrderFresh(table, "after emptying and adding");
}

} // namespace
