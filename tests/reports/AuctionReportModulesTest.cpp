// The report modules of the auction: the bid and auction item connections over the entity
// modules' reporting copies filled from the demonstration show, and the competitor and
// percent return connections, made unbound, over small tables of the list screens' shape.
#include "ConnectionValues.h"
#include "platform/core/Currency.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/DataConnection.h"
#include "records/MemberTestStore.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleCustomerAuction.h"
#include "reports/modules/ReportModuleListTables.h"
#include "reports/modules/ReportModuleVendorAuction.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
using reports_test::columnValues;
namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// Runs the steps in order, and undoes them in reverse order when it goes.
class Steps {
public:
    // Runs each step's Do in list order as the object is built, so the data modules' reporting
    // copies are filled before the report modules that read them are started.
    explicit Steps(std::vector<TReportRoadStep> steps) : steps_(std::move(steps)) {
        for (auto& step : steps_)
            step.Do();
    }
    // Undoes in reverse order, so the report modules are released before the reporting copies they
    // read are emptied; undoing in list order would empty the copies under modules that are still
    // running.
    ~Steps() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
            it->Undo();
    }
    // A copy would undo every step a second time when it is destroyed, so copying is forbidden.
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

private:
    std::vector<TReportRoadStep> steps_;
};

class AuctionReportModules : public ::testing::Test {
protected:
    // Each test gets its own briefcase store filled with the demonstration show.
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

TEST_F(AuctionReportModules, TheBidConnectionsDeliverTheSessionsBidsAndLinesInEitherGrouping) {
    const QString session = QStringLiteral("Summer Retreat 2024");
    // Two indexes over the detail copy: by item number alone the lines come as items 7 to 11;
    // indexed by customer key first, items 10 and 11 come before 7, 8 and 9, so their customer's
    // key sorts lower.
    for (const auto& grouping : {std::pair{QStringLiteral("cstmr_actn_det_item_no"),
                                           QStringList{"7", "8", "9", "10", "11"}},
                                 std::pair{QStringLiteral("cstmr_key;cstmr_actn_det_item_no"),
                                           QStringList{"10", "11", "7", "8", "9"}}}) {
        const QString& indexFields = grouping.first;
        const QStringList& itemOrder = grouping.second;
        {
            // The steps are undone when this block ends, so the checks after the block see the
            // state left once every step is undone.
            const Steps run(
                {{[&] { DataModule_CUSTOMERAUCTION->PopulateReportingProxySpecial(session); },
                  [] { DataModule_CUSTOMERAUCTION->EmptyReportingProxy(); }},
                 {[&] {
                      DataModule_CUSTOMERAUCTIONDETAIL->PopulateReportingProxySpecial(indexFields);
                  },
                  [] { DataModule_CUSTOMERAUCTIONDETAIL->EmptyReportingProxy(); }},
                 ReportModuleStep(ReportModule_CUSTOMERAUCTION),
                 ReportModuleStep(ReportModule_CUSTOMERAUCTIONDETAIL)});
            QStringList bids =
                columnValues("RvDataSetConnection_CustomerAuction", "cstmr_actn_key");
            // Sorted because only the set of bid keys is checked here, not the order the
            // connection delivers them in.
            bids.sort();
            EXPECT_EQ(bids, (QStringList{"6", "7", "8"}));
            EXPECT_EQ(
                columnValues("RvDataSetConnection_CustomerAuctionDetail", "cstmr_actn_det_item_no"),
                itemOrder)
                << indexFields.toStdString();
            // open() moves back to the first line, whose bid depends on the grouping: 325 when
            // item 7 leads, 29 when item 10 leads.
            pr::DataConnection* lines = pr::DataConnection::find(
                QStringLiteral("RvDataSetConnection_CustomerAuctionDetail"));
            ASSERT_NE(lines, nullptr);
            lines->open();
            EXPECT_EQ(lines->currentRow()
                          .value(QStringLiteral("cstmr_actn_det_bid"))
                          .value<pavilo::Currency>(),
                      *pavilo::Currency::fromString(itemOrder.first() == "7" ? "325" : "29"));
        }
        // Once the steps are undone, both report module globals are null and the connection can no
        // longer be found by name.
        EXPECT_EQ(ReportModule_CUSTOMERAUCTION, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMERAUCTIONDETAIL, nullptr);
        EXPECT_EQ(pr::DataConnection::find(QStringLiteral("RvDataSetConnection_CustomerAuction")),
                  nullptr);
    }
}

TEST_F(AuctionReportModules, TheAuctionItemConnectionDeliversEveryItemOfTheReportingCopy) {
    // The reporting copy is filled with an empty string as its argument, and is emptied again when
    // the test ends.
    const Steps run({{[] { DataModule_VENDORAUCTIONITEM->PopulateReportingProxy(QString()); },
                      [] { DataModule_VENDORAUCTIONITEM->EmptyReportingProxy(); }},
                     ReportModuleStep(ReportModule_VENDORAUCTIONITEM)});
    const QStringList numbers =
        columnValues("RvDataSetConnection_VendorAuctionItem", "vndr_actn_item_no");
    // The demonstration show's reporting copy holds 17 auction items.
    EXPECT_EQ(numbers.size(), 17);
    // Both columns are read in the same row order, so the description is taken at the position
    // where item 15 appears among the numbers.
    EXPECT_EQ(columnValues("RvDataSetConnection_VendorAuctionItem", "vndr_actn_item_description")
                  .value(numbers.indexOf("15")),
              "Felted wool throw");
}

// A table of the competitor list's shape: the member's key and three names, then one extra
// person's names.
void fillCompetitors(pd::MemTable& table) {
    // The one-name loop adds the integer key before the string fields, keeping the field order
    // that the rows below fill by position.
    for (const char* name : {"cstmr_key"})
        table.fieldDefs().add(QLatin1String(name), pd::FieldType::Integer);
    for (const char* name : {"cstmr_business_name", "cstmr_last_name", "cstmr_first_name",
                             "cstmr_user_value_name_last", "cstmr_user_value_name_first"})
        table.fieldDefs().add(QLatin1String(name), pd::FieldType::String, 60);
    table.createTable();
    table.open();
    const QVariant unset;
    // The rows cover a full business name, a business name of only blanks, and rows with the
    // business name plus either the first or the last name unset. The calculated name expected
    // below is the business name, else "last, first", and empty when a part is missing.
    for (const QVariantList& row : {QVariantList{1, "Harbor Crafts", "Lee", "Ann", "Lee", "Sam"},
                                    QVariantList{2, "   ", "Smith", "Al", "Smith", "Joe"},
                                    QVariantList{3, unset, "Jones", unset, "Jones", "Kim"},
                                    QVariantList{4, unset, unset, "Ola", "Berg", "Ida"}}) {
        table.append();
        // Values are assigned by field position, so each row's order must match the order of the
        // field definitions above.
        for (int i = 0; i < row.size(); ++i)
            table.fields().at(i)->setValue(row.at(i));
        table.post();
    }
}

TEST_F(AuctionReportModules, TheCompetitorConnectionIsUnboundUntilBoundAndNamesTheMember) {
    const Steps run({ReportModuleStep(ReportModule_CUSTOMERCOMPETITOR)});
    pd::MemTable table(QStringLiteral("competitors"));
    fillCompetitors(table);
    const QString connection = QStringLiteral("RvDataSetConnection_CustomerCompetitor");
    // Before a data set is bound, the connection delivers no rows at all.
    EXPECT_TRUE(columnValues(connection, "cstmr_key").isEmpty());

    ReportModule_CUSTOMERCOMPETITOR->RvDataSetConnection_CustomerCompetitor.setDataSet(&table);
    EXPECT_EQ(columnValues(connection, "CUSTMR_CALCULATED_NAME"),
              (QStringList{"Harbor Crafts", "Smith, Al", "", ""}));
    // The extra person's first names pass through unchanged, one per row.
    EXPECT_EQ(columnValues(connection, "cstmr_user_value_name_first"),
              (QStringList{"Sam", "Joe", "Kim", "Ida"}));
}

TEST_F(AuctionReportModules, ThePercentReturnConnectionDeliversMoneyAsMoneyAndNamesTheVendor) {
    const Steps run({ReportModuleStep(ReportModule_VENDORAUCTIONRETURNPERCENT)});
    pd::MemTable table(QStringLiteral("returns"));
    // The columns come out as key 0, names 1 to 3, item number 4, description 5, then the four
    // currency fields 6 to 9, so column 9 is cstmr_actn_det_bid.
    table.fieldDefs().add(QStringLiteral("vndr_key"), pd::FieldType::Integer);
    for (const char* name : {"vndr_business_name", "vndr_last_name", "vndr_first_name"})
        table.fieldDefs().add(QLatin1String(name), pd::FieldType::String, 60);
    table.fieldDefs().add(QStringLiteral("vndr_actn_item_no"), pd::FieldType::Integer);
    table.fieldDefs().add(QStringLiteral("vndr_actn_item_description"), pd::FieldType::String, 128);
    for (const char* name : {"vndr_actn_item_value", "vndr_actn_item_return_percent",
                             "vndr_actn_item_return_minimum", "cstmr_actn_det_bid"})
        table.fieldDefs().add(QLatin1String(name), pd::FieldType::Currency);
    table.createTable();
    table.open();
    table.append();
    // Only some fields are set. The business name stays unset, so the calculated name falls back
    // to "last, first".
    for (const auto& [field, value] :
         {std::pair{"vndr_key", QVariant(7)}, std::pair{"vndr_last_name", QVariant("Ortiz")},
          std::pair{"vndr_first_name", QVariant("Lena")},
          std::pair{"vndr_actn_item_no", QVariant(15)},
          std::pair{"vndr_actn_item_return_percent",
                    QVariant::fromValue(*pavilo::Currency::fromString("33.333"))},
          std::pair{"cstmr_actn_det_bid",
                    QVariant::fromValue(*pavilo::Currency::fromString("129.0001"))}})
        table.fieldByName(QLatin1String(field)).setValue(value);
    table.post();

    pr::DataSetConnection& connection =
        ReportModule_VENDORAUCTIONRETURNPERCENT->RvDataSetConnection_VendorAuctionReturnPercent;
    // Opening before any data set is bound gives an empty connection, at eof at once.
    connection.open();
    EXPECT_TRUE(connection.eof());
    // Opening again after binding starts over at the table's single row.
    connection.setDataSet(&table);
    connection.open();
    ASSERT_FALSE(connection.eof());
    const pr::Row row = connection.currentRow();
    EXPECT_EQ(row.value(QStringLiteral("VNDR_CALCULATED_NAME")).toString(), "Ortiz, Lena");
    EXPECT_EQ(row.value(QStringLiteral("vndr_actn_item_return_percent")).value<pavilo::Currency>(),
              *pavilo::Currency::fromString("33.333"));
    EXPECT_EQ(row.value(QStringLiteral("cstmr_actn_det_bid")).value<pavilo::Currency>(),
              *pavilo::Currency::fromString("129.0001"));
    const QList<pr::Column>& columns = connection.columnSet()->columns();
    // The calculated name column is appended after all the table's own columns.
    EXPECT_EQ(columns.last().name, "VNDR_CALCULATED_NAME");
    EXPECT_EQ(columns.at(9).type, pr::ColumnType::Currency);
}

} // namespace
