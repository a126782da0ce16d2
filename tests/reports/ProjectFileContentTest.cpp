// The report project file shipped with the program: its reports under their exact names, each
// laid out over the connections and columns the report modules provide.
#include "platform/core/Currency.h"
#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"
#include "support/TestSandbox.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace pavilo;
using namespace pavilo::report;

namespace {

const QString ProjectFile = QStringLiteral(PAVILO_SOURCE_DIR "/data/PAVILO.rav");

const QStringList ReportNames{"Report_CustomerRegistrationCountList",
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
const QList<QPair<QString, QString>> ConnectionColumns{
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
QVariant sampleValue(const QString& column, int i) {
    const QString c = column.toLower();
    if (c.endsWith("_key") && !c.contains("id_key") && !c.contains("value_key"))
        return 1 + i % 3;
    if (c.contains("amt") || c.contains("price") || c.contains("value") || c.contains("bid") ||
        c.contains("minimum") || c.contains("amount"))
        return QVariant::fromValue(Currency::fromRaw(125000 + i * 10000));
    if (c.contains("count") || c.contains("item_no"))
        return 2 + i;
    if (c.contains("percent") || c.contains("prcnt"))
        return 15.0;
    if (c.contains("date"))
        return QDate(2025, 4, 1 + i);
    if (c.contains("session"))
        return QStringLiteral("Spring Show 2025");
    return QStringLiteral("%1 %2").arg(column.section(u'_', -1)).arg(i + 1);
}

class ShippedProject : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, columns] : ConnectionColumns) {
            QList<Column> list;
            for (const QString& c : columns.split(u' '))
                list << Column{c, ColumnType::Text, 0};
            auto table = std::make_unique<MemoryRowSource>(list);
            fillWithSamples(*table);
            new DataConnection("RvDataSetConnection_" + name, &root, table.get());
            tables.push_back(std::move(table));
        }
    }

    // Three rows of plausible values.
    static void fillWithSamples(MemoryRowSource& table) {
        table.clear();
        for (int i = 0; i < 3; ++i) {
            QVariantList row;
            for (const Column& c : table.columns())
                row << sampleValue(c.name, i);
            table.append(row);
        }
    }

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

    QObject root;
    std::vector<std::unique_ptr<MemoryRowSource>> tables;
};

} // namespace

TEST_F(ShippedProject, HoldsTheElevenReportsUnderTheirExactNames) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    QStringList names;
    for (const ReportDefinition& report : project.reports)
        names << report.name;
    EXPECT_EQ(names, ReportNames);
}

TEST_F(ShippedProject, EveryReportRunsOverTheConnectionsItNames) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    for (const ReportDefinition& report : project.reports) {
        SCOPED_TRACE(report.name.toStdString());
        Document document;
        ASSERT_NO_THROW(document = generate(report));
        ASSERT_GE(document.pageCount(), 1);
        EXPECT_TRUE(document.texts().contains("Page 1 of 1"));
        const QStringList texts = document.texts();
        EXPECT_TRUE(texts.contains("name 1")) << texts.join(" | ").toStdString(); // the business
    }
}

TEST_F(ShippedProject, RegistrationListPrintsMembersLinesAndTotals) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    const Document document = generate(*project.find("Report_CustomerRegistrationList"));
    const QStringList texts = document.texts();
    EXPECT_TRUE(texts.contains("Registration List"));
    EXPECT_TRUE(texts.contains("Session: Spring Show 2025"));
    // Three lines of 12.50, 13.50 and 14.50 over three members.
    EXPECT_TRUE(texts.contains("40.50")) << texts.join(" | ").toStdString();

    // A demonstration PDF of the list for a person to look at (kept where PAVILO_DEMO_PDF says).
    const QString demo = qEnvironmentVariable("PAVILO_DEMO_PDF");
    PdfRenderer().write(
        document, demo.isEmpty() ? pavilo::test::sandboxPath() + "/registration-list.pdf" : demo);
}

