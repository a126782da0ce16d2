// The expense list screen opened through the main window's action on the demonstration show,
// on briefcase files, SQLite and embedded Firebird: printed to PDF through the silent output
// system and read back with pdftotext against the stored expenses and lines; a session without
// expenses; a reference id used again in another session; the clean-up after every run.
#include "../platform/report/ReportTestSupport.h"
#include "platform/core/Currency.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/OutputSystem.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/business/DataModuleBusiness.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/ReportModuleApplication.h"
#include "reports/lists/FormReportSelectVendorExpenseList.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorExpense.h"
#include "screens/ScreenDriving.h"
#include "shell/MainFormScreens.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

// The two demonstration sessions whose expenses the tests print and compare.
const QString Spring = QStringLiteral("Spring Quilt Show 2024");
const QString Summer = QStringLiteral("Summer Retreat 2024");

// The text of the PDF file, its ligatures ("ff" drawn as one glyph) as their letters.
QString pdfText(const QString& pdf) {
    // Compatibility normalization folds ligature glyphs into their letters, so "ﬀ" read from the
    // PDF becomes "ff" and plain-text searches match.
    return pavilo::report::test::pdfText(pdf).normalized(QString::NormalizationForm_KC);
}

QString amountText(qint64 cents) {
    // English locale gives comma grouping and a decimal point, so 123456 cents prints as
    // "1,234.56", the form the report uses.
    return QLocale(QLocale::English).toString(cents / 100.0, 'f', 2);
}

qint64 cents(const QVariant& value) {
    // A Currency value is read through its string form; other values are read as plain numbers.
    const double amount = value.metaType() == QMetaType::fromType<pavilo::Currency>()
                              ? value.value<pavilo::Currency>().toString().toDouble()
                              : value.toDouble();
    // Rounding rather than truncating keeps, for example, 12.50 stored as 12.4999… at 1250 cents.
    return std::llround(amount * 100);
}

// The layout's lines of the text that hold `what`.
QStringList linesWith(const QString& text, const QString& what) {
    QStringList found;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(what))
            found << line.simplified();
    return found;
}

