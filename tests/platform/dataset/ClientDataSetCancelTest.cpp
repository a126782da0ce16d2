/*
 * Checks that cancelUpdates undoes every kind of pending change and where it leaves the current
 * row. fillWithPendingChanges builds one shared starting state using addRow and goTo. Each test
 * then cancels and reads the rows back in shown order through column.
 */
#include "DataSetTestTables.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::column;

namespace {

void goTo(ClientDataSet& ds, int k) {
    ASSERT_TRUE(ds.locate("k", k));
}

// A true appending calls append, which adds at the end; otherwise insert adds the row before the
// current one, which is how 8 lands before 2.
void addRow(ClientDataSet& ds, int k, bool appending) {
    appending ? ds.append() : ds.insert();
    ds.fieldByName("k").setAsInteger(k);
    ds.fieldByName("v").setAsString(QStringLiteral("v%1").arg(k));
    ds.post();
}

// Six merged rows k=1..6, then pending changes of every kind: 8 inserted before 2, 7
// appended, 3 and later 6 deleted, 5 changed. Shown in the order rows were added.
void fillWithPendingChanges(ClientDataSet& ds) {
    ds.fieldDefs().add("k", FieldType::Integer);
    ds.fieldDefs().add("v", FieldType::String, 10);
    ds.createDataSet();
    for (int k = 1; k <= 6; ++k)
        addRow(ds, k, true);
    ds.mergeChangeLog();
    goTo(ds, 2);
    addRow(ds, 8, false);
    addRow(ds, 7, true);
    goTo(ds, 3);
    ds.deleteRecord();
    goTo(ds, 5);
    ds.edit();
    ds.fieldByName("v").setAsString("changed");
    ds.post();
    goTo(ds, 6);
    ds.deleteRecord();
    ASSERT_EQ(column(ds, "k"), (QStringList{"1", "8", "2", "4", "5", "7"}));
}

TEST(CancelUpdates, EveryKindComesBackAndDeletedRowsReturnLatestFirst) {
    ClientDataSet ds;
    fillWithPendingChanges(ds);
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    // Deleted rows come back after all the others, the latest deletion first: 6, then 3.
    EXPECT_EQ(column(ds, "k"), (QStringList{"1", "2", "4", "5", "6", "3"}));
    EXPECT_EQ(column(ds, "v"), (QStringList{"v1", "v2", "v4", "v5", "v6", "v3"}));
    ds.setIndexFieldNames("k");
    EXPECT_EQ(column(ds, "k"), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

TEST(CancelUpdates, TheCurrentRowStaysOrTheNextShownTakesItsPlace) {
    const struct {
        int before;
        int after; // an added row goes: the next row shown, else the last one
    } cases[] = {{4, 4}, {1, 1}, {8, 2}, {7, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ClientDataSet ds;
        fillWithPendingChanges(ds);
        goTo(ds, c.before);
        ds.cancelUpdates();
        EXPECT_EQ(ds.fieldByName("k").asInteger(), c.after);
    }
}

} // namespace
