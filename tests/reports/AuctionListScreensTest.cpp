// The auction's list screens opened through the main window's actions on the demonstration
// show, on briefcase files and SQLite: printed to PDF through the silent output system and
// read back with pdftotext against the stored bids, items and members; the groupings' orders,
// the percent return list's absent and zero-bid items, the competitor list's extra persons,
// the trace labels and the clean-up after every run.
#include "ListTestText.h"
#include "platform/core/Currency.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/OutputSystem.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRadioGroup.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/business/DataModuleBusiness.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/ReportModuleApplication.h"
#include "reports/lists/DataModuleReportCustomerCompetitorList.h"
#include "reports/lists/DataModuleReportVendorAuctionItemList.h"
#include "reports/lists/DataModuleReportVendorAuctionReturnPercentList.h"
#include "reports/lists/FormReportSelectCustomerAuctionBidList.h"
#include "reports/lists/FormReportSelectCustomerCompetitorList.h"
#include "reports/lists/FormReportSelectVendorAuctionItemList.h"
#include "reports/lists/FormReportSelectVendorPercentReturnList.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerAuction.h"
#include "reports/modules/ReportModuleListTables.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorAuction.h"
#include "shell/MainFormScreens.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;
using reports_test::money;
namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// Session names as the lookup lists them and as they are stored; both the session choice and
// storedBids compare them exactly, case included.
const QString Spring = QStringLiteral("Spring Quilt Show 2024");
const QString Summer = QStringLiteral("Summer Retreat 2024");
const QString Autumn = QStringLiteral("Autumn Fiber Festival 2024");

// An inactive table counts as empty, so a copy closed after a run passes as well as one emptied.
bool filled(const pd::DataSet& table) {
    return table.active() && !table.isEmpty();
}

// The first number of each printed line that starts with one, in page order.
QList<int> leadingNumbers(const QString& text) {
    QList<int> numbers;
    // The footers' counts ("5 bids") are not rows.
    const QRegularExpression leading(
        QStringLiteral("^\\s*(\\d+)\\s+(?!bids|items|competitors)\\S"));
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch match = leading.match(line);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

// The printed line that holds `what`, its blanks collapsed; empty when none or several do.
QString lineWith(const QString& text, const QString& what) {
    QStringList found;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(what))
            found << line.simplified();
    // One match comes back simplified and none gives an empty string. Several come back joined
    // with " | ", so an expectation of one line fails showing every candidate.
    return found.size() == 1 ? found.first() : found.join(QStringLiteral(" | "));
}

// What one run through an action does on its screen before Print.
struct ListRun {
    // The action's name finds the screen opener and also names the PDF.
    const char* action;
    QString session;
    // Stays 0 for screens without a grouping radio group.
    int grouping = 0;
};