class ExpenseList : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Stores not available in this build are skipped before anything is created.
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        if (!pr::test::haveTool(QStringLiteral("pdftotext")))
            GTEST_SKIP() << "pdftotext is not installed";
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        // The application report module owns the output system that every print below goes
        // through.
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), QStringLiteral(PAVILO_SOURCE_DIR "/data/"),
            QStringLiteral("/opt/pavilo/pavilo"));
        pr::OutputSystem& system = *ReportModule_Application->RvSystem_Application;
        // Silent output to a file in format 0 (PDF), so printing shows no dialog and writes the
        // file named later in printThroughTheAction.
        system.setSilent(true);
        system.settings().destination = pr::Destination::File;
        system.settings().fileFormat = 0; // PDF
    }
    void TearDown() override {
        // The report module is deleted before the store is reset, in reverse order of their
        // creation in SetUp.
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
        store.reset();
    }

    // Opens the screen through the main window's action, chooses the session, prints to the
    // file and closes the screen; true when the screen showed.
    bool printThroughTheAction(const QString& session, const QString& pdf) {
        // The file name is set before the screen opens, so the print writes to this run's own
        // path.
        ReportModule_Application->RvSystem_Application->settings().fileName = pdf;
        bool shown = false;
        // The action call below returns only after the screen has closed, so the screen is driven
        // from a timer fired while it is open. An ASSERT inside the lambda only leaves the lambda,
        // which is why `shown` is returned instead.
        QTimer::singleShot(0, [&] {
            TForm_ReportSelectVendorExpenseList* screen = Form_ReportSelectVendorExpenseList;
            ASSERT_NE(screen, nullptr);
            shown = true;
            EXPECT_EQ(ActiveScreenCode, ScreenCodeReportVendorExpenseList);
            EXPECT_EQ(screen->windowTitle(), u"Expense List Report");
            // Print stays disabled until a session is chosen.
            EXPECT_FALSE(screen->BitBtn_Print->isEnabled()) << "no session yet";
            chooseInLookup(screen->wwDBLookupCombo_Session, session);
            EXPECT_TRUE(screen->BitBtn_Print->isEnabled());
            QTest::mouseClick(screen->BitBtn_Print, Qt::LeftButton);
            QTest::mouseClick(screen->CloseBtn, Qt::LeftButton);
        });
        ScreenOpenerFor(QStringLiteral("Action_ReportExpenseList"))();
        // Closing the screen clears its global pointer and resets the active screen code.
        EXPECT_EQ(Form_ReportSelectVendorExpenseList, nullptr);
        EXPECT_EQ(ActiveScreenCode, 0);
        return shown;
    }

    void expectNothingLeft() const {
        // A reporting copy counts as left behind only when it is open and still holds rows.
        const auto filled = [](const pd::DataSet& copy) {
            return copy.active() && !copy.isEmpty();
        };
        EXPECT_FALSE(filled(DataModule_BUSINESS->kbmMemTable_BusinessRpt));
        EXPECT_FALSE(filled(DataModule_VENDOR->ClientDataSet_VendorRpt));
        EXPECT_FALSE(filled(DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt));
        EXPECT_FALSE(filled(DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailRpt));
        EXPECT_EQ(ReportModule_BUSINESS, nullptr);
        EXPECT_EQ(ReportModule_BUSINESSUSER, nullptr);
        EXPECT_EQ(ReportModule_VENDOR, nullptr);
        EXPECT_EQ(ReportModule_VENDOREXPENSE, nullptr);
        EXPECT_EQ(ReportModule_VENDOREXPENSEDETAIL, nullptr);
    }

    // Adds stored rows behind the program's back, then starts the modules anew.
    void addStoredRows(const QString& table, const QList<QVariantMap>& rows) {
        // A briefcase store keeps each table in an XML file named "cds" plus the table name in the
        // program data folder. The change log is merged before saving so the new rows are written
        // as stored data.
        if (store->kind() == StoreKind::Briefcase) {
            pd::ClientDataSet file;
            const QString name = ProgramDataPath + QStringLiteral("cds") + table + ".xml";
            file.setFileName(name);
            file.open();
            for (const QVariantMap& row : rows) {
                file.append();
                for (auto it = row.begin(); it != row.end(); ++it)
                    file.fieldByName(it.key()).setValue(it.value());
                file.post();
            }
            file.mergeChangeLog();
            file.saveToFile(name);
        } else {
            // Other stores get one SQL insert per row: dates are quoted in ISO form, strings are
            // quoted, and other values are written as their text.
            for (const QVariantMap& row : rows) {
                QStringList values;
                for (const QVariant& value : row)
                    if (value.metaType().id() == QMetaType::QDate)
                        values << u'\'' + value.toDate().toString(Qt::ISODate) + u'\'';
                    else if (value.metaType().id() == QMetaType::QString)
                        values << u'\'' + value.toString() + u'\'';
                    else
                        values << value.toString();
                store->execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(table, row.keys().join(u','), values.join(u',')));
            }
        }
        // Restarting the store makes the modules start anew, so they read the added rows.
        store->restart();
    }

    std::unique_ptr<MemberStore> store;
    pavilo::dialogs::ScriptedAnswers answers;
};

