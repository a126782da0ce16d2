// The start-up sequence behind the splash window and the first activation in each
// data-store mode, on real stores in a fresh data folder.
#include "MainWindowFixture.h"
#include "datastore/DataModuleDatabase.h"
#include "program/ApplicationObject.h"
#include "program/DataStoreMode.h"
#include "program/ScreenCodes.h"
#include "shell/ConnectionInformationForm.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pavilo::test;
using pavilo::dialogs::Button;
using pavilo::dialogs::Kind;

namespace {

// The reminder box text; the demonstration data's last backup is old enough for it to show at
// start.
const QString Reminder = QStringLiteral("Pavilo database has not been backed up for at least 30 "
                                        "days.  You should perform a back-up as soon as "
                                        "possible!");

// The exact confirmation text, including its "\n\r" pairs as they stand, compared against the
// scripted answers' record.
const QString ConversionQuestion = QStringLiteral(
    "Do you want to convert the demonstration data to the production version?\n\r\n\r"
    "Answering \"Ok\" will permanently convert demonstration data to production and remove the "
    "demonstration data.\n\r\n\r"
    "Any other response will allow you to continue manipulating demonstration data with "
    "prompting for conversion every time you run this program");

const QStringList StoreTables{"APPLICATION_FIELDS",
                              "AUTO_INCREMENT",
                              "BUSINESS",
                              "BUSINESS_USER",
                              "CUSTOMER",
                              "CUSTOMER_ADDRESS",
                              "CUSTOMER_USER",
                              "CUSTOMER_USER_NAME",
                              "CUSTOMER_ORDER",
                              "CUSTOMER_ORDER_DETAIL",
                              "CUSTOMER_ORDER_USER",
                              "CUSTOMER_AUCTION",
                              "CUSTOMER_AUCTION_DETAIL",
                              "CUSTOMER_AUCTION_USER",
                              "SYS_USE",
                              "VENDOR",
                              "VENDOR_ADDRESS",
                              "VENDOR_USER",
                              "VENDOR_AUCTION",
                              "VENDOR_AUCTION_USER",
                              "VENDOR_AUCTION_ITEM",
                              "VENDOR_EXPENSE",
                              "VENDOR_EXPENSE_USER",
                              "VENDOR_EXPENSE_DETAIL",
                              "SESSION",
                              "SESSION_PACKAGE"};

// The splash texts as the trace shows them, in order.
QStringList splashTexts(const QStringList& lines) {
    // Each matching trace line loses this prefix; a line that is exactly the prefix gives an empty
    // text, which is how the final step shows up.
    const QString prefix = QStringLiteral("*************** Splash Information = ");
    QStringList texts;
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            texts << line.mid(prefix.size());
    return texts;
}

using MainWindowStart = MainWindowTest;

} // namespace

// Runs the whole splash sequence on the demonstration data and checks that the splash window is
// released at the first activation.
TEST_F(MainWindowStart, TheSplashAnnouncesEveryStepInOrderOnTheDemonstrationData) {
    installDemonstrationData();
    BuildSplashWindow();
    ASSERT_NE(SplashDlg, nullptr);
    // The window follows its picture: picture width, picture height plus the three boxes.
    const QSize picture = SplashDlg->Picture().size();
    EXPECT_EQ(SplashDlg->fcImageForm1->size(), picture);
    // The 4 pixels are added on each axis. For example, a 400x300 picture with a 20-pixel label
    // gives a width of 404 and a height of 300+60+20+40+4 = 424.
    EXPECT_EQ(SplashDlg->width() - 4, picture.width());
    EXPECT_EQ(SplashDlg->height() - 4,
              picture.height() + 60 + SplashDlg->Label_AppSplashInformation->height() + 40);
    EXPECT_EQ(SplashDlg->Label_AppSplashInformation->text(), QStringLiteral("  Loading..."));
    // The global is kept in a QPointer so the window's later deletion can still be seen after
    // SplashDlg is cleared.
    QPointer<TSplashDlg> splash = SplashDlg;

    start();
    EXPECT_EQ(splashTexts(traceLines()),
              (QStringList{"Initialization...", "System Information...", "Check Resolution...",
                           "Database Parameters...", "Database Login...",
                           "Check Last Backup Date...", ""}));
    ASSERT_TRUE(splash);
    // The label holds two spaces before each step's text, so the final empty step leaves just "
    // ".
    EXPECT_EQ(splash->Label_AppSplashInformation->text(), QStringLiteral("  "));
    EXPECT_EQ(DataStoreMode, StoreDemonstration);

    // The demonstration files' last backup lies long back.
    EXPECT_EQ(answers.texts(), QStringList{Reminder});

    ASSERT_TRUE(activate());
    // The global pointer is cleared at activation, but the object itself may go later, so it is
    // polled for up to two seconds.
    EXPECT_EQ(SplashDlg, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000))
        << "the splash window is released at the first activation";
    EXPECT_TRUE(traceLines().contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")));
    EXPECT_EQ(answers.messages().size(), 1u) << "no question in the demonstration mode";
}

