// Reading rows by their place in the view (as grids do), and the layout notification.
#include "DataSetTestTables.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::fillPeople;

namespace {

// Each test starts with three stored rows: Ann (Oslo), Bob (Rome) and Cid (Oslo), in id order.
// fillPeople leaves the table open on Ann.
class RowAccess : public ::testing::Test {
protected:
    void SetUp() override {
        fillPeople(table, {{1, "Ann", "Oslo"}, {2, "Bob", "Rome"}, {3, "Cid", "Oslo"}});
    }
    // Reads the name of each row by its position through valueAt, without moving the cursor. A row
    // being inserted or edited therefore cannot show up in place of a stored one.
    QStringList names() {
        QStringList shown;
        for (int row = 0; row < table.recordCount(); ++row)
            shown << table.valueAt(row, table.fieldByName("name")).toString();
        return shown;
    }
    MemTable table{QStringLiteral("people")};
};

TEST_F(RowAccess, StoredRowsReadTheirOwnValuesWhileARowIsInsertedOrEdited) {
    struct Case {
        const char* step;
        int recNo;
        std::function<void(DataSet&)> start;
        int insertIndex; // -1: not inserting
    };
    // recNo is 1-based, so 2 is Bob. Inserting on Bob puts the new row at index 1 and inserting on
    // Ann puts it at 0. Appending puts it at 3, after the three stored rows. An edit has no insert
    // index.
    const Case cases[] = {
        {"insert", 2, [](DataSet& ds) { ds.insert(); }, 1},
        {"insert on first", 1, [](DataSet& ds) { ds.insert(); }, 0},
        {"append", 2, [](DataSet& ds) { ds.append(); }, 3},
        {"edit", 2, [](DataSet& ds) { ds.edit(); }, -1},
    };
    for (const Case& c : cases) {
        table.setRecNo(c.recNo);
        EXPECT_EQ(table.insertIndex(), -1) << c.step;
        c.start(table);
        table.fieldByName("name").setAsString("New");
        // The stored rows still read Ann, Bob, Cid, while the field itself returns the typed
        // "New".
        EXPECT_EQ(names(), (QStringList{"Ann", "Bob", "Cid"})) << c.step;
        EXPECT_EQ(table.fieldByName("name").asString(), "New") << c.step;
        EXPECT_EQ(table.insertIndex(), c.insertIndex) << c.step;
        // Cancelling must clear the insert index again before the next case starts.
        table.cancel();
        EXPECT_EQ(table.insertIndex(), -1) << c.step;
    }
}

TEST_F(RowAccess, InsertIndexOfAnEmptyTableIsTheFirstRow) {
    table.emptyTable();
    table.insert();
    EXPECT_EQ(table.insertIndex(), 0);
    table.cancel();
}

// The calculated field is worked out row by row from that row's own count. The buffer being
// inserted gives 50 * 2 = 100. Stored rows read through valueAt give 1 * 2 and 2 * 2. The last
// check shows that computing them does not overwrite the buffer's 100.
TEST_F(RowAccess, CalculatedValuesOfOtherRowsAreTheirOwnWhileInserting) {
    MemTable lines(QStringLiteral("lines"));
    lines.fieldDefs().add("count", FieldType::Integer);
    lines.createTable();
    lines.addCalculatedField("twice", FieldType::Integer);
    lines.OnCalcFields = [](DataSet& ds) {
        ds.fieldByName("twice").setAsInteger(ds.fieldByName("count").asInteger() * 2);
    };
    lines.open();
    for (int count : {1, 2}) {
        lines.append();
        lines.fieldByName("count").setAsInteger(count);
        lines.post();
    }
    lines.first();
    lines.insert();
    lines.fieldByName("count").setAsInteger(50);
    const Field& twice = lines.fieldByName("twice");
    EXPECT_EQ(twice.asInteger(), 100);
    EXPECT_EQ(lines.valueAt(0, twice).toInt(), 2);
    EXPECT_EQ(lines.valueAt(1, twice).toInt(), 4);
    EXPECT_EQ(twice.asInteger(), 100);
}

// bookmarkAt(i) names the row at view position i in the active index order. A position before 0,
// one past the end, or any position of a closed table gives a null bookmark.
TEST_F(RowAccess, BookmarkAtNamesTheRowShownThereInTheActiveOrder) {
    table.setIndexFieldNames("name");
    table.last(); // Cid
    const Bookmark cid = table.bookmark();
    // Sorted by city and then name, the order is Ann, Cid, Bob, so the Cid taken earlier sits at
    // position 1.
    table.setIndexFieldNames("city;name"); // Ann, Cid (Oslo), Bob (Rome)
    EXPECT_EQ(table.bookmarkAt(1).rowId, cid.rowId);
    EXPECT_TRUE(table.bookmarkAt(-1).isNull());
    EXPECT_TRUE(table.bookmarkAt(3).isNull());
    table.gotoBookmark(table.bookmarkAt(2));
    EXPECT_EQ(table.fieldByName("name").asString(), "Bob");
    // Distinct rows with equal values keep distinct bookmarks.
    table.append();
    table.fieldByName("id").setAsInteger(4);
    table.fieldByName("name").setAsString("Bob");
    table.fieldByName("city").setAsString("Rome");
    table.post();
    // A second "Bob, Rome" row sorts right next to the first. Both rows must still keep their own
    // rowId.
    EXPECT_NE(table.bookmarkAt(2).rowId, table.bookmarkAt(3).rowId);
    table.close();
    EXPECT_TRUE(table.bookmarkAt(0).isNull());
}

// Counts the layout notifications a data link receives.
class LayoutWatcher : public DataLink {
public:
    // The name of the field in each LayoutChange, or "*" when the event names no field.
    QStringList changedFields;
    int others = 0;

protected:
    // Every event that is not a layout change is only counted in others.
    void dataEvent(DataEvent event, Field* field) override {
        if (event == DataEvent::LayoutChange)
            changedFields << (field ? field->fieldName() : QStringLiteral("*"));
        else
            ++others;
    }
};

// Each of the four setting changes must send exactly one layout change naming its field. Setting a
// value a second time sends nothing, and none of this reaches OnDataChange.
TEST_F(RowAccess, LayoutChangesOfAnOpenDataSetReachTheLinks) {
    DataSource source;
    source.setDataSet(&table);
    LayoutWatcher watcher;
    watcher.setDataSource(&source);
    int valueChanges = 0;
    source.OnDataChange = [&valueChanges](DataSource&, Field*) { ++valueChanges; };
    Field& name = table.fieldByName("name");
    Field& id = table.fieldByName("id");

    name.visible = false;
    name.setDisplayLabel("Name");
    id.setDisplayWidth(4);
    id.displayFormat = QStringLiteral("0000");
    EXPECT_EQ(watcher.changedFields, (QStringList{"name", "name", "id", "id"}));
    EXPECT_FALSE(name.visible);
    EXPECT_EQ(id.displayFormat, QStringLiteral("0000"));

    // Storing the value a setting already has is no change.
    name.visible = false;
    name.setDisplayLabel("Name");
    id.setDisplayWidth(4);
    id.displayFormat = QStringLiteral("0000");
    EXPECT_EQ(watcher.changedFields.size(), 4);
    EXPECT_EQ(watcher.others, 0);
    EXPECT_EQ(valueChanges, 0); // values did not change

    // While controls are disabled the change is told once they are enabled again.
    watcher.changedFields.clear();
    // While controls are disabled, the changes are held back. Enabling them sends a single layout
    // change naming no field.
    table.disableControls();
    name.visible = true;
    id.setDisplayWidth(6);
    EXPECT_TRUE(watcher.changedFields.isEmpty());
    table.enableControls();
    EXPECT_EQ(watcher.changedFields, QStringList{"*"});

    // A closed dataset has nobody to tell; opening tells everything anyway.
    watcher.changedFields.clear();
    // Once the table is closed, changing a label tells the links nothing.
    table.close();
    name.setDisplayLabel("Person");
    EXPECT_TRUE(watcher.changedFields.isEmpty());
}

// The only layout change a link sees from opening is the one the AfterOpen handler makes, naming
// city.
TEST_F(RowAccess, LayoutSetInAfterOpenIsToldToTheLinks) {
    table.close();
    DataSource source;
    source.setDataSet(&table);
    LayoutWatcher watcher;
    watcher.setDataSource(&source);
    table.AfterOpen = [](DataSet& ds) { ds.fieldByName("city").visible = false; };
    table.open();
    EXPECT_EQ(watcher.changedFields, QStringList{"city"});
}

} // namespace