// Every expense of the session under its vendor, each line with its amount, and the session's
// total; vendors without an expense in the session and other sessions' lines are absent.
TEST_P(ExpenseList, PrintsTheSessionsExpensesUnderTheirVendorsWithEveryLineAndTheTotal) {
    const QString pdf = sandboxPath() + QStringLiteral("/expenses.pdf");
    ASSERT_TRUE(printThroughTheAction(Spring, pdf));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u"Vendor Expense List")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Session: ") + Spring));

    QSet<QString> springExpenses;
    QSet<int> springVendors;
    for (const QVariantMap& row : store->storedRows(QStringLiteral("VENDOR_EXPENSE"))) {
        const QString key = row.value("vndr_exp_key").toString();
        if (row.value("vndr_exp_session").toString() == Spring) {
            springExpenses << key;
            springVendors << row.value("vndr_key").toInt();
            // Each Spring expense key appears on exactly one line of the report.
            EXPECT_EQ(linesWith(text, QStringLiteral("Expense ") + key).size(), 1)
                << key.toStdString();
        } else {
            EXPECT_FALSE(text.contains(key)) << key.toStdString();
        }
    }
    // The demonstration show holds five Spring expenses.
    ASSERT_EQ(springExpenses.size(), 5);

    // The vendors in key order, each named once; the others not at all.
    QList<qsizetype> vendorPlaces;
    for (const QVariantMap& vendor : store->storedRows(QStringLiteral("VENDOR"))) {
        const QString name = vendor.value("vndr_business_name").toString();
        if (springVendors.contains(vendor.value("vndr_key").toInt())) {
            EXPECT_EQ(linesWith(text, name).size(), 1) << name.toStdString();
            vendorPlaces << text.indexOf(name);
        } else if (!name.trimmed().isEmpty()) {
            EXPECT_FALSE(text.contains(name)) << name.toStdString();
        }
    }
    // The vendors' first positions in the text must rise in the order storedRows returns the
    // vendors.
    EXPECT_TRUE(std::is_sorted(vendorPlaces.begin(), vendorPlaces.end()));

    // Each line: its count, unit, price and amount, the amount counted to cents.
    qint64 total = 0;
    for (const QVariantMap& line : store->storedRows(QStringLiteral("VENDOR_EXPENSE_DETAIL"))) {
        const QString description = line.value("vndr_exp_det_item_description").toString();
        if (line.value("vndr_exp_session").toString() != Spring)
            continue;
        // The show's counts are whole, printed as the amount counts them.
        const qint64 count = cents(line.value("vndr_exp_det_item_count"));
        ASSERT_EQ(count % 100, 0) << description.toStdString();
        // A count of 3 at a price of 1250 cents gives an amount of 3750 cents, printed as "37.50".
        const qint64 amount = count / 100 * cents(line.value("vndr_exp_det_item_price"));
        total += amount;
        const QString expected =
            QStringLiteral("%1 %2 %3 %4 %5")
                .arg(description, QString::number(count / 100),
                     line.value("vndr_exp_det_item_unit").toString(),
                     amountText(cents(line.value("vndr_exp_det_item_price"))), amountText(amount));
        // All matching lines are joined, so a description printed twice shows up as a mismatch.
        EXPECT_EQ(linesWith(text, description).join(" | ").toStdString(), expected.toStdString())
            << text.toStdString();
    }
    // Line descriptions from the other sessions must not appear anywhere in the report.
    for (const char* elsewhere : {"Tent, 20 x 40 foot", "Box lunches", "Sewing machine rental"})
        EXPECT_FALSE(text.contains(QLatin1String(elsewhere))) << elsewhere;
    // Captures the grouped figure after the total's label, such as "1,234.56".
    const QRegularExpressionMatch sum =
        QRegularExpression(QStringLiteral("Total of all expenses\\s+([\\d,.]+)")).match(text);
    ASSERT_TRUE(sum.hasMatch()) << text.toStdString();
    EXPECT_EQ(sum.captured(1), amountText(total));
    expectNothingLeft();

    // The trace must show the screen being created, the print click, the detail module's column
    // handler and the screen being destroyed.
    const QStringList trace = store->traceLines();
    for (const char* label :
         {"BEG    TForm_ReportSelectVendorExpenseList.FormCreate",
          "BEG    TForm_ReportSelectVendorExpenseList.BitBtn_PrintClick",
          "BEG    TReportModule_VENDOREXPENSEDETAIL.RvDataSetConnection_CustomerOrderDetailGetCols",
          "BEG    TForm_ReportSelectVendorExpenseList.FormDestroy"})
        EXPECT_TRUE(trace.contains(QLatin1String(label))) << label;
}