// Skips a store kind the macro skips, or a host without pdftotext. Each test gets a fresh
// demonstration store and an application report module whose output system writes silently to a
// PDF file.
class AuctionListScreens : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        if (!pr::test::haveTool(QStringLiteral("pdftotext")))
            GTEST_SKIP() << "pdftotext is not installed";
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        // The global is set here and deleted in TearDown before the store is reset, so each test
        // prints through its own report module.
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), QStringLiteral(PAVILO_SOURCE_DIR "/data/"),
            QStringLiteral("/opt/pavilo/pavilo"));
        pr::OutputSystem& system = *ReportModule_Application->RvSystem_Application;
        system.setSilent(true);
        system.settings().destination = pr::Destination::File;
        system.settings().fileFormat = 0; // PDF
    }
    void TearDown() override {
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
        store.reset();
    }

    // Opens the action's screen, checks its caption and code, chooses the session and the
    // grouping, prints to a PDF file and closes the screen; the PDF's text.
    QString print(const ListRun& run, const QString& caption, int screenCode) {
        // One file per action and grouping, such as Action_ReportAuctionItemList1.pdf, so the two
        // groupings' runs never overwrite each other.
        const QString pdf = sandboxPath() + u'/' + QLatin1String(run.action) +
                            QString::number(run.grouping) + QStringLiteral(".pdf");
        ReportModule_Application->RvSystem_Application->settings().fileName = pdf;
        bool shown = false;
        // The opener called below blocks in the screen's modal loop, so this zero timer drives the
        // screen from inside it: choose the session, set the grouping, print, close. An ASSERT
        // here leaves only the lambda, and shown, still false, then fails the run.
        QTimer::singleShot(0, [&] {
            auto* screen = qobject_cast<ListReportScreen*>(QApplication::activeModalWidget());
            ASSERT_NE(screen, nullptr);
            shown = true;
            EXPECT_EQ(screen->windowTitle(), caption);
            EXPECT_EQ(ActiveScreenCode, screenCode);
            // Print is disabled until a session is chosen.
            EXPECT_FALSE(screen->BitBtn_Print->isEnabled()) << "no session yet";
            pavilo::widgets::DBLookupCombo* sessions = screen->wwDBLookupCombo_Session;
            sessions->showPopup();
            // findText runs with the popup shown; -1 means the session is not offered, which the
            // EXPECT_GE reports before the index is used.
            const int index = sessions->findText(run.session);
            sessions->hidePopup();
            EXPECT_GE(index, 0) << run.session.toStdString();
            sessions->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, so it is emitted by hand to run the
            // screen's handler for a picked session, after which Print must be enabled.
            emit sessions->activated(index);
            // Screens without a grouping have no RadioGroup1; those that have one start at
            // grouping 0.
            if (screen->RadioGroup1) {
                EXPECT_EQ(screen->RadioGroup1->itemIndex(), 0);
                screen->RadioGroup1->setItemIndex(run.grouping);
            }
            EXPECT_TRUE(screen->BitBtn_Print->isEnabled());
            QTest::mouseClick(screen->BitBtn_Print, Qt::LeftButton);
            // Closing ends the modal loop, so the opener returns.
            QTest::mouseClick(screen->CloseBtn, Qt::LeftButton);
        });
        ScreenOpenerFor(QLatin1String(run.action))();
        EXPECT_TRUE(shown) << run.action;
        // The screen code goes back to 0 once the screen has closed.
        EXPECT_EQ(ActiveScreenCode, 0);
        EXPECT_TRUE(QFile::exists(pdf)) << run.action;
        // Each run must leave every reporting copy emptied, every report module and selection
        // screen freed, and the record modules closed.
        expectNothingLeft();
        // When PAVILO_SCREENSHOT_DIR is set, the PDF is copied there under its own name for
        // inspection.
        const QString keep = qEnvironmentVariable("PAVILO_SCREENSHOT_DIR");
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + u'/' + QFileInfo(pdf).fileName());
        return reports_test::listPdfText(pdf);
    }

    void expectNothingLeft() const {
        EXPECT_FALSE(filled(DataModule_BUSINESS->kbmMemTable_BusinessRpt));
        EXPECT_FALSE(filled(DataModule_CUSTOMER->ClientDataSet_CustomerRpt));
        EXPECT_FALSE(filled(DataModule_VENDOR->ClientDataSet_VendorRpt));
        EXPECT_FALSE(filled(DataModule_CUSTOMERAUCTION->kbmMemTable_CustomerAuctionRpt));
        EXPECT_FALSE(
            filled(DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailRpt));
        // Pointers of different module and form types are cast to const void* so that one list can
        // hold them all; each must be null after a run.
        for (const void* module :
             {static_cast<const void*>(ReportModule_BUSINESS),
              static_cast<const void*>(ReportModule_BUSINESSUSER),
              static_cast<const void*>(ReportModule_CUSTOMER),
              static_cast<const void*>(ReportModule_CUSTOMERAUCTIONDETAIL),
              static_cast<const void*>(ReportModule_CUSTOMERCOMPETITOR),
              static_cast<const void*>(ReportModule_VENDOR),
              static_cast<const void*>(ReportModule_VENDORAUCTIONITEM),
              static_cast<const void*>(ReportModule_VENDORAUCTIONRETURNPERCENT),
              static_cast<const void*>(DataModule_REPORTCUSTOMERCOMPETITORLIST),
              static_cast<const void*>(DataModule_REPORTVENDORAUCTIONITEMLIST),
              static_cast<const void*>(DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST),
              static_cast<const void*>(Form_ReportSelectCustomerAuctionBidList),
              static_cast<const void*>(Form_ReportSelectCustomerCompetitorList),
              static_cast<const void*>(Form_ReportSelectVendorAuctionItemList),
              static_cast<const void*>(Form_ReportSelectVendorPercentReturnList)})
            EXPECT_EQ(module, nullptr);
        // The record modules a list opens for its lookups must be closed again.
        for (EntityDataModule* module : std::initializer_list<EntityDataModule*>{
                 DataModule_CUSTOMER, DataModule_VENDOR, DataModule_VENDORAUCTIONITEM,
                 DataModule_CUSTOMERAUCTION})
            EXPECT_FALSE(module->ClientDataSet().active()) << module->objectName().toStdString();
    }

    // The session's stored bid lines as (member, item number, bid), from the store itself.
    QList<std::tuple<int, int, QString>> storedBids(const QString& session) const {
        // The session's bids are first keyed by (member, bid key) from CUSTOMER_AUCTION, then each
        // CUSTOMER_AUCTION_DETAIL row with a matching pair becomes a line. The bid is written in
        // English form with two decimals, so 129 becomes "129.00", as the PDF prints it.
        QSet<QPair<int, int>> bids;
        for (const QVariantMap& row : store->storedRows(QStringLiteral("CUSTOMER_AUCTION")))
            if (row.value("cstmr_actn_session").toString() == session)
                bids.insert({row.value("cstmr_key").toInt(), row.value("cstmr_actn_key").toInt()});
        QList<std::tuple<int, int, QString>> lines;
        for (const QVariantMap& row : store->storedRows(QStringLiteral("CUSTOMER_AUCTION_DETAIL")))
            if (bids.contains(
                    {row.value("cstmr_key").toInt(), row.value("cstmr_actn_key").toInt()}))
                lines << std::tuple{row.value("cstmr_key").toInt(),
                                    row.value("cstmr_actn_det_item_no").toInt(),
                                    QLocale(QLocale::English)
                                        .toString(money(row.value("cstmr_actn_det_bid")), 'f', 2)};
        return lines;
    }

    // Adds a row to a table through its module, as a screen would post it.
    static void addRow(EntityDataModule& module, const QVariantMap& values) {
        // Going through the module applies its post rules, and closing it again keeps
        // expectNothingLeft from finding it open.
        module.DataSetOpen();
        pd::ClientDataSet& table = module.ClientDataSet();
        table.append();
        for (auto it = values.begin(); it != values.end(); ++it)
            table.fieldByName(it.key()).setValue(it.value());
        table.post();
        module.DataSetClose();
    }

    std::unique_ptr<MemberStore> store;
    pavilo::dialogs::ScriptedAnswers answers;
};