// With the default "/DEBUG" argument, the clear-trace button shows in demonstration mode while
// Generate XML stays hidden.
TEST_F(MainWindowStart, DemonstrationModeLogsOnAndHidesGenerateXml) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    TForm_Main& main = mainWindow();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Pavilo"));
    EXPECT_EQ(main.Panel0->text(), QStringLiteral(" Logged on..."));
    EXPECT_NE(main.Panel0->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(main.BitBtn_GenerateXML->isVisible());
    EXPECT_TRUE(main.BitBtn_ClearDebugWindow->isVisible());
    EXPECT_EQ(DataModule_Debug->zrvDebugBox1->Height(), 1200);
    EXPECT_EQ(main.Action_FormCustomer->text(), QStringLiteral("&Member..."));
    EXPECT_EQ(main.SpeedButton_Customer->text(), QStringLiteral("Member"));
}

// With no data and no store, the connection-malfunction screen opens as a modal and the watcher
// handles it.
TEST_F(MainWindowStart, WithoutAnyStoreTheConnectionInformationShowsWhatIsMissing) {
    QStringList xml, blackfish, mysql, interbase;
    QString escapedFrom;
    whenModalOpens([&](QWidget* modal) {
        auto* screen = qobject_cast<TForm_ConnectionMalfunction*>(modal);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Form_ConnectionMalfunction, screen);
        EXPECT_EQ(ActiveScreenCode, ScreenCodeConnectionMalfunction);
        // The memo texts are copied inside the callback because the screen is freed once it is
        // closed.
        xml = screen->Memo_XML->toPlainText().split('\n');
        blackfish = screen->Memo_Blackfish->toPlainText().split('\n');
        // SkipEmptyParts turns an empty MySQL memo into an empty list, which the later check
        // accepts.
        mysql = screen->Memo_MySQL->toPlainText().split('\n', Qt::SkipEmptyParts);
        interbase = screen->Memo_InterBase->toPlainText().split('\n');
        QTest::mouseClick(screen->CloseBtn, Qt::LeftButton);
    });
    start();
    EXPECT_EQ(DataStoreMode, StoreNone);
    EXPECT_EQ(mainWindow().Panel0->text(), QStringLiteral(" Logon Failure..."));
    EXPECT_EQ(mainWindow().Panel0->palette().color(QPalette::Window), QColor(Qt::red));
    // The backup-date step is skipped when no store was found.
    EXPECT_FALSE(splashTexts(traceLines()).contains(QStringLiteral("Check Last Backup Date...")));
    ASSERT_TRUE(activate());

    const QString missing = QStringLiteral("BriefCase file ") + dataFolder() +
                            QStringLiteral("cdsAPPLICATION_FIELDS.xml does not exist");
    EXPECT_TRUE(xml.contains(missing)) << xml.join('\n').toStdString();
    EXPECT_TRUE(blackfish.value(0).startsWith(QStringLiteral("Blackfish")));
    EXPECT_TRUE(interbase.value(0).startsWith(QStringLiteral("InterBase")));
    // The MariaDB server is tried too (its driver's text may run over several lines).
    EXPECT_TRUE(mysql.isEmpty() || mysql.first().startsWith(QStringLiteral("MySQL")));
    // Closing the screen clears its global and the active screen code.
    EXPECT_EQ(Form_ConnectionMalfunction, nullptr);
    EXPECT_EQ(ActiveScreenCode, 0);
    EXPECT_TRUE(DataModule_Database->ConnectionMessages->isEmpty());
    EXPECT_TRUE(answers.messages().empty());
    // The store actions stay off; the lists, help and exit stay on.
    EXPECT_FALSE(mainWindow().Action_FormCustomer->isEnabled());
    EXPECT_TRUE(mainWindow().Action_HelpContents->isEnabled());
    EXPECT_TRUE(mainWindow().Action_Exit->isEnabled());
}

