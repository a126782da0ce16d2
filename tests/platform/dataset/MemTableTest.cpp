/*
 * Checks how a MemTable's structure lives through run-time building, opening, closing, emptying
 * and deleting. The structure is built with the field definitions first, then createTable, and
 * only then the index definitions and the active index name. buildProxy builds that structure once
 * per table, using the tag as a guard. Other tests add a calculated field after createTable, or
 * switch the active index while rows are open, and check the fields and the row order that result.
 */
#include "DataSetTestTables.h"

#include <gtest/gtest.h>

using namespace pavilo::data;
using pavilo::data::test::column;

namespace {

// The editing copy of user fields: built once (tag), index on fieldid active.
void buildProxy(MemTable& copy) {
    // A nonzero tag means the table was already built, so a second call returns before clearing
    // anything and keeps both the fields and the rows.
    if (copy.tag != 0)
        return;
    copy.tag = 1;
    copy.fieldDefs().clear();
    // The trailing true makes fieldid a required field, which the first test checks.
    copy.fieldDefs().add("fieldid", FieldType::String, 30, true);
    copy.fieldDefs().add("fieldvalue", FieldType::String, 60);
    copy.createTable();
    copy.indexDefs().clear();
    // The index is defined after createTable; setIndexName then makes it the order the rows are
    // read in.
    copy.indexDefs().add("IndexField", "fieldid");
    copy.setIndexName("IndexField");
}

TEST(MemTable, StructureMadeAtRunTimeOrdersByItsIndex) {
    MemTable copy(QStringLiteral("kbmMemTable_CustomerUserProxy"));
    buildProxy(copy);
    copy.open();
    for (const char* id : {"Phone", "Email", "Fax"}) {
        copy.insert();
        copy.fieldByName("fieldid").setAsString(QString::fromLatin1(id));
        copy.post();
    }
    // The rows were inserted as Phone, Email, Fax and are read back in the alphabetical order of
    // the fieldid index.
    EXPECT_EQ(column(copy, "fieldid"), (QStringList{"Email", "Fax", "Phone"}));
    buildProxy(copy); // a second build leaves structure and rows alone
    EXPECT_EQ(copy.recordCount(), 3);
    EXPECT_TRUE(copy.fieldByName("fieldid").required);
    EXPECT_EQ(copy.fieldByName("fieldid").size(), 30);
    // The declared size is 30, and the size the field stores is one more, 31.
    EXPECT_EQ(copy.fieldByName("fieldid").dataSize(), 31);
}

TEST(MemTable, CloseDropsRowsAndDeleteTableDropsFields) {
    MemTable copy(QStringLiteral("copy"));
    buildProxy(copy);
    copy.open();
    copy.append();
    copy.fieldByName("fieldid").setAsString("a");
    copy.post();
    // Closing and reopening keeps the fields but drops the posted row.
    copy.close();
    copy.open();
    EXPECT_TRUE(copy.isEmpty());
    // deleteTable closes the table and removes its fields; with the field definitions also
    // cleared, there is nothing to open, and opening throws DataSetError.
    copy.deleteTable();
    EXPECT_FALSE(copy.active());
    EXPECT_EQ(copy.fieldCount(), 0);
    copy.fieldDefs().clear();
    EXPECT_THROW(copy.open(), DataSetError);
}

TEST(MemTable, CalculatedFieldAddedAfterCreateTableIsRebuiltEachTime) {
    MemTable copy(QStringLiteral("copy"));
    // Two rounds show that the calculated field has to be added again after each createTable, and
    // that doing so does not leave it in twice.
    for (int round = 0; round < 2; ++round) {
        copy.fieldDefs().clear();
        copy.fieldDefs().add("proxy_description", FieldType::String, 254);
        copy.fieldDefs().add("proxy_price", FieldType::Float);
        copy.fieldDefs().add("proxy_count", FieldType::Integer);
        copy.indexDefs().clear();
        copy.createTable();
        // Added after createTable, the calculated field follows the three stored fields, so it
        // lands at field index 3 and the count is 4.
        copy.addCalculatedField("proxy_calc_extended", FieldType::Float).visible = true;
        copy.indexDefs().add("X1PROXY_DESCRIPTION", "proxy_description", IndexOption::Unique);
        copy.setIndexName("X1PROXY_DESCRIPTION");
        copy.open();
        EXPECT_EQ(copy.fieldCount(), 4);
        EXPECT_EQ(copy.field(3).fieldName(), "proxy_calc_extended");
        copy.close();
    }
}

TEST(MemTable, EmptyTableKeepsStructureAndIndexes) {
    MemTable copy(QStringLiteral("copy"));
    buildProxy(copy);
    copy.open();
    copy.append();
    copy.fieldByName("fieldid").setAsString("a");
    copy.post();
    // emptyTable removes the rows but keeps the table open and its index selected, so rows can be
    // appended at once.
    copy.emptyTable();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.indexName(), "IndexField");
    copy.append();
    copy.fieldByName("fieldid").setAsString("b");
    copy.post();
    EXPECT_EQ(copy.recordCount(), 1);
}

TEST(MemTable, IndexReplacedWhileOpenReordersTheRows) {
    MemTable copy(QStringLiteral("rpt"));
    // The rows are filled in id order 2, 1, so any index on id visibly reorders them.
    pavilo::data::test::fillPeople(copy, {{2, "b", "x"}, {1, "a", "y"}});
    copy.indexDefs().clear();
    copy.indexDefs().add("RptIndx", "id");
    copy.setIndexName("RptIndx");
    EXPECT_EQ(column(copy, "id"), (QStringList{"1", "2"}));
    // The index name is cleared before its definition is removed; the rows then read in the order
    // they were filled, 2, 1.
    copy.setIndexName(QString());
    copy.indexDefs().clear();
    EXPECT_EQ(column(copy, "id"), (QStringList{"2", "1"}));
}

} // namespace