// The receipt is headed as the business record's printout option says: name, address and
// contact lines; the picture of its graphic file (or name and address where that file cannot
// be read); or a blank head for the organiser's own letterhead paper.
TEST_F(ShippedProject, ReceiptHeadFollowsTheBusinessPrintoutOption) {
    const QString picture = pavilo::test::sandboxPath() + "/letterhead.png";
    QImage letterhead(300, 60, QImage::Format_RGB32);
    letterhead.fill(Qt::darkGreen);
    ASSERT_TRUE(letterhead.save(picture));
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    const ReportDefinition& receipt = *project.find("Report_CustomerRegistraionReceipt");

    struct Case {
        const char* option;
        QString file;
        bool namePrinted;
        bool picturePrinted;
    };
    const std::vector<Case> cases{
        {"Use this information", picture, true, false},
        {"Graphics file header", picture, false, true},
        {"Graphics file header", picture + ".missing", true, false},
        {"Your own letterhead", picture, false, false},
    };
    MemoryRowSource& business = *tables.front(); // the Business connection's table
    const QList<Column> columns = business.columns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + (" " + c.file).toStdString());
        business.clear();
        QVariantList row;
        for (const Column& column : columns)
            row << (column.name == "business_option_printout"    ? QVariant(c.option)
                    : column.name == "business_graphic_filename" ? QVariant(c.file)
                                                                 : sampleValue(column.name, 0));
        business.append(row);
        const Document document = generate(receipt);
        const QStringList texts = document.texts();
        EXPECT_EQ(texts.contains("name 1"), c.namePrinted);
        EXPECT_EQ(texts.contains("ADDRESS 1"), c.namePrinted);
        int pictures = 0;
        for (const DrawOp& op : document.pages[0].ops)
            pictures += std::holds_alternative<ImageOp>(op.shape) ? 1 : 0;
        EXPECT_EQ(pictures, c.picturePrinted ? 1 : 0);
        for (const char* label : {"Paid cash", "Paid credit", "Paid other", "Paid", "Balance due"})
            EXPECT_TRUE(texts.contains(label)) << label;
    }
}

namespace {

// Every band of a region and of its details, groups included.
void collectBands(const DataRegion& region, std::vector<const Band*>& bands) {
    for (const std::optional<Band>* band : {&region.header, &region.footer})
        if (*band)
            bands.push_back(&**band);
    bands.push_back(&region.detail);
    for (const Group& group : region.groups)
        for (const std::optional<Band>* band : {&group.header, &group.footer})
            if (*band)
                bands.push_back(&**band);
    for (const DataRegion& detail : region.details)
        collectBands(detail, bands);
}

} // namespace

// A fixed caption wider than its box would lose its last letters to the box's clipping.
TEST_F(ShippedProject, EveryCaptionFitsItsBox) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    for (const ReportDefinition& report : project.reports) {
        std::vector<const Band*> bands;
        for (const std::optional<Band>* band :
             {&report.title, &report.pageHeader, &report.pageFooter, &report.summary})
            if (*band)
                bands.push_back(&**band);
        for (const DataRegion& region : report.regions)
            collectBands(region, bands);
        for (const Band* band : bands)
            for (const ReportItem& item : band->items)
                if (item.kind == ItemKind::Text && !item.text.isEmpty())
                    EXPECT_LE(textWidth(item.font, item.text), inchesToPoints(item.rect.width()))
                        << report.name.toStdString() << " line " << item.line << ": "
                        << item.text.toStdString();
    }
}

