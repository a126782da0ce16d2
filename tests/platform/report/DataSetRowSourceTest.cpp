/*
 * Checks that in-memory tables can feed a master/detail report through named data-set connections,
 * and that a row source announces a table's fields. The fixture fills an orders table and a lines
 * table and registers one connection for each under the test connection root. The project text
 * links its inner data region to the outer one by ord_key, so each order row is followed by its
 * own price lines and a footer sum. The second test rebinds the order connection to another table
 * and runs the same project again.
 */
#include "platform/report/DataSetRowSource.h"

#include "ReportTestSupport.h"
#include "platform/core/Currency.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/MemTable.h"

#include <gtest/gtest.h>

using namespace pavilo;
using namespace pavilo::data;
using namespace pavilo::report;

namespace {

// Appends one row and sets its fields by position, so values must follow the order in which the
// fields were defined; post() commits the row.
void addRow(MemTable& table, const QVariantList& values) {
    table.append();
    for (int i = 0; i < values.size(); ++i)
        table.field(i).setValue(values[i]);
    table.post();
}

const QByteArray Project = R"X(<reportProject><report name="R">
  <data connection="RvDataSetConnection_CustomerOrder">
    <detail height="0.2"><field x="0" y="0" width="2" height="0.2" source="session"/></detail>
    <data connection="RvDataSetConnection_CustomerOrderDetail" masterKey="ord_key" detailKey="ord_key">
      <detail height="0.2"><field x="0" y="0" width="2" height="0.2" source="price" format="0.00"/></detail>
      <footer height="0.2"><expression x="0" y="0" width="2" height="0.2" expr="Sum(price)" format="0.0000"/></footer>
    </data>
  </data>
</report></reportProject>)X";

class DataSetConnections : public ::testing::Test {
protected:
    void SetUp() override {
        orders.fieldDefs().add("ord_key", FieldType::Integer);
        orders.fieldDefs().add("session", FieldType::String, 60);
        orders.createTable();
        orders.open();
        addRow(orders, {1, QStringLiteral("Spring")});
        addRow(orders, {2, QStringLiteral("Fall")});
        lines.fieldDefs().add("ord_key", FieldType::Integer);
        lines.fieldDefs().add("price", FieldType::Currency);
        lines.createTable();
        lines.open();
        // Raw currency amounts: the expected texts show 10000 printing as 1.00, so 12345 is
        // 1.2345, shown as 1.23 under 0.00. Order 2 gets 12345 and 1 in table order, and its
        // footer sum 12346 prints as 1.2346 under 0.0000.
        addRow(lines, {2, QVariant::fromValue(Currency::fromRaw(12345))});
        addRow(lines, {1, QVariant::fromValue(Currency::fromRaw(10000))});
        addRow(lines, {2, QVariant::fromValue(Currency::fromRaw(1))});
        // Each connection is registered under the root by the name the project's data regions use;
        // the second test finds the first one again by that name.
        new DataSetConnection(QStringLiteral("RvDataSetConnection_CustomerOrder"),
                              &connections.root(), &orders);
        new DataSetConnection(QStringLiteral("RvDataSetConnection_CustomerOrderDetail"),
                              &connections.root(), &lines);
    }

    test::Connections connections;
    MemTable orders{QStringLiteral("orders")};
    MemTable lines{QStringLiteral("lines")};
};

} // namespace

TEST_F(DataSetConnections, MemoryTablesFeedMasterDetailReports) {
    EXPECT_EQ(test::generate(Project, "R", connections).texts(),
              (QStringList{"Spring", "1.00", "1.0000", "Fall", "1.23", "0.00", "1.2346"}));
}

TEST_F(DataSetConnections, AnnouncesTheFieldsAndReBindsToAnotherTable) {
    DataSetRowSource source(&lines);
    const QList<Column> columns = source.columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[1].name, u"price");
    EXPECT_EQ(columns[1].type, ColumnType::Currency);

    auto* connection = dynamic_cast<DataSetConnection*>(
        connections.connection(QStringLiteral("RvDataSetConnection_CustomerOrder")));
    ASSERT_TRUE(connection);
    MemTable other(QStringLiteral("other"));
    other.fieldDefs().add("ord_key", FieldType::Integer);
    other.fieldDefs().add("session", FieldType::String, 60);
    other.createTable();
    other.open();
    addRow(other, {7, QStringLiteral("Winter")});
    connection->setDataSet(&other);
    // Only Winter appears: the lines table has no row with key 7, so neither price nor sum text
    // follows it.
    EXPECT_EQ(test::generate(Project, "R", connections).texts(), QStringList{"Winter"});
    other.close(); // a closed table delivers no rows
    EXPECT_EQ(test::generate(Project, "R", connections).texts(), QStringList{});
}
