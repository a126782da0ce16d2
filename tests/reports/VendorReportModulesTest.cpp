// The report modules of the vendors and expenses, read through their named connections over
// the entity modules' reporting copies filled from the demonstration show: the vendor name
// from three parts, the four address connections, and the line amount computed from the
// stored count and price.
#include "ConnectionValues.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/DataConnection.h"
#include "records/MemberTestStore.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorExpense.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
using reports_test::columnValues;
using reports_test::setValue;
namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// Every vendor, address, expense and line of the show copied as a list fills them, and the
// five report modules made; all undone in reverse order at the end.
class VendorReportModules : public ::testing::Test {
protected:
    // One vector holds the five copy fills followed by the five module steps, so every copy is
    // filled before any module is made. The fills take arguments that differ from one module to
    // another.
    void SetUp() override {
        steps = {{[] { DataModule_VENDOR->PopulateReportingProxy(1); },
                  [] { DataModule_VENDOR->EmptyReportingProxy(); }},
                 {[] { DataModule_VENDORUSER->PopulateReportingProxy(); },
                  [] { DataModule_VENDORUSER->EmptyReportingProxy(); }},
                 {[] { DataModule_VENDORADDRESS->PopulateReportingProxy(); },
                  [] { DataModule_VENDORADDRESS->EmptyReportingProxy(); }},
                 {[] { DataModule_VENDOREXPENSE->PopulateReportingProxy(1, "vndr_key"); },
                  [] { DataModule_VENDOREXPENSE->EmptyReportingProxy(); }},
                 {[] { DataModule_VENDOREXPENSEDETAIL->PopulateReportingProxy(QString()); },
                  [] { DataModule_VENDOREXPENSEDETAIL->EmptyReportingProxy(); }},
                 ReportModuleStep(ReportModule_VENDOR),
                 ReportModuleStep(ReportModule_VENDORUSER),
                 ReportModuleStep(ReportModule_VENDORADDRESS),
                 ReportModuleStep(ReportModule_VENDOREXPENSE),
                 ReportModuleStep(ReportModule_VENDOREXPENSEDETAIL)};
        for (auto& step : steps)
            step.Do();
    }
    // Reverse undo frees the modules before emptying the copies. Then it checks that the vendor
    // module global is null and that the vendor copy is inactive or holds no rows.
    void TearDown() override {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            it->Undo();
        EXPECT_EQ(ReportModule_VENDOR, nullptr);
        const pd::ClientDataSet& copy = DataModule_VENDOR->ClientDataSet_VendorRpt;
        EXPECT_FALSE(copy.active() && !copy.isEmpty());
    }

    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
    std::vector<TReportRoadStep> steps;
};

TEST_F(VendorReportModules, TheVendorNameIsTheBusinessOrLastFirstOrEmptyWhenAPartIsUnset) {
    pd::ClientDataSet& copy = DataModule_VENDOR->ClientDataSet_VendorRpt;
    // locate makes the vendor with key 2 the current row, so the setValue below changes that row;
    // the ASSERT stops the test if the key is absent.
    ASSERT_TRUE(copy.locate("vndr_key", 2));
    setValue(copy, "vndr_business_name", "   ");
    ASSERT_TRUE(copy.locate("vndr_key", 3));
    // Vendor 3 gets neither business name nor first name.
    setValue(copy, "vndr_business_name", QVariant());
    setValue(copy, "vndr_first_name", QVariant());
    const QStringList names = columnValues("RvDataSetConnection_Vendor", "VNDR_CALCULATED_NAME");
    // The expectations read the first three of eight delivered names: a stored business name, then
    // "last, first" for the vendor whose business name is blanks, then empty for the vendor whose
    // first name is unset.
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(names.at(0), "Shoreline Tent & Event Rentals");
    EXPECT_EQ(names.at(1), "Ortiz, Lena");
    EXPECT_EQ(names.at(2), "");
}

TEST_F(VendorReportModules, TheFourAddressConnectionsDeliverAllRowsOrOneKind) {
    const QString kind = QStringLiteral("vndr_address_id_key");
    // The unfiltered connection delivers all 24 address rows of every kind.
    EXPECT_EQ(columnValues("RvDataSetConnection_VendorAddress", kind).size(), 24);
    for (const auto& [name, value] : {std::pair{"RvDataSetConnection_VendorAddressMailing", "0"},
                                      std::pair{"RvDataSetConnection_VendorAddressShipping", "1"},
                                      std::pair{"RvDataSetConnection_VendorAddressOther", "2"}}) {
        const QStringList kinds = columnValues(QString::fromLatin1(name), kind);
        // Each filtered connection delivers eight rows, all of its own kind: 0 for mailing, 1 for
        // shipping, 2 for other; 3 × 8 matches the 24 above.
        EXPECT_EQ(kinds, QStringList(8, QString::fromLatin1(value))) << name;
    }
    EXPECT_EQ(columnValues("RvDataSetConnection_VendorUser", "vndr_user_id_key").size(), 24);
}

TEST_F(VendorReportModules, TheLineAmountCountsWholeUnitsTimesThePriceToCents) {
    pd::MemTable& lines = DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailRpt;
    // The first two delivered lines are changed in place, in delivery order.
    lines.first();
    setValue(lines, "vndr_exp_det_item_count", 3);
    // 3 × 0.333 = 0.999, expected below as 1.00, so the amount is rounded to cents.
    setValue(lines, "vndr_exp_det_item_price", 0.333);
    lines.next();
    // A count of 2.5 counts as 2 whole units, so 2 × 10 gives 20.00, not 25.00.
    setValue(lines, "vndr_exp_det_item_count", 2.5);
    setValue(lines, "vndr_exp_det_item_price", 10);
    pr::DataConnection* connection =
        pr::DataConnection::find(QStringLiteral("RvDataSetConnection_VendorExpenseDetail"));
    ASSERT_NE(connection, nullptr);
    QList<pavilo::Currency> amounts;
    // Walks every delivered row and reads the computed column as a Currency.
    for (connection->open(); !connection->eof(); connection->next())
        amounts << connection->currentRow()
                       .value(QStringLiteral("VNDR_EXP_DET_CALCULATED_AMOUNT"))
                       .value<pavilo::Currency>();
    ASSERT_EQ(amounts.size(), 22);
    EXPECT_EQ(amounts.at(0), *pavilo::Currency::fromString("1.00"));
    EXPECT_EQ(amounts.at(1), *pavilo::Currency::fromString("20.00"));
    // The expense connection delivers 13 rows, separate from the 22 detail lines.
    EXPECT_EQ(columnValues("RvDataSetConnection_VendorExpense", "vndr_exp_key").size(), 13);
}

} // namespace