namespace {

const Currency Largest = Currency::fromRaw(999'999'999'999'900); // what the stores keep at most
QVariant amount(const char* text) {
    return QVariant::fromValue(*Currency::fromString(QString::fromLatin1(text)));
}
QVariant lowest() {
    return QVariant::fromValue(-Largest);
}

// Each of the columns at the lowest amount the stores keep.
QList<QPair<const char*, QVariant>> lowestIn(std::initializer_list<const char*> columns) {
    QList<QPair<const char*, QVariant>> set;
    for (const char* column : columns)
        set.append({column, lowest()});
    return set;
}

// One figure of a report: the columns of one connection set (its table holds that one row),
// and how the figure prints, `times` times on the page.
struct Figure {
    const char* report;
    const char* connection;
    QList<QPair<const char*, QVariant>> columns;
    const char* printed;
    int times;
};

// The largest figures each column can hold: the amounts at either end of what the stores keep,
// prices and bids with the four decimals they keep, counts, auction values and percents as
// their masks take them, and the sums and balances worked out from them.
const QList<Figure> LargestFigures{
    {"Report_CustomerRegistraionReceipt", "CustomerOrderDetail",
     lowestIn({"cstmr_ord_det_price", "CSTMR_ORD_DET_CALCULATED_AMOUNT"}), "-99,999,999,999.99", 2},
    {"Report_CustomerRegistraionReceipt",
     "CustomerOrderDetail",
     {{"cstmr_ord_det_price", amount("9999999.9999")},
      {"cstmr_ord_det_count", 120},
      {"CSTMR_ORD_DET_CALCULATED_AMOUNT", amount("1199999999.99")}},
     "9,999,999.9999",
     1},
    {"Report_CustomerRegistraionReceipt",
     "CustomerOrderDetail",
     {{"cstmr_ord_det_count", 999999999}},
     "999999999",
     1},
    {"Report_CustomerRegistraionReceipt", "CustomerOrder",
     lowestIn({"cstmr_ord_paid_cash_amt", "cstmr_ord_paid_credit_amt", "cstmr_ord_paid_other_amt",
               "cstmr_ord_discnt_amt", "cstmr_ord_shipping_amt", "cstmr_ord_sale_tax_amt",
               "cstmr_ord_total_amt", "cstmr_ord_paid_amt"}),
     "-99,999,999,999.99", 8},
    {"Report_CustomerRegistraionReceipt",
     "CustomerOrder",
     {{"cstmr_ord_total_amt", lowest()}, {"cstmr_ord_paid_amt", QVariant::fromValue(Largest)}},
     "-199,999,999,999.98",
     1},
    {"Report_CustomerRegistrationList",
     "CustomerOrderDetail",
     {{"cstmr_ord_det_price", lowest()},
      {"cstmr_ord_det_count", 999999999},
      {"CSTMR_ORD_DET_CALCULATED_AMOUNT", lowest()}},
     "-99,999,999,999.99",
     4},
    {"Report_CustomerRegistrationList",
     "CustomerOrderDetail",
     {{"cstmr_ord_det_price", amount("9999999.9999")}, {"cstmr_ord_det_count", 999999999}},
     "9,999,999.9999",
     1},
    {"Report_CustomerRegistrationList",
     "CustomerOrderDetail",
     {{"cstmr_ord_det_count", 999999999}},
     "999999999",
     1},
    {"Report_CustomerRegistrationCountList",
     "CustomerOrderDetail",
     {{"cstmr_ord_det_count", 999999999}},
     "999999999",
     2},
    {"Report_CustomerAuctionBidList", "CustomerAuctionDetail", lowestIn({"cstmr_actn_det_bid"}),
     "-99,999,999,999.99", 2},
    {"Report_CustomerAuctionBidList",
     "CustomerAuctionDetail",
     {{"cstmr_actn_det_bid", amount("9999999.9999")}},
     "9,999,999.9999",
     2},
    {"Report_VendorAuctionItemList",
     "VendorAuctionItem",
     {{"vndr_actn_item_value", amount("9999999.99")},
      {"vndr_actn_item_return_minimum", amount("9999999.99")}},
     "9,999,999.99",
     3},
    {"Report_VendorAuctionItemList",
     "VendorAuctionItem",
     {{"vndr_actn_item_return_percent", amount("9999999.99")}},
     "9999999.99",
     1},
    {"Report_VendorPercentReturnList",
     "VendorAuctionReturnPercent",
     {{"vndr_actn_item_value", amount("9999999.99")},
      {"vndr_actn_item_return_minimum", amount("9999999.99")},
      {"vndr_actn_item_return_percent", amount("100")},
      {"cstmr_actn_det_bid", amount("1")}},
     "9,999,999.99",
     5},
    {"Report_VendorPercentReturnList",
     "VendorAuctionReturnPercent",
     {{"vndr_actn_item_return_percent", amount("9999999.99")}, {"cstmr_actn_det_bid", amount("1")}},
     "9999999.99",
     1},
    {"Report_VendorPercentReturnList",
     "VendorAuctionReturnPercent",
     {{"vndr_actn_item_return_percent", amount("100")},
      {"cstmr_actn_det_bid", amount("9999999.9999")}},
     "9,999,999.9999",
     1},
    {"Report_VendorExpenseList",
     "VendorExpenseDetail",
     {{"vndr_exp_det_item_count", amount("9999999.99")},
      {"vndr_exp_det_item_price", amount("9999999.99")},
      {"VNDR_EXP_DET_CALCULATED_AMOUNT", lowest()}},
     "9,999,999.99",
     2},
    {"Report_VendorExpenseList", "VendorExpenseDetail",
     lowestIn({"VNDR_EXP_DET_CALCULATED_AMOUNT"}), "-99,999,999,999.99", 2},
    {"Report_VendorExpenseReceipt",
     "VendorExpenseDetail",
     {{"vndr_exp_det_item_count", amount("9999999.99")},
      {"vndr_exp_det_item_price", amount("9999999.99")},
      {"VNDR_EXP_DET_CALCULATED_AMOUNT", lowest()}},
     "9,999,999.99",
     2},
    {"Report_VendorExpenseReceipt", "VendorExpense",
     lowestIn({"vndr_exp_paid_cash_amt", "vndr_exp_paid_credit_amt", "vndr_exp_paid_other_amt",
               "vndr_exp_paid_amt"}),
     "-99,999,999,999.99", 4},
    {"Report_VendorExpenseReceipt", "VendorExpenseDetail",
     lowestIn({"VNDR_EXP_DET_CALCULATED_AMOUNT"}), "-99,999,999,999.99", 1},
    {"Report_VendorAuctionItemReceipt",
     "VendorAuctionItem",
     {{"vndr_actn_item_value", amount("9999999.99")},
      {"vndr_actn_item_return_minimum", amount("9999999.99")}},
     "9,999,999.99",
     2},
    {"Report_VendorAuctionItemReceipt",
     "VendorAuctionItem",
     {{"vndr_actn_item_return_percent", amount("9999999.99")}},
     "9999999.99",
     1},
    {"Report_CustomerAuctionBidReceipt",
     "CustomerAuctionDetail",
     {{"cstmr_actn_det_bid", amount("9999999.9999")}},
     "9,999,999.9999",
     1},
    {"Report_CustomerAuctionBidReceipt", "CustomerAuction",
     lowestIn({"cstmr_actn_discnt_amt", "cstmr_actn_shipping_amt", "cstmr_actn_sale_tax_amt",
               "cstmr_actn_total_amt", "cstmr_actn_paid_amt"}),
     "-99,999,999,999.99", 5},
};

} // namespace

