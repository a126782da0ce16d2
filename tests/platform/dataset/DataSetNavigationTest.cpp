/*
 * Checks cursor movement on a three-row MemTable: bof/eof flags, record numbers, locate, lookup,
 * bookmarks, where insert and append place rows, rules for editing, string size and null handling,
 * and the posting that scrolling triggers. The fixture's lowercase "bob" lets case options make a
 * difference.
 */
#include "DataSetTestTables.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::column;
using pavilo::data::test::fillPeople;

namespace {

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        fillPeople(table, {{1, "Ann", "Oslo"}, {2, "bob", "Rome"}, {3, "Cid", "Oslo"}});
    }
    MemTable table{QStringLiteral("people")};
};

TEST_F(Navigation, FlagsAndRecordNumbersFollowTheCursor) {
    // A freshly filled table sits on row 1 with bof set.
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.recordCount(), 3);
    table.next();
    EXPECT_FALSE(table.bof());
    EXPECT_EQ(table.fieldByName("name").asString(), "bob");
    table.last();
    // last sets eof while the cursor stays on the last row.
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 3);
    table.next(); // stays on the last row
    EXPECT_EQ(table.fieldByName("id").asInteger(), 3);
    // From row 3, moving back 5 can go only 2 rows, so the call returns -2 and sets bof.
    EXPECT_EQ(table.moveBy(-5), -2);
    EXPECT_TRUE(table.bof());
    table.setRecNo(2);
    EXPECT_EQ(table.fieldByName("id").asInteger(), 2);
}

TEST_F(Navigation, EmptyTableIsBothBofAndEof) {
    // After emptyTable both flags are set, field values are null and delete throws.
    table.emptyTable();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.bof());
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.fieldByName("name").isNull());
    EXPECT_THROW(table.deleteRecord(), DataSetError);
}

struct LocateCase {
    const char* fields;
    QVariant values;
    LocateOptions options;
    int expectedId; // 0: not found
};

TEST_F(Navigation, LocateHonoursCaseAndPartialOptions) {
    // Without PartialKey the whole value must match, so "Ci" misses "Cid". The text "2" finds
    // integer id 2. Several fields take a QVariantList in the order the fields are named.
    const LocateCase cases[] = {
        {"name", QStringLiteral("bob"), {}, 2},
        {"name", QStringLiteral("BOB"), {}, 0},
        {"name", QStringLiteral("BOB"), LocateOption::CaseInsensitive, 2},
        {"name", QStringLiteral("Ci"), {}, 0},
        {"name", QStringLiteral("Ci"), LocateOption::PartialKey, 3},
        {"name", QStringLiteral("ci"), LocateOption::PartialKey | LocateOption::CaseInsensitive, 3},
        {"city;name", QVariantList{QStringLiteral("Oslo"), QStringLiteral("Cid")}, {}, 3},
        {"id", QStringLiteral("2"), {}, 2},
        {"id", 9, {}, 0},
    };
    for (const LocateCase& c : cases) {
        // Every case starts from row 1, which a failed locate must not leave.
        table.first();
        const bool found = table.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0) << c.fields << " " << c.values.toString().toStdString();
        if (found)
            EXPECT_EQ(table.fieldByName("id").asInteger(), c.expectedId) << c.fields;
        else
            EXPECT_EQ(table.fieldByName("id").asInteger(), 1) << "a failed locate does not move";
    }
}

TEST_F(Navigation, LookupReadsWithoutMoving) {
    EXPECT_EQ(table.lookup("id", 3, "name").toString(), "Cid");
    // Several result fields come back as a list in the order named. A missing key gives an invalid
    // QVariant, and the cursor stays on row 1.
    EXPECT_EQ(table.lookup("id", 2, "name;city").toList(),
              (QVariantList{QStringLiteral("bob"), QStringLiteral("Rome")}));
    EXPECT_FALSE(table.lookup("id", 7, "name").isValid());
    EXPECT_EQ(table.recNo(), 1);
}

TEST_F(Navigation, BookmarkReturnsToTheRememberedRow) {
    table.setRecNo(2);
    const Bookmark mark = table.bookmark();
    table.last();
    table.gotoBookmark(mark);
    EXPECT_EQ(table.fieldByName("id").asInteger(), 2);
    table.deleteRecord();
    // Deleting the bookmarked row makes the bookmark invalid, and going to it throws.
    EXPECT_FALSE(table.bookmarkValid(mark));
    EXPECT_THROW(table.gotoBookmark(mark), DataSetError);
}

TEST_F(Navigation, InsertPlacesBeforeCurrentAppendAtEnd) {
    table.setRecNo(2);
    table.insert();
    table.fieldByName("id").setAsInteger(10);
    table.post();
    // Without an index, insert puts id 10 before the current row 2 and the cursor stays on it;
    // append puts id 11 at the end.
    EXPECT_EQ(table.recNo(), 2);
    table.append();
    table.fieldByName("id").setAsInteger(11);
    table.post();
    EXPECT_EQ(column(table, "id"), (QStringList{"1", "10", "2", "3", "11"}));
}

TEST_F(Navigation, EditingNeedsEditStateAndRequiredFieldsAValue) {
    // Setting a field in dsBrowse throws.
    EXPECT_THROW(table.fieldByName("name").setAsString("x"), DataSetError);
    table.insert();
    table.fieldByName("name").setAsString("Dee");
    try {
        table.post();
        FAIL() << "posted without the required id";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Field 'id' must have a value");
    }
    // The failed post keeps dsInsert; cancel then drops the row, leaving 3.
    EXPECT_EQ(table.state(), DataSetState::dsInsert);
    table.cancel();
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(Navigation, StringsAreCutToTheirSizeAndEmptyTextIsNull) {
    table.edit();
    table.fieldByName("name").setAsString(QString(30, QLatin1Char('x')));
    // The name field holds 20 characters, so 30 x's are cut to 20; an empty QString is stored as
    // null.
    EXPECT_EQ(table.fieldByName("name").asString().size(), 20);
    table.fieldByName("city").setAsString(QString());
    EXPECT_TRUE(table.fieldByName("city").isNull());
    table.post();
}

TEST_F(Navigation, CheckBrowseModePostsChangesAndCancelsUntouchedInserts) {
    table.edit();
    table.fieldByName("name").setAsString("Zed");
    table.next(); // scrolling posts the edit
    EXPECT_EQ(table.state(), DataSetState::dsBrowse);
    EXPECT_EQ(table.lookup("id", 1, "name").toString(), "Zed");
    table.insert();
    // Scrolling away from an insert with no field set drops it rather than posting it.
    table.next(); // an untouched insert is dropped
    EXPECT_EQ(table.recordCount(), 3);
}

TEST(DataSetState, NamesAsTheTraceWritesThem) {
    EXPECT_EQ(stateName(DataSetState::dsEdit), "dsEdit");
    EXPECT_EQ(stateName(DataSetState::dsInternalCalc), "dsInternalCalc");
    EXPECT_EQ(stateName(DataSetState::dsOpening), "dsOpening");
}

} // namespace
