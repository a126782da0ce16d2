/*
 * Fixture for tests of the shipped report project. SetUp makes one in-memory table per
 * ConnectionColumns entry, with every column typed as text, fills it with three rows of sample
 * values chosen by column name, and registers a DataConnection named "RvDataSetConnection_" plus
 * the entry's name as a child of root. A test may first replace a table's rows with fillWithOneRow
 * and then call generate. generate runs one report with connection lookup limited to root's
 * children and fixed parameters. The vector owns the tables, and the connections hold raw pointers
 * into them.
 */
#pragma once

// The report project file shipped with the program, over connections that hold rows of the
// columns the report modules provide.
#include "platform/core/Currency.h"
#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportGenerator.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pavilo::report::test {

// PAVILO_SOURCE_DIR is a compile-time string macro, concatenated here with the relative path.
inline const QString ProjectFile = QStringLiteral(PAVILO_SOURCE_DIR "/data/PAVILO.rav");

inline const QStringList ReportNames{"Report_CustomerRegistrationCountList",
                                     "Report_CustomerRegistrationList",
                                     "Report_CustomerAuctionBidList",
                                     "Report_CustomerCompetitorList",
                                     "Report_VendorAuctionItemList",
                                     "Report_VendorPercentReturnList",
                                     "Report_VendorExpenseList",
                                     "Report_CustomerRegistraionReceipt",
                                     "Report_VendorExpenseReceipt",
                                     "Report_VendorAuctionItemReceipt",
                                     "Report_CustomerAuctionBidReceipt"};

// The columns each connection announces: the table's fields, then its computed column.
inline const QList<QPair<QString, QString>> ConnectionColumns{
    {"Business", "business_key business_name business_address1 business_address2 business_city "
                 "business_state business_zip business_country business_graphic_filename "
                 "business_sales_tax business_option_printout business_option_sales_tax "
                 "BUSINESS_ADDRESS"},
    {"BusinessUser", "business_key business_user_id_key business_user_value BUSINESS_USER_DEFINED"},
    {"Customer", "cstmr_key cstmr_business_name cstmr_last_name cstmr_first_name cstmr_date_entry "
                 "cstmr_date_modify cstmr_blob cstmr_balance_outstanding CSTMR_CALCULATED_NAME"},
    {"CustomerUser", "cstmr_key cstmr_user_id_key cstmr_user_value_key"},
    {"CustomerAddressMailing",
     "cstmr_key cstmr_address_id_key cstmr_address_1 cstmr_address_2 cstmr_address_city "
     "cstmr_address_state cstmr_address_zip cstmr_address_country cstmr_address_use"},
    {"CustomerOrder", "cstmr_key cstmr_ord_key cstmr_ord_session cstmr_ord_discnt_prcnt "
                      "cstmr_ord_discnt_amt cstmr_ord_shipping_amt cstmr_ord_sale_tax_prcnt "
                      "cstmr_ord_sale_tax_amt cstmr_ord_total_amt cstmr_ord_paid_cash_amt "
                      "cstmr_ord_paid_credit_amt cstmr_ord_paid_other_amt cstmr_ord_paid_amt "
                      "cstmr_ord_date_entry cstmr_ord_date_modify cstmr_ord_date_ship "
                      "cstmr_ord_date_due cstmr_ord_terms cstmr_ord_po cstmr_ord_blob"},
    {"CustomerOrderDetail", "cstmr_key cstmr_ord_key cstmr_ord_det_key cstmr_ord_det_description "
                            "cstmr_ord_det_price cstmr_ord_det_count "
                            "CSTMR_ORD_DET_CALCULATED_AMOUNT"},
    {"CustomerAuction",
     "cstmr_key cstmr_actn_key cstmr_actn_session cstmr_actn_discnt_prcnt cstmr_actn_discnt_amt "
     "cstmr_actn_shipping_amt cstmr_actn_sale_tax_prcnt cstmr_actn_sale_tax_amt "
     "cstmr_actn_total_amt cstmr_actn_paid_cash_amt cstmr_actn_paid_credit_amt "
     "cstmr_actn_paid_other_amt cstmr_actn_paid_amt cstmr_actn_date_entry cstmr_actn_date_modify "
     "cstmr_actn_date_ship cstmr_actn_date_due cstmr_actn_terms cstmr_actn_po cstmr_actn_blob"},
    {"CustomerAuctionDetail", "cstmr_key cstmr_actn_key cstmr_actn_det_key cstmr_actn_det_item_no "
                              "cstmr_actn_det_description cstmr_actn_det_bid"},
    {"CustomerCompetitor", "cstmr_key cstmr_business_name cstmr_last_name cstmr_first_name "
                           "cstmr_user_value_name_last cstmr_user_value_name_first "
                           "CUSTMR_CALCULATED_NAME"},
    {"Vendor", "vndr_key vndr_business_name vndr_last_name vndr_first_name vndr_date_entry "
               "vndr_date_modify vndr_blob vndr_balance_outstanding VNDR_CALCULATED_NAME"},
    {"VendorAddressMailing", "vndr_key vndr_address_id_key vndr_address_1 vndr_address_2 "
                             "vndr_address_city vndr_address_state vndr_address_zip "
                             "vndr_address_country vndr_address_use"},
    {"VendorExpense", "vndr_key vndr_exp_key vndr_exp_session vndr_exp_date "
                      "vndr_exp_paid_cash_amt vndr_exp_paid_credit_amt vndr_exp_paid_other_amt "
                      "vndr_exp_paid_amt vndr_exp_date_entry vndr_exp_date_modify vndr_exp_blob"},
    {"VendorExpenseDetail", "vndr_key vndr_exp_key vndr_exp_session vndr_exp_date "
                            "vndr_exp_det_key vndr_exp_det_item_description "
                            "vndr_exp_det_item_count vndr_exp_det_item_unit "
                            "vndr_exp_det_item_price VNDR_EXP_DET_CALCULATED_AMOUNT"},
    {"VendorAuction", "vndr_key vndr_actn_session vndr_actn_date_entry vndr_actn_date_modify "
                      "vndr_actn_blob"},
    {"VendorAuctionItem", "vndr_key vndr_actn_session vndr_actn_item_no vndr_actn_item_description "
                          "vndr_actn_item_value vndr_actn_item_return_percent "
                          "vndr_actn_item_return_minimum vndr_actn_item_bid_upon"},
    {"VendorAuctionReturnPercent",
     "vndr_key vndr_business_name vndr_last_name vndr_first_name vndr_actn_item_no "
     "vndr_actn_item_description vndr_actn_item_value vndr_actn_item_return_percent "
     "vndr_actn_item_return_minimum cstmr_actn_det_bid VNDR_CALCULATED_NAME"},
};

