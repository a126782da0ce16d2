// The registration receipt through the report road on the demonstration show: registration 1
// of member 6 written to PDF and read back with pdftotext (and drawn with pdftoppm for a
// person to look at), and a project without the receipt, which prints nothing and leaves
// nothing filled.
#include "platform/core/Currency.h"
#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/DataConnection.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/ReportProject.h"
#include "records/MemberTestStore.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "reports/ReportModuleApplication.h"
#include "reports/modules/MemberReceipts.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerOrder.h"
#include "support/TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pr = pavilo::report;

namespace {

// A reporting copy still holding rows.
bool filled(const pavilo::data::DataSet& copy) {
    // A closed copy counts as empty whatever it last held. An open copy counts as filled once it
    // has at least one row.
    return copy.active() && !copy.isEmpty();
}

// Returns the tool's standard output as UTF-8. If the tool cannot start or runs longer than 60
// seconds, it returns an empty string, so the content checks fail instead of hanging.
QString runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class RegistrationReceipt : public ::testing::Test {
protected:
    // Scripts Ok as the answer to the next dialog. Opens the customer, registration and line
    // modules positioned on customer 6 and registration 1, the registration the receipt prints. A
    // failed locate stops the test before it runs.
    void SetUp() override {
        answers.answer(pavilo::dialogs::Button::Ok);
        DataModule_CUSTOMER->DataSetOpen();
        ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", 6));
        DataModule_CUSTOMERORDER->DataSetOpen();
        ASSERT_TRUE(
            DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder.locate("cstmr_ord_key", 1));
        DataModule_CUSTOMERORDERDETAIL->DataSetOpen();
    }
    // The application report module is deleted first, then the data modules are closed in reverse
    // order of opening.
    void TearDown() override {
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
        DataModule_CUSTOMERORDERDETAIL->DataSetClose();
        DataModule_CUSTOMERORDER->DataSetClose();
        DataModule_CUSTOMER->DataSetClose();
    }

    // The program's report module over a project folder, writing the next report to a PDF.
    void reportModule(const QString& reportFolder, const QString& pdf) {
        // The program path sets the project file name: "/opt/pavilo/pavilo" gives PAVILO.rav in
        // the given folder, as ReportProjectFileName shows in the application module's tests.
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), reportFolder, QStringLiteral("/opt/pavilo/pavilo"));
        pr::OutputSystem& output = *ReportModule_Application->RvSystem_Application;
        // Silent output shows no setup or status dialog, so the run goes straight to the named
        // file.
        output.setSilent(true);
        output.settings().destination = pr::Destination::File;
        output.settings().fileFormat = 0; // PDF
        output.settings().fileName = pdf;
    }

    // Whether the receipt printed or not, every reporting copy must end closed or empty, and the
    // business, customer and line report modules must be deleted, with their pointers null.
    void expectNothingLeft() {
        EXPECT_FALSE(filled(DataModule_BUSINESS->kbmMemTable_BusinessRpt))
            << "DataModule_BUSINESS->kbmMemTable_BusinessRpt";
        EXPECT_FALSE(filled(DataModule_BUSINESSUSER->kbmMemTable_BusinessUserRpt))
            << "DataModule_BUSINESSUSER->kbmMemTable_BusinessUserRpt";
        EXPECT_FALSE(filled(DataModule_CUSTOMER->ClientDataSet_CustomerRpt))
            << "DataModule_CUSTOMER->ClientDataSet_CustomerRpt";
        EXPECT_FALSE(filled(DataModule_CUSTOMERUSER->kbmMemTable_CustomerUserRpt))
            << "DataModule_CUSTOMERUSER->kbmMemTable_CustomerUserRpt";
        EXPECT_FALSE(filled(DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressRpt))
            << "DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressRpt";
        EXPECT_FALSE(filled(DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt))
            << "DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt";
        EXPECT_FALSE(filled(DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt))
            << "DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt";
        EXPECT_EQ(ReportModule_BUSINESS, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMER, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMERORDERDETAIL, nullptr);
    }

    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
    // The designer message of the road when the trace window is shown.
    pavilo::dialogs::ScriptedAnswers answers;
};