// A session without expenses: the box, no report, nothing left behind.
TEST_P(ExpenseList, ASessionWithoutExpensesIsReportedAndPrintsNothing) {
    const QString winter = QStringLiteral("Winter Workshop 2025");
    // A new session is added with no expenses and no lines.
    addStoredRows(QStringLiteral("SESSION"), {{{"ssn_key", 9}, {"ssn_session", winter}}});
    const QString pdf = sandboxPath() + QStringLiteral("/no-expenses.pdf");
    // The file is removed first, so the later check that it does not exist means nothing was
    // printed.
    QFile::remove(pdf);
    // Clearing the scripted answers leaves only the messages shown during this print.
    answers.clear();
    ASSERT_TRUE(printThroughTheAction(winter, pdf));
    ASSERT_FALSE(answers.messages().empty());
    EXPECT_EQ(answers.messages().front().kind, pavilo::dialogs::Kind::Information);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("No records to report for ") + winter});
    EXPECT_FALSE(QFile::exists(pdf));
    expectNothingLeft();
}

// A vendor may use one reference id again in another session: each expense prints its own
// lines only.
TEST_P(ExpenseList, AReferenceIdUsedAgainInAnotherSessionKeepsEachExpensesOwnLines) {
    const QString key = QStringLiteral("SR-2024-031"); // vendor 1's Spring expense
    // A Summer expense reuses vendor 1's Spring reference id, key SR-2024-031.
    addStoredRows(QStringLiteral("VENDOR_EXPENSE"), {{{"vndr_key", 1},
                                                      {"vndr_exp_key", key},
                                                      {"vndr_exp_session", Summer},
                                                      {"vndr_exp_date", QDate(2024, 7, 15)},
                                                      {"vndr_exp_paid_cash_amt", 90},
                                                      {"vndr_exp_paid_amt", 90}}});
    // Its single line is 9 cots at 10 each, which makes the 90 paid on the expense.
    addStoredRows(QStringLiteral("VENDOR_EXPENSE_DETAIL"),
                  {{{"vndr_key", 1},
                    {"vndr_exp_key", key},
                    {"vndr_exp_session", Summer},
                    {"vndr_exp_date", QDate(2024, 7, 15)},
                    {"vndr_exp_det_key", 0},
                    {"vndr_exp_det_item_description", QStringLiteral("Retreat cots")},
                    {"vndr_exp_det_item_count", 9},
                    {"vndr_exp_det_item_unit", QStringLiteral("each")},
                    {"vndr_exp_det_item_price", 10}}});

    const QString spring = sandboxPath() + QStringLiteral("/spring.pdf");
    ASSERT_TRUE(printThroughTheAction(Spring, spring));
    const QString springText = pdfText(spring);
    EXPECT_FALSE(springText.contains(u"Retreat cots")) << springText.toStdString();
    EXPECT_TRUE(springText.contains(u"Folding chairs"));

    const QString summer = sandboxPath() + QStringLiteral("/summer.pdf");
    ASSERT_TRUE(printThroughTheAction(Summer, summer));
    const QString summerText = pdfText(summer);
    // Printed as count 9, unit "each", price 10.00 and amount 90.00, with the amount from 9 × 10.
    EXPECT_EQ(linesWith(summerText, QStringLiteral("Retreat cots")).join(" | ").toStdString(),
              "Retreat cots 9 each 10.00 90.00");
    EXPECT_FALSE(summerText.contains(u"Folding chairs")) << summerText.toStdString();
    expectNothingLeft();
}

// Each instantiation is named after its store kind, giving Briefcase, SQLite and Firebird runs.
INSTANTIATE_TEST_SUITE_P(Stores, ExpenseList,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                             return std::string(storeKindName(info.param));
                         });

} // namespace