// The three Ok answers are used in order: the reminder, the conversion question and the completion
// notice.
TEST_F(MainWindowStart, AnsweringOkConvertsTheDemonstrationDataIntoTheEmptyStore) {
    installDemonstrationData();
    createSqliteStore();
    answers.answer(Button::Ok).answer(Button::Ok).answer(Button::Ok);
    start();
    // After start the conversion is only pending, with the application connection still closed; it
    // runs by the first activation.
    EXPECT_EQ(DataStoreMode, StoreConvertBlackfish);
    EXPECT_FALSE(DataModule_Database->SQLConnection_Application.connected());
    ASSERT_TRUE(activate());

    ASSERT_EQ(answers.messages().size(), 3u) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(answers.messages()[0].text, Reminder);
    EXPECT_EQ(answers.messages()[1].kind, Kind::Confirmation);
    EXPECT_EQ(answers.messages()[1].text, ConversionQuestion);
    EXPECT_EQ(answers.messages()[1].buttons, (QList<Button>{Button::Ok, Button::Cancel}));
    EXPECT_EQ(answers.messages()[2].kind, Kind::Information);
    EXPECT_EQ(answers.messages()[2].text, QStringLiteral("Conversion Completed"));
    EXPECT_EQ(DataStoreMode, StoreBlackfish);
    EXPECT_TRUE(DataModule_Database->SQLConnection_Application.connected());
    // Every table must match its briefcase file, and CUSTOMER must be non-empty so the comparison
    // is not passed by two empty tables.
    for (const QString& table : StoreTables)
        EXPECT_EQ(sqliteRowCount(table), briefcaseRowCount(table)) << table.toStdString();
    EXPECT_GT(sqliteRowCount(QStringLiteral("CUSTOMER")), 0);
}

TEST_F(MainWindowStart, DecliningTheConversionKeepsTheDemonstrationDataForTheRun) {
    installDemonstrationData();
    createSqliteStore();
    // Ok closes the reminder and Cancel declines the conversion.
    answers.answer(Button::Ok).answer(Button::Cancel);
    start();
    ASSERT_TRUE(activate());
    ASSERT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(answers.messages()[1].text, ConversionQuestion);
    EXPECT_EQ(DataStoreMode, StoreDemonstration);
    EXPECT_FALSE(DataModule_Database->SQLConnection_Application.connected());
    // The store stays empty, so the next start still finds a conversion to offer.
    EXPECT_EQ(sqliteRowCount(QStringLiteral("CUSTOMER")), 0);
    EXPECT_EQ(mainWindow().Panel0->text(), QStringLiteral(" Logged on..."));

    // The next start asks again.
    stop();
    // The recorded messages are cleared so that index 1 refers to the second run; value(1) gives
    // an empty string if fewer than two messages were shown.
    answers.clear();
    answers.answer(Button::Ok).answer(Button::Cancel);
    start();
    EXPECT_EQ(DataStoreMode, StoreConvertBlackfish);
    ASSERT_TRUE(activate());
    EXPECT_EQ(answers.texts().value(1), ConversionQuestion);
}