// The Summer session's five stored bids must each appear once, with item, member and bid on one
// line. They come in item order for grouping 0 and in member-then-item order for grouping 1, with
// the footer counting them and no bid of another session.
TEST_P(AuctionListScreens, TheBidListPrintsTheSessionsBidsInEitherGroupingsOrder) {
    QList<std::tuple<int, int, QString>> lines = storedBids(Summer);
    ASSERT_EQ(lines.size(), 5);
    for (const int grouping : {0, 1}) {
        SCOPED_TRACE(grouping);
        const QString text =
            print({"Action_ReportAuctionBidList", Summer, grouping},
                  QStringLiteral("Auction Bid List Report"), ScreenCodeReportCustomerAuction);
        EXPECT_TRUE(text.contains(u"Auction Bid List")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Session: ") + Summer));
        // Item number alone, or the bidder's key, then the item number.
        std::sort(lines.begin(), lines.end(), [grouping](const auto& a, const auto& b) {
            // Grouping 0 sorts by item number alone; grouping 1 sorts by member key, then item
            // number.
            return grouping == 0 ? std::get<1>(a) < std::get<1>(b)
                                 : std::pair(std::get<0>(a), std::get<1>(a)) <
                                       std::pair(std::get<0>(b), std::get<1>(b));
        });
        QList<int> expected;
        for (const auto& [member, item, bid] : lines) {
            expected << item;
            // The line begins with the item number and ends with the member key and the bid. The
            // bid is escaped because its '.' would otherwise match any character. For item 3,
            // member 12 and bid 25.00, it matches "  3 … 12 25.00".
            const QRegularExpression printed(QStringLiteral("^\\s*%1\\s+\\S.*\\s%2\\s+%3\\s*$")
                                                 .arg(item)
                                                 .arg(member)
                                                 .arg(QRegularExpression::escape(bid)),
                                             QRegularExpression::MultilineOption);
            EXPECT_TRUE(printed.match(text).hasMatch())
                << "item " << item << " member " << member << " bid " << bid.toStdString();
        }
        // The item numbers in print order must equal the sorted list, so an extra or a missing
        // numbered line fails as well.
        EXPECT_EQ(leadingNumbers(text), expected) << text.toStdString();
        EXPECT_TRUE(text.contains(u"5 bids"));
        EXPECT_FALSE(text.contains(u"Gift certificate")) << "a bid of another session";
    }
}

// Item 18 of vendor 1 joins the Spring session. By number it comes last, after 1 to 6; by vendor
// it comes first, vendor 1 being the smallest key.
TEST_P(AuctionListScreens, TheAuctionItemListOrdersByItemNumberOrByVendorThenItemNumber) {
    // A second vendor's item in the session, with a smaller vendor key and a larger number.
    addRow(*DataModule_VENDORAUCTIONITEM,
           {{"vndr_key", 1},
            {"vndr_actn_session", Spring},
            {"vndr_actn_item_no", 18},
            {"vndr_actn_item_description", QStringLiteral("Longarm quilting voucher")},
            {"vndr_actn_item_value", QVariant::fromValue(*pavilo::Currency::fromString("150"))},
            {"vndr_actn_item_bid_upon", 0}});
    const QList<int> byNumber{1, 2, 3, 4, 5, 6, 18};
    const QList<int> byVendor{18, 1, 2, 3, 4, 5, 6};
    for (const int grouping : {0, 1}) {
        SCOPED_TRACE(grouping);
        const QString text =
            print({"Action_ReportAuctionItemList", Spring, grouping},
                  QStringLiteral("Auction Item List Report"), ScreenCodeReportVendorAuction);
        EXPECT_TRUE(text.contains(QStringLiteral("Session: ") + Spring)) << text.toStdString();
        // Both orders are listed in full, so the check also fixes the count of numbered lines.
        EXPECT_EQ(leadingNumbers(text), grouping == 0 ? byNumber : byVendor) << text.toStdString();
        EXPECT_EQ(lineWith(text, QStringLiteral("Hand-quilted wall hanging")),
                  QStringLiteral("4 Hand-quilted wall hanging 3 240.00 25.0 40.00"));
        // With no return percent or minimum given, the new item's line ends at its vendor key and
        // value.
        EXPECT_EQ(lineWith(text, QStringLiteral("Longarm")),
                  QStringLiteral("18 Longarm quilting voucher 1 150.00"));
        EXPECT_TRUE(text.contains(u"7 items"));
        EXPECT_FALSE(text.contains(u"Walking foot")) << "an item of another session";
    }
    // The Print click must appear in the store's trace as a BEG line under this name.
    EXPECT_TRUE(store->traceLines().contains(
        QStringLiteral("BEG    TForm_ReportSelectCustomerList.BitBtn_PrintClick")));
}

// Items with a return above 0 only, under their vendor, with their bid or 0; the return is
// the bid's percentage, at least the minimum, and nothing without a bid.
TEST_P(AuctionListScreens, ThePercentReturnListHoldsOnlyItemsWithAReturnAndTheirBidsOrZero) {
    // A negative return is no return.
    addRow(*DataModule_VENDORAUCTIONITEM,
           {{"vndr_key", 7},
            {"vndr_actn_session", Autumn},
            {"vndr_actn_item_no", 19},
            {"vndr_actn_item_description", QStringLiteral("Niddy noddy")},
            {"vndr_actn_item_value", QVariant::fromValue(*pavilo::Currency::fromString("20"))},
            {"vndr_actn_item_return_percent",
             QVariant::fromValue(*pavilo::Currency::fromString("-5"))},
            {"vndr_actn_item_bid_upon", 0}});
    // The item with a negative return is confirmed stored, so its absence from the print comes
    // from the list's rule and not from a failed add.
    ASSERT_EQ(store
                  ->storedRows(QStringLiteral("VENDOR_AUCTION_ITEM"),
                               QStringLiteral("vndr_actn_item_no"), 19)
                  .size(),
              1);
    const QString text =
        print({"Action_ReportAuctionPercentReturnList", Autumn},
              QStringLiteral("Auction Percent Return List Report"), ScreenCodeReportVendorAuction);
    EXPECT_TRUE(text.contains(u"Vendor Percent Return List")) << text.toStdString();
    // 7 is the vendor's heading line; 12 and 15 are its two items with a return.
    EXPECT_EQ(leadingNumbers(text), (QList<int>{7, 12, 15})) << text.toStdString();
    // A description longer than its column goes on below its figures.
    EXPECT_EQ(lineWith(text, QStringLiteral("Spinning wheel")),
              QStringLiteral("12 Spinning wheel, 480.00 60.0 200.00 0.00 0.00"));
    // The spinning wheel has no bid, so its bid and return both print 0.00 though its minimum is
    // 200.00; the wrapped end of its description stands alone on the next line.
    EXPECT_EQ(lineWith(text, QStringLiteral("Saxony")), QStringLiteral("Saxony style"));
    // Bid 129.00 at 33.333 percent gives 42.99957, which prints as 43.00 and is above the 25.00
    // minimum.
    EXPECT_EQ(lineWith(text, QStringLiteral("Felted wool throw")),
              QStringLiteral("15 Felted wool throw 150.00 33.333 25.00 129.00 43.00"));
    // Neither the negative-return item, nor the Autumn items without a return, nor an item of the
    // Summer session may appear.
    for (const char* absent :
         {"Niddy noddy", "Hand-dyed yarn basket", "Alpaca fleece", "Drop spindle set",
          "Natural dye starter kit", "Refurbished sewing"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(store->traceLines().contains(QStringLiteral(
        "BEG    TForm_ReportSelectVendorAuctionItemList.wwDBLookupCombo_SessionCloseUp")));

    const QString summer =
        print({"Action_ReportAuctionPercentReturnList", Summer},
              QStringLiteral("Auction Percent Return List Report"), ScreenCodeReportVendorAuction);
    // Bid 325.00 at 50 percent gives 162.50, above the 100.00 minimum.
    EXPECT_EQ(lineWith(summer, QStringLiteral("Refurbished sewing")),
              QStringLiteral("7 Refurbished sewing 350.00 50.0 100.00 325.00 162.50"));
    EXPECT_FALSE(summer.contains(u"Walking foot"));
}

// The report table holds the stored money as money: the percent and bid exactly as stored.
TEST_P(AuctionListScreens, ThePercentReturnTableKeepsMoneyExact) {
    // The list module is built directly, with no screen and no parent, so its table can be read
    // rather than a printed page.
    TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST list(nullptr);
    pd::ClientDataSet& table = list.ClientDataSet_VendorAuctionReturnPercentRpt;
    list.PopulateVendorAuctionReturnPercentList(Autumn);
    ASSERT_EQ(table.recordCount(), 2);
    ASSERT_TRUE(table.locate(QStringLiteral("vndr_actn_item_no"), 15));
    // Each figure must be a Currency field holding a Currency value equal to the stored decimal,
    // so 33.333 keeps its three places instead of the two printed for money.
    for (const auto& [field, value] : {std::pair{"vndr_actn_item_return_percent", "33.333"},
                                       std::pair{"vndr_actn_item_value", "150"},
                                       std::pair{"vndr_actn_item_return_minimum", "25"},
                                       std::pair{"cstmr_actn_det_bid", "129"}}) {
        const pd::Field& stored = table.fieldByName(QLatin1String(field));
        EXPECT_EQ(stored.dataType(), pd::FieldType::Currency) << field;
        EXPECT_EQ(stored.value().metaType(), QMetaType::fromType<pavilo::Currency>()) << field;
        EXPECT_EQ(stored.asCurrency(), *pavilo::Currency::fromString(QLatin1String(value)))
            << field;
    }
    // The vendor name is compared with vendor 7's stored row rather than with a literal.
    EXPECT_EQ(table.fieldByName(QStringLiteral("vndr_business_name")).asString(),
              store->storedRows(QStringLiteral("VENDOR"), QStringLiteral("vndr_key"), 7)
                  .value(0)
                  .value("vndr_business_name")
                  .toString());
    // Emptying keeps the table open, with its ten fields and no rows.
    list.EmptyReportingProxy();
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.fields().size(), 10);
}

// The competitor screen is built though the main window keeps its action disabled: every
// extra person of each member registered for the session, blank ones included; a member
// registered twice gives its persons once; the session is compared exactly.
TEST_P(AuctionListScreens, TheCompetitorListNamesEachRegisteredMembersExtraPersonsOnce) {
    // Member 7 gets a second Summer order and must still list its persons only once. Member 11's
    // session differs only in case, so the exact comparison keeps that member out of the list.
    addRow(*DataModule_CUSTOMERORDER,
           {{"cstmr_key", 7}, {"cstmr_ord_key", 90}, {"cstmr_ord_session", Summer}});
    addRow(*DataModule_CUSTOMERORDER,
           {{"cstmr_key", 11}, {"cstmr_ord_key", 91}, {"cstmr_ord_session", Summer.toUpper()}});
    const QString text =
        print({"Action_ReportCompetitorList", Summer}, QStringLiteral("Competitor List Report"),
              ScreenCodeReportCustomerAuction);
    EXPECT_TRUE(text.contains(u"Competitor List")) << text.toStdString();
    // Members 7, 9, 13, 21, 22, 24, 26, 34, 35, 37 and 40 with two persons each.
    EXPECT_TRUE(text.contains(u"22 competitors")) << text.toStdString();
    // Eleven members with two persons each account for the 22 in the footer; their keys lead the
    // lines in this order.
    EXPECT_EQ(leadingNumbers(text), (QList<int>{7, 9, 13, 21, 22, 24, 26, 34, 35, 37, 40}));
    // Each of these names is printed once, those of the twice-registered member included.
    for (const char* named : {"David Nguyen", "Sean Murphy", "Lisa Bauer", "Bill Ritter"})
        EXPECT_EQ(text.count(QLatin1String(named)), 1) << named;
    EXPECT_FALSE(text.contains(u"Peter Jansen")) << "member 10 is not in the session";
    // Both traced handlers must appear under these names after the competitor run.
    EXPECT_TRUE(store->traceLines().contains(
        QStringLiteral("BEG    TForm_ReportSelectCustomerAuctionBidList.BitBtn_PrintClick")));
    EXPECT_TRUE(store->traceLines().contains(QStringLiteral(
        "BEG    TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST.PopulateCustomerCompetitorList")));
}

// Only briefcase files and SQLite; the name lambda converts storeKindName's result to the
// std::string gtest expects.
INSTANTIATE_TEST_SUITE_P(Stores, AuctionListScreens,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                             return std::string(storeKindName(info.param));
                         });

} // namespace