// pdftotext with "-layout" and "-" writes the PDF's text to standard output. The receipt must
// carry the business head, the line descriptions and amounts, the totals and the payments, and
// must not carry the Web Site or Tax Id lines.
TEST_F(RegistrationReceipt, DemonstrationRegistrationOnePrintsItsLinesTotalsAndPayments) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString demo = qEnvironmentVariable("PAVILO_DEMO_PDF");
    const QString pdf = demo.isEmpty() ? sandboxPath() + "/registration-receipt.pdf" : demo;
    reportModule(QStringLiteral(PAVILO_SOURCE_DIR "/data/"), pdf);

    RunRegistrationReceipt();

    const QString text = runTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected :
         {"Lakeshore Quilters Guild", "412 Harbor Street", "Suite 2", "Grand Haven MI", "USA",
          "Phone: (616) 555-0142", "E-mail: show@lakeshorequilters.example.org",
          "Registration Receipt", "Registration No. 1", "Awards Luncheon", "49.00",
          "Show Admission - 3 Day", "18.00", "6.70", "4.50", "3.62", "68.42", "Balance due"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n"
                                                            << text.toStdString();
    for (const char* absent : {"Web Site", "Tax Id"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    // 68.42 appears at least three times: once as the total, once as paid by credit and once as
    // paid.
    EXPECT_GE(text.count("68.42"), 3) << "total, paid by credit and paid";
    expectNothingLeft();
    // Draws page 1 only, at 60 dpi, as a PNG next to the PDF. The picture is not checked.
    if (!QStandardPaths::findExecutable("pdftoppm").isEmpty())
        runTool("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, pdf + "-page"});
}

TEST_F(RegistrationReceipt, WithoutTheReportNothingIsPrintedAndNothingLeftFilled) {
    // The project holds only a report named "Other". It sits under the name the program path
    // gives, so the run finds a project that has no receipt.
    writeFile("bin/REPORT/PAVILO.rav", R"X(<reportProject><report name="Other">
        <data connection="RvDataSetConnection_CustomerOrder"><detail height="0.2">
          <field x="0" y="0" width="2" height="0.2" source="cstmr_ord_key"/></detail></data>
        </report></reportProject>)X");
    const QString pdf = sandboxPath() + "/no-receipt.pdf";
    reportModule(sandboxPath() + "/bin/REPORT/", pdf);

    RunRegistrationReceipt();

    EXPECT_FALSE(QFile::exists(pdf));
    expectNothingLeft();
}

} // namespace

namespace {

// The line amount of the report computed as the registration screen computes it, ties to
// the even cent.
TEST_F(RegistrationReceipt, LineConnectionComputesTheLineAmount) {
    // Amounts are count times price rounded to the cent, with ties to the even cent. 2 × 1.2345 =
    // 2.469 gives 2.47; 0.125 gives 0.12; 0.375 gives 0.38; 3 × 4.3333 = 12.9999 gives 13.00. The
    // currency text shows four decimals.
    pavilo::data::MemTable& copy =
        DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt;
    // Fills the copy and then deletes every row, so only the four lines appended below remain.
    DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxy(QString());
    while (!copy.isEmpty()) {
        copy.first();
        copy.deleteRecord();
    }
    int key = 0;
    for (const auto& [count, price] :
         {std::pair{2, 1.2345}, std::pair{1, 0.125}, std::pair{1, 0.375}, std::pair{3, 4.3333}}) {
        copy.append();
        copy.fieldByName("cstmr_key").setValue(6);
        copy.fieldByName("cstmr_ord_key").setValue(1);
        // Each line gets its own key, 0 to 3.
        copy.fieldByName("cstmr_ord_det_key").setValue(key++);
        copy.fieldByName("cstmr_ord_det_description").setValue(QString::number(price));
        copy.fieldByName("cstmr_ord_det_price").setValue(price);
        copy.fieldByName("cstmr_ord_det_count").setValue(count);
        copy.post();
    }
    // The line report module is created only after the rows exist. The connection is then looked
    // up by its name.
    ReportModule_CUSTOMERORDERDETAIL =
        new TReportModule_CUSTOMERORDERDETAIL(QCoreApplication::instance());
    pr::DataConnection* lines = pr::DataConnection::find("RvDataSetConnection_CustomerOrderDetail");
    ASSERT_NE(lines, nullptr);
    QStringList amounts;
    // Opening the connection starts at its first row. next moves one line until eof, collecting
    // the computed amount of each line in order.
    for (lines->open(); !lines->eof(); lines->next())
        amounts << lines->currentRow()
                       .value("CSTMR_ORD_DET_CALCULATED_AMOUNT")
                       .value<pavilo::Currency>()
                       .toString();
    EXPECT_EQ(amounts, (QStringList{"2.4700", "0.1200", "0.3800", "13.0000"}));
    // The global is reset to null, and the reporting copy is emptied, so TearDown and later tests
    // find no module and no rows.
    delete ReportModule_CUSTOMERORDERDETAIL;
    ReportModule_CUSTOMERORDERDETAIL = nullptr;
    DataModule_CUSTOMERORDERDETAIL->EmptyReportingProxy();
}

} // namespace
