/*
 * Checks a detail MemTable linked to a master table through a DataSource and the master field
 * "id". The detail shows only the rows whose id matches the current master row, and it follows the
 * master as the master scrolls, closes or has its controls disabled. New detail rows take the
 * master's key, and a pending detail edit is posted when the master moves. holdsRow searches every
 * row the detail holds, including rows the master range hides. The fixture builds both tables
 * afresh for each test, and each test links them itself.
 */
#include "DataSetTestTables.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::column;
using pavilo::data::test::fillPeople;

namespace {

// The master holds three people and the detail holds six (id, line) rows; both are built again
// before each test.
class MasterDetail : public ::testing::Test {
protected:
    void SetUp() override {
        fillPeople(master, {{1, "Ann", "Oslo"}, {2, "Bob", "Rome"}, {3, "Cid", "Bonn"}});
        // Links are made by pointing the detail at this source, so the source must be set on the
        // master before any test links the detail.
        masterSource.setDataSet(&master);
        detail.fieldDefs().add("id", FieldType::Integer);
        detail.fieldDefs().add("line", FieldType::Integer);
        detail.fieldDefs().add("text", FieldType::String, 10);
        detail.createTable();
        detail.open();
        const int rows[][2] = {{2, 1}, {1, 2}, {1, 1}, {3, 1}, {2, 2}, {1, 3}};
        for (const auto& r : rows) {
            detail.append();
            detail.fieldByName("id").setAsInteger(r[0]);
            detail.fieldByName("line").setAsInteger(r[1]);
            detail.post();
        }
    }
    // Reads the detail's line column as text, in the order the detail currently shows it.
    QStringList lines() { return column(detail, "line"); }

    MemTable master{QStringLiteral("master")};
    DataSource masterSource;
    MemTable detail{QStringLiteral("detail")};
};

TEST_F(MasterDetail, DetailShowsTheMasterRowsAndFollowsItsScroll) {
    // With the empty order the line order is not checked; only the counts and the single row of id
    // 3 are compared.
    for (const char* order : {"id;line", ""}) { // with and without an order on the link
        detail.setIndexFieldNames(QString::fromLatin1(order));
        detail.setMasterFields("id");
        detail.setMasterSource(&masterSource);
        // Master id 1 gives the three detail rows of id 1; with the "id;line" order they read 1,
        // 2, 3.
        master.first();
        EXPECT_EQ(detail.recordCount(), 3) << order;
        if (*order) {
            EXPECT_EQ(lines(), (QStringList{"1", "2", "3"}));
        }
        // Moving to master id 2 narrows the detail to its two rows.
        master.next();
        EXPECT_EQ(detail.recordCount(), 2) << order;
        master.locate("id", 3);
        EXPECT_EQ(lines(), QStringList{"1"}) << order;
        // Unlinking restores all six rows, so the next round of the loop starts from an unlinked
        // detail.
        detail.setMasterSource(nullptr);
        EXPECT_EQ(detail.recordCount(), 6);
    }
}

TEST_F(MasterDetail, ClosedMasterShowsEveryRowAndNewRowsTakeTheMasterKey) {
    detail.setIndexFieldNames("id;line");
    detail.setMasterFields("id");
    detail.setMasterSource(&masterSource);
    // Master row 2 is current, so the appended detail row is filled with id 2 before any field is
    // set.
    master.locate("id", 2);
    detail.append();
    EXPECT_EQ(detail.fieldByName("id").asInteger(), 2);
    detail.fieldByName("line").setAsInteger(9);
    detail.post();
    EXPECT_EQ(lines(), (QStringList{"1", "2", "9"}));
    // With the master closed the link no longer filters, so the detail shows the six original rows
    // plus the one just posted.
    master.close();
    EXPECT_EQ(detail.recordCount(), 7);
}

TEST_F(MasterDetail, DisabledMasterControlsHoldTheDetailUntilEnabled) {
    detail.setIndexFieldNames("id;line");
    detail.setMasterFields("id");
    detail.setMasterSource(&masterSource);
    // While controls are disabled, the master's move to its last row (id 3) is not passed on, and
    // the detail keeps id 1's three rows.
    master.disableControls();
    master.last();
    EXPECT_EQ(detail.recordCount(), 3);
    master.enableControls();
    // Enabling controls applies the pending move, so the detail shows id 3's single row.
    EXPECT_EQ(detail.recordCount(), 1);
}

TEST_F(MasterDetail, PendingDetailEditIsPostedWhenTheMasterMoves) {
    detail.setIndexFieldNames("id;line");
    detail.setMasterFields("id");
    detail.setMasterSource(&masterSource);
    detail.edit();
    detail.fieldByName("text").setAsString("kept");
    master.next();
    // The master's move posts the detail edit, leaving the detail browsing instead of throwing the
    // edit away.
    EXPECT_EQ(detail.state(), DataSetState::dsBrowse);
    master.first();
    EXPECT_EQ(detail.fieldByName("text").asString(), "kept");
}

// The rows a master range hides are still held: a key written under another master row is
// found, and nothing moves in the detail.
TEST_F(MasterDetail, HeldRowsAreFoundWhateverTheRangeShows) {
    detail.setIndexFieldNames("id;line");
    detail.setMasterFields("id");
    detail.setMasterSource(&masterSource);
    // Only id 3's single row is in range, yet the cases below look for rows of ids 1 and 2.
    master.locate("id", 3);
    detail.edit();
    detail.fieldByName("text").setAsString("typed");
    const struct {
        const char* fields;
        QVariant values;
        LocateOptions options;
        bool held;
    } cases[] = {
        {"id", 1, {}, true},
        {"id;line", QVariantList{2, 2}, {}, true},
        {"id;line", QVariantList{3, 2}, {}, false},
        {"id", 4, {}, false},
        // The row in edit counts with what it holds, not with what is typed.
        {"text", "typed", {}, false},
        {"text", QVariant(), {}, true},
    };
    // The text field is never set in the fixture, so every held row has a null text, which is why
    // the null case is found.
    for (const auto& c : cases)
        EXPECT_EQ(detail.holdsRow(c.fields, c.values, c.options), c.held)
            << c.fields << " " << c.values.toString().toStdString();
    // Searching neither posts nor cancels the edit, and the range still shows one row.
    EXPECT_EQ(detail.state(), DataSetState::dsEdit);
    EXPECT_EQ(detail.recordCount(), 1);
    // Cancelling drops "typed"; first() returns to id 3's only row, whose text is then stored as
    // "Kept".
    detail.cancel();
    detail.first();
    detail.edit();
    detail.fieldByName("text").setAsString("Kept");
    detail.post();
    // The stored "Kept" matches "kept" only when case is ignored.
    EXPECT_TRUE(detail.holdsRow("text", "kept", LocateOption::CaseInsensitive));
    EXPECT_FALSE(detail.holdsRow("text", "kept"));
}

} // namespace