// Every figure prints whole: no number on the page runs past its box (the box would cut its
// leading digits, and what is left reads as another number), none prints smaller than 8
// points, and each of the largest figures a column can hold is on the page as it is formatted.
TEST_F(ShippedProject, TheLargestFiguresPrintWholeInTheirColumns) {
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?$"));
    for (const Figure& figure : LargestFigures) {
        SCOPED_TRACE(QStringLiteral("%1 %2: %3")
                         .arg(figure.report, figure.connection, figure.printed)
                         .toStdString());
        qsizetype table = -1;
        for (qsizetype i = 0; i < ConnectionColumns.size(); ++i) {
            fillWithSamples(*tables[i]);
            if (ConnectionColumns[i].first == QLatin1String(figure.connection))
                table = i;
        }
        ASSERT_GE(table, 0);
        MemoryRowSource& rows = *tables[table];
        const QList<Column> columns = rows.columns();
        QVariantList row;
        for (const Column& column : columns) {
            QVariant value = sampleValue(column.name, 0);
            for (const auto& [name, set] : figure.columns)
                if (column.name == QLatin1String(name))
                    value = set;
            row << value;
        }
        rows.clear();
        rows.append(row);

        const Document document = generate(*project.find(figure.report));
        int printed = 0;
        for (const Page& page : document.pages)
            for (const DrawOp& op : page.ops) {
                const auto* text = std::get_if<TextOp>(&op.shape);
                if (!text || !number.match(text->text).hasMatch())
                    continue;
                SCOPED_TRACE(text->text.toStdString());
                EXPECT_LE(textWidth(text->font, text->text), text->rect.width());
                EXPECT_GE(text->font.size, 8.0);
                printed += text->text == QLatin1String(figure.printed) ? 1 : 0;
            }
        EXPECT_EQ(printed, figure.times) << document.texts().join(" | ").toStdString();
    }
}