// With no briefcase files, the store with one member row is used directly.
TEST_F(MainWindowStart, AServerWithDataIsUsedAndGenerateXmlWritesTheBriefcaseFiles) {
    createSqliteStore();
    executeOnSqliteStore(QStringLiteral(
        "INSERT INTO CUSTOMER (cstmr_key, cstmr_last_name) VALUES (7, 'Server member')"));
    start();
    EXPECT_EQ(DataStoreMode, StoreBlackfish);
    // Splash steps 6 and 7 (indexes 5 and 6) differ on a store: an application maintenance check
    // follows the backup date check.
    EXPECT_EQ(splashTexts(traceLines()).mid(5, 2),
              (QStringList{"Check Last Backup Date...", "Check Application Maintenance..."}));
    EXPECT_TRUE(traceLines().contains(
        QStringLiteral("BEG    APPLICATIONMAINTENANCE.CheckDatabaseStructure")));
    // The first start on the server records the last backup without a warning.
    EXPECT_TRUE(answers.messages().empty());
    // One row records this start's backup date.
    EXPECT_EQ(sqliteRowCount(QStringLiteral("SYS_USE")), 1);
    ASSERT_TRUE(activate());
    EXPECT_TRUE(mainWindow().BitBtn_GenerateXML->isVisible());
    EXPECT_EQ(mainWindow().Panel0->text(), QStringLiteral(" Logged on..."));

    QTest::mouseClick(mainWindow().BitBtn_GenerateXML, Qt::LeftButton);
    // The click writes the briefcase files from the store: the one member row and the new
    // system-use row.
    EXPECT_EQ(briefcaseRowCount(QStringLiteral("CUSTOMER")), 1);
    EXPECT_EQ(briefcaseRowCount(QStringLiteral("SYS_USE")), 1);
    // The button empties the trace window after its own first line.
    EXPECT_EQ(traceLines().value(0),
              QStringLiteral("BEG    TDataModule_Database.GenerateXMLDataSets"));
}

TEST_F(MainWindowStart, WithoutTheTraceWindowGenerateXmlStaysHidden) {
    createSqliteStore();
    executeOnSqliteStore(QStringLiteral("INSERT INTO CUSTOMER (cstmr_key) VALUES (1)"));
    // Without "/DEBUG", both trace buttons stay hidden, even though the store is used.
    start({QStringLiteral("pavilo")});
    ASSERT_TRUE(activate());
    EXPECT_EQ(DataStoreMode, StoreBlackfish);
    EXPECT_FALSE(mainWindow().BitBtn_GenerateXML->isVisible());
    EXPECT_FALSE(mainWindow().BitBtn_ClearDebugWindow->isVisible());
}

TEST_F(MainWindowStart, AConversionThatFailsLeavesTheRunOnTheDemonstrationData) {
    installDemonstrationData();
    createSqliteStore();
    // A store that lacks one of the tables: the copy stops there and takes nothing over.
    executeOnSqliteStore(QStringLiteral("DROP TABLE VENDOR_EXPENSE_USER"));
    // Two Oks are queued, for the reminder and the conversion question; the error box that follows
    // needs no scripted answer.
    answers.answer(Button::Ok).answer(Button::Ok);
    start();
    EXPECT_EQ(DataStoreMode, StoreConvertBlackfish);
    // The application object hands every error of an event to the error handler this way.
    TApplicationObject::DeliverCatching(nullptr, [this] { return activate(); });
    EXPECT_EQ(Form_Main->Tag, 1);
    EXPECT_EQ(DataStoreMode, StoreDemonstration);
    EXPECT_FALSE(DataModule_Database->SQLConnection_Application.connected());
    EXPECT_EQ(sqliteRowCount(QStringLiteral("CUSTOMER")), 0);
    ASSERT_GE(answers.messages().size(), 3u);
    EXPECT_EQ(answers.messages()[1].text, ConversionQuestion);
    EXPECT_EQ(answers.messages()[2].kind, Kind::Error);
    EXPECT_FALSE(answers.texts().contains(QStringLiteral("Conversion Completed")));
    // The failed conversion writes exactly four error lines to the trace.
    EXPECT_EQ(traceLines().filter(QStringLiteral("*** ERROR *** ")).size(), 4);
}