// A plausible value for a column, by its name, for row `i`.
inline QVariant sampleValue(const QString& column, int i) {
    // The rules are tried in order and the first match wins. Example: "cstmr_user_value_key" ends
    // in _key but contains value_key, so it skips the key rule and, containing "value", gets a
    // Currency.
    const QString c = column.toLower();
    // Record keys cycle 1, 2, 3 over rows 0 to 2. Names with id_key or value_key fall through
    // instead; for example, "cstmr_address_id_key" matches nothing later and becomes "key 1" for
    // row 0.
    if (c.endsWith("_key") && !c.contains("id_key") && !c.contains("value_key"))
        return 1 + i % 3;
    // Money-like columns get a Currency whose raw value rises by 10000 per row, starting at 125000
    // for row 0.
    if (c.contains("amt") || c.contains("price") || c.contains("value") || c.contains("bid") ||
        c.contains("minimum") || c.contains("amount"))
        return QVariant::fromValue(Currency::fromRaw(125000 + i * 10000));
    // Row 0 gives 2, row 2 gives 4.
    if (c.contains("count") || c.contains("item_no"))
        return 2 + i;
    // Percent columns hold the same value in every row.
    if (c.contains("percent") || c.contains("prcnt"))
        return 15.0;
    // Consecutive days, one per row; checked after the amount rules, so a name containing both
    // "amt" and "date" gets a Currency.
    if (c.contains("date"))
        return QDate(2025, 4, 1 + i);
    if (c.contains("session"))
        return QStringLiteral("Spring Show 2025");
    // Fallback: the part after the last underscore, in its original case, then the 1-based row.
    // Example: "cstmr_last_name" at row 0 gives "name 1", and "CSTMR_CALCULATED_NAME" gives "NAME
    // 1".
    return QStringLiteral("%1 %2").arg(column.section(u'_', -1)).arg(i + 1);
}

class ShippedProject : public ::testing::Test {
protected:
    void SetUp() override {
        // Every column is declared Text whatever type its sample value has.
        for (const auto& [name, columns] : ConnectionColumns) {
            QList<Column> list;
            for (const QString& c : columns.split(u' '))
                list << Column{c, ColumnType::Text, 0};
            // Moving the unique_ptr into the vector does not move the table, so the pointer handed
            // to the connection stays valid while the vector holds it.
            auto table = std::make_unique<MemoryRowSource>(list);
            fillWithSamples(*table);
            new DataConnection("RvDataSetConnection_" + name, &root, table.get());
            tables.push_back(std::move(table));
        }
    }

    // Three rows of plausible values.
    static void fillWithSamples(MemoryRowSource& table) {
        // Cleared first, so calling this again replaces the rows instead of adding to them.
        table.clear();
        for (int i = 0; i < 3; ++i) {
            QVariantList row;
            for (const Column& c : table.columns())
                row << sampleValue(c.name, i);
            table.append(row);
        }
    }

    // One row: each column's value as `chosen` gives it, or its sample where it gives none.
    static void fillWithOneRow(MemoryRowSource& table,
                               const std::function<QVariant(const QString&)>& chosen) {
        QVariantList row;
        for (const Column& column : table.columns()) {
            // An invalid QVariant from `chosen` means no choice was made, and the row-0 sample is
            // used instead.
            const QVariant value = chosen(column.name);
            row << (value.isValid() ? value : sampleValue(column.name, 0));
        }
        // The row is built before clearing, since building reads only the column list.
        table.clear();
        table.append(row);
    }

    // The lookup passes root, so only the connections made in SetUp are found, not others that may
    // exist. The three parameters are the same for every report.
    Document generate(const ReportDefinition& report) {
        Document document;
        PageCanvas canvas(document);
        generateReport(report, canvas,
                       [this](const QString& n) { return DataConnection::find(n, &root); },
                       {{"ReportName", "Registration List"},
                        {"ReportSession", "Spring Show 2025"},
                        {"ReportTranId", "2"}});
        return document;
    }

    // Parent of every connection made in SetUp.
    QObject root;
    // Owns the row sources the connections read.
    std::vector<std::unique_ptr<MemoryRowSource>> tables;
};

} // namespace pavilo::report::test
