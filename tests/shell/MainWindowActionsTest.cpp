// The main window's actions, its error handler and the end of a run.
#include "MainWindowFixture.h"
#include "common/SettingsFile.h"
#include "maintenance/AppStartActivity.h"
#include "maintenance/FormBackupAndRestore.h"
#include "platform/report/ReportProject.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBNavigator.h"
#include "program/ApplicationHelp.h"
#include "program/ApplicationObject.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/ReportModuleApplication.h"
#include "reports/labels/FormReportSelectMailingLabels.h"
#include "reports/labels/FormReportSelectNameTags.h"
#include "reports/lists/DataModuleReportRegistrationCount.h"
#include "reports/lists/FormReportSelectCustomerAuctionBidList.h"
#include "reports/lists/FormReportSelectCustomerCompetitorList.h"
#include "reports/lists/FormReportSelectCustomerRegistrationCountList.h"
#include "reports/lists/FormReportSelectCustomerRegistrationList.h"
#include "reports/lists/FormReportSelectVendorAuctionItemList.h"
#include "reports/lists/FormReportSelectVendorExpenseList.h"
#include "reports/lists/FormReportSelectVendorPercentReturnList.h"
#include "screens/PopupTools.h"
#include "screens/ScreenDriving.h"
#include "shell/AboutForm.h"
#include "shell/MainForm.h"
#include "shell/MainFormActions.h"
#include "shell/update/FormCheckForUpdate.h"
#include "support/TestSandbox.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolBox>
#include <QUrl>

using namespace pavilo::test;
using pavilo::dialogs::Kind;

// Declares an exception type derived from pavilo::Exception for a slot below to throw; its name
// appears in the error trace lines.
PAVILO_DECLARE_EXCEPTION(ETestSlotFailure, pavilo::Exception)

namespace {

using MainWindowActions = MainWindowTest;

// The desktop's launcher for one test: a script named xdg-open, alone on PATH, that writes
// what it was asked to open to a file and ends with the given code.
class FakeLauncher {
public:
    // Each exit code gets its own folder under dataHome, emptied and made again. When present is
    // false no script is written, so the empty PATH folder leaves the program with no launcher at
    // all.
    explicit FakeLauncher(int exitCode, bool present = true)
        : folder_(dataHome() + QStringLiteral("/launcher-%1").arg(exitCode)),
          oldPath_(qgetenv("PATH")) {
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        if (present) {
            // writeFile takes a path relative to the sandbox, as with the help file below. The
            // script writes its first argument, without a line break, into the opened file and
            // exits with the code; '%s' is left as it is, because QString::arg replaces only the
            // numbered markers.
            const QString script = writeFile(
                QDir(sandboxPath()).relativeFilePath(folder_ + QStringLiteral("/xdg-open")),
                QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                    .arg(openedFile())
                    .arg(exitCode)
                    .toUtf8());
            // Only the owner may execute it, which is enough for the test run to start it.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced by this folder alone, so only this script can be found under the
        // launcher's name.
        qputenv("PATH", QFile::encodeName(folder_));
    }
    // Puts back the PATH saved at construction.
    ~FakeLauncher() { qputenv("PATH", oldPath_); }
    QString openedFile() const { return folder_ + QStringLiteral("/opened"); }
    // Empty until the script has run; the tests poll until it is not.
    QString opened() const {
        QFile file(openedFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString folder_;
    QByteArray oldPath_;
};

// The label and list actions open their screens, which print through the program's output
// system and leave no screen, selection module or screen code behind.
TEST_F(MainWindowActions, TheReportActionsOpenTheirScreensThatPrint) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    const QString session = QStringLiteral("Spring Quilt Show 2024");
    // Each screen's choices before Print; returns its Print and Close buttons.
    using Prepare = std::function<std::pair<QPushButton*, QPushButton*>(QWidget*)>;
    // Returns an empty pair when the modal is not a LabelScreen, which the assert below reports.
    // Otherwise it selects every customer row before Print.
    const Prepare labels = [](QWidget* modal) -> std::pair<QPushButton*, QPushButton*> {
        auto* screen = qobject_cast<LabelScreen*>(modal);
        if (!screen)
            return {};
        screen->wwDBGrid_Customer->selectAll();
        return {screen->BitBtn_Print, screen->BitBtn_Close};
    };
    // For a list screen it picks the session. On the registration count screen it also inserts a
    // row and picks its description, and that screen's close button is CloseBtn.
    const Prepare lists = [&session](QWidget* modal) -> std::pair<QPushButton*, QPushButton*> {
        auto* screen = qobject_cast<ListReportScreen*>(modal);
        if (!screen)
            return {};
        // The test program's name has no project file of its own beside it.
        ReportModule_Application->RvProject_Application->setProjectFile(
            QStringLiteral(PAVILO_DDL_SOURCE_DIR "/../PAVILO.rav"));
        chooseInLookup(screen->wwDBLookupCombo_Session, session);
        if (auto* count = qobject_cast<TForm_ReportSelectCustomerRegistrationCountList*>(screen)) {
            count->DBNavigator1->click(pavilo::widgets::NavigateButton::Insert);
            chooseInLookup(count->wwDBLookupCombo_Description,
                           QStringLiteral("Show Admission - 3 Day"));
        }
        return {screen->BitBtn_Print, screen->CloseBtn};
    };
    // Each run gives its action, the screen code expected while its screen is open and a file name
    // for the output. The item and percent return lists both expect 8120. prepare refers to the
    // lambdas above, which outlive the loop.
    const struct {
        QAction* action;
        int screenCode;
        const char* file;
        const Prepare& prepare;
    } runs[] = {{mainWindow().Action_ReportMailingLabels, 8100, "labels.pdf", labels},
                {mainWindow().Action_ReportNameTags, 8104, "badges.pdf", labels},
                {mainWindow().Action_ReportRegistrationList, 8115, "registrations.pdf", lists},
                {mainWindow().Action_ReportRegistrationCountList, 8117, "counts.pdf", lists},
                {mainWindow().Action_ReportExpenseList, 8140, "expenses.pdf", lists},
                {mainWindow().Action_ReportAuctionBidList, 8130, "bids.pdf", lists},
                {mainWindow().Action_ReportAuctionItemList, 8120, "items.pdf", lists},
                {mainWindow().Action_ReportAuctionPercentReturnList, 8120, "returns.pdf", lists}};
    for (const auto& run : runs) {
        ASSERT_TRUE(run.action->isEnabled());
        const QString pdf = pavilo::test::sandboxPath() + '/' + QString::fromLatin1(run.file);
        bool opened = false;
        // While the screen is open, output is set to be silent and to go to the run's file before
        // Print is clicked, then Close ends the screen.
        whenModalOpens([&](QWidget* modal) {
            EXPECT_EQ(ActiveScreenCode, run.screenCode);
            pavilo::report::OutputSystem& system = *ReportModule_Application->RvSystem_Application;
            system.setSilent(true);
            system.settings().destination = pavilo::report::Destination::File;
            system.settings().fileFormat = 0;
            system.settings().fileName = pdf;
            const auto [print, close] = run.prepare(modal);
            ASSERT_NE(print, nullptr) << run.file;
            opened = true;
            QTest::mouseClick(print, Qt::LeftButton);
            QTest::mouseClick(close, Qt::LeftButton);
        });
        // trigger() returns only after the modal screen has closed.
        run.action->trigger();
        EXPECT_TRUE(opened);
        // The PDF must exist, and afterwards no screen code, screen global or count module may be
        // left.
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        EXPECT_EQ(ActiveScreenCode, 0);
        EXPECT_EQ(Form_ReportSelectMailingLabels, nullptr);
        EXPECT_EQ(Form_ReportSelectNameTags, nullptr);
        EXPECT_EQ(Form_ReportSelectCustomerRegistrationList, nullptr);
        EXPECT_EQ(Form_ReportSelectCustomerRegistrationCountList, nullptr);
        EXPECT_EQ(Form_ReportSelectVendorExpenseList, nullptr);
        EXPECT_EQ(Form_ReportSelectCustomerAuctionBidList, nullptr);
        EXPECT_EQ(Form_ReportSelectVendorAuctionItemList, nullptr);
        EXPECT_EQ(Form_ReportSelectVendorPercentReturnList, nullptr);
        EXPECT_EQ(DataModule_ReportRegistrationCount, nullptr);
    }
}

} // namespace

TEST_F(MainWindowActions, TheMenusHoldTheirActionsInOrder) {
    installDemonstrationData();
    start();
    TForm_Main& main = mainWindow();
    // Each menu with its actions, in order: menu caption, action name, action caption.
    const QStringList expected{
        "&File | Action_FormCustomer | &Member...",
        "&File | Action_FormVendor | &Vendor...",
        "&File | Action_Exit | E&xit",
        "&Edit | Action_FormPreferences | &Preferences...",
        "Re&ports | Action_ReportMailingLabels | &Mailing Labels...",
        "Re&ports | Action_ReportNameTags | &Name Tags...",
        "Re&ports | Action_ReportAuctionBidList | Member Auction &Bid List...",
        "Re&ports | Action_ReportCompetitorList | Member &Competitor List...",
        "Re&ports | Action_ReportRegistrationCountList | Member Registration C&ount List...",
        "Re&ports | Action_ReportRegistrationList | Member Regi&stration List...",
        "Re&ports | Action_ReportAuctionItemList | Vendor Auction &Item List...",
        "Re&ports | Action_ReportAuctionPercentReturnList | Vendor Auction Re&turn List...",
        "Re&ports | Action_ReportExpenseList | Vendor &Expense List...",
        "&Utility | Action_FormBackup | &Backup...",
        "&Utility | Action_FormRestore | &Restore...",
        "&Help | Action_HelpContents | &Contents",
        "&Help | Action_CheckForUpdate | Check for &Update...",
        "&Help | Action_HelpAbout | &About Pavilo v1...",
    };
    // Walks the menu bar's menus and each menu's actions in order; the comparison is exact, so
    // adding or moving an action changes the expected list.
    QStringList listed;
    for (QAction* menu : main.menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            listed << menu->text() + " | " + action->objectName() + " | " + action->text();
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(main.Action_Exit->toolTip(), QStringLiteral("Exit"));
    EXPECT_EQ(main.Action_Exit->statusTip(), QStringLiteral("Quits the application"));
    EXPECT_EQ(main.Action_ReportExpenseList->statusTip(),
              QStringLiteral("List of vendor expenses."));

    // The outlook bar: five groups, "Reports" open, group captions following their actions.
    QToolBox* bar = main.fcOutlookBar_ApplicationOptions;
    ASSERT_EQ(bar->count(), 5);
    EXPECT_EQ(bar->itemText(0), QStringLiteral("Member"));
    EXPECT_EQ(bar->itemText(2), QStringLiteral("Reports"));
    EXPECT_EQ(bar->itemText(3), QStringLiteral("Utility"));
    EXPECT_EQ(bar->itemText(4), QStringLiteral("Vendor"));
    EXPECT_EQ(bar->currentIndex(), 2);
    // The Reports page is a list of nine items; item 3, the competitor list, is not enabled, like
    // its action.
    auto* reports = qobject_cast<QListWidget*>(bar->widget(2));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->count(), 9);
    EXPECT_EQ(reports->item(3)->text(), QStringLiteral("Member Competitor List"));
    EXPECT_EQ(reports->item(3)->flags() & Qt::ItemIsEnabled, Qt::NoItemFlags);
    EXPECT_NE(main.BackgroundTile(), nullptr);
}

namespace {

// The visible top-level windows, compared before and after each screen.
QSet<QWidget*> visibleWindows() {
    QSet<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            windows << window;
    return windows;
}

} // namespace

// Every action that opens a screen opens it with its caption; closing it leaves no window,
// modal state, screen global or screen code behind. The competitor list stays disabled.
TEST_F(MainWindowActions, EveryActionOpensItsScreenAndItsCloseLeavesNothingBehind) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    TForm_Main& main = mainWindow();
    // A disabled QAction ignores trigger(), so the competitor list screen never gets a global.
    EXPECT_FALSE(main.Action_ReportCompetitorList->isEnabled());
    main.Action_ReportCompetitorList->trigger();
    EXPECT_EQ(Form_ReportSelectCustomerCompetitorList, nullptr);

    // The global is read through a function so that it is looked up when called: during the
    // screen's life and again after it.
    const struct {
        QAction* action;
        const char* caption;
        std::function<QWidget*()> global;
    } screens[] = {
        {main.Action_FormCustomer, "Member", [] { return Form_Customer; }},
        {main.Action_FormVendor, "Vendor", [] { return Form_Vendor; }},
        {main.Action_FormPreferences, "Preferences", [] { return Form_Preferences; }},
        {main.Action_ReportMailingLabels, "Mailing Labels",
         [] { return Form_ReportSelectMailingLabels; }},
        {main.Action_ReportNameTags, "Name Tags", [] { return Form_ReportSelectNameTags; }},
        {main.Action_ReportAuctionBidList, "Auction Bid List Report",
         [] { return Form_ReportSelectCustomerAuctionBidList; }},
        {main.Action_ReportRegistrationCountList, "Registration Count List Report",
         [] { return Form_ReportSelectCustomerRegistrationCountList; }},
        {main.Action_ReportRegistrationList, "Registration List Report",
         [] { return Form_ReportSelectCustomerRegistrationList; }},
        {main.Action_ReportAuctionItemList, "Auction Item List Report",
         [] { return Form_ReportSelectVendorAuctionItemList; }},
        {main.Action_ReportAuctionPercentReturnList, "Auction Percent Return List Report",
         [] { return Form_ReportSelectVendorPercentReturnList; }},
        {main.Action_ReportExpenseList, "Expense List Report",
         [] { return Form_ReportSelectVendorExpenseList; }},
        {main.Action_FormBackup, "Backup", [] { return Form_BackupAndRestore; }},
        {main.Action_FormRestore, "Restore", [] { return Form_BackupAndRestore; }},
        {main.Action_CheckForUpdate, "Check For Update", [] { return Form_CheckForUpdate; }},
        {main.Action_HelpAbout, "About", [] { return Form_About; }},
    };
    // Taken before any screen opens and compared after each one.
    const QSet<QWidget*> windowsBefore = visibleWindows();
    const int screenCodeBefore = ActiveScreenCode;
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.action->objectName().toStdString());
        ASSERT_TRUE(screen.action->isEnabled());
        // Cleared so that only the messages of this screen count.
        answers.clear();
        QString caption;
        bool globalSet = false;
        // Runs while the screen is modal: records its caption, checks that its global names it,
        // then asks it to close.
        whenModalOpens([&](QWidget* modal) {
            caption = modal->windowTitle();
            globalSet = screen.global() == modal;
            modal->close();
            // A screen that refuses to close would hold the test; it is ended and reported.
            if (modal->isVisible()) {
                ADD_FAILURE() << "the screen did not close";
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(QDialog::Rejected);
            }
        });
        screen.action->trigger();
        // Runs any deletion posted while the screen closed, before the global and the windows are
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(caption, QString::fromLatin1(screen.caption));
        EXPECT_TRUE(globalSet) << "its global names it while it is open";
        EXPECT_EQ(screen.global(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(visibleWindows(), windowsBefore);
        EXPECT_EQ(ActiveScreenCode, screenCodeBefore);
        EXPECT_TRUE(answers.messages().empty()) << answers.texts().join(" | ").toStdString();
        EXPECT_TRUE(main.isVisible());
    }

    // Help opens no screen of the main window's own.
    FakeLauncher desktop(0);
    ApplicationHelp::SetHelpFile(writeFile(QStringLiteral("help/index.html"), "<html></html>"));
    answers.clear();
    main.Action_HelpContents->trigger();
    EXPECT_TRUE(answers.messages().empty()) << answers.texts().join(" | ").toStdString();
    // The launch does not wait, so this polls up to ten seconds for the script to write the
    // address.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.opened().isEmpty(); }, 10000));
    const QUrl opened(desktop.opened());
    // The address opened is the help file's, with the fragment "context-0".
    EXPECT_EQ(opened.fragment(), QStringLiteral("context-0"));
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("help/index.html")));
    EXPECT_TRUE(main.isVisible());
}

// The context menu opens the note pad, the calculator and the calendar the program registered
// at its start, as the preferences screen's pop-up does, each traced under its item.
TEST_F(MainWindowActions, TheContextMenuOpensThePopupTools) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    TForm_Main& main = mainWindow();
    ASSERT_NE(main.PopupMenu1, nullptr);
    // The context menu holds exactly these three items, in this order.
    EXPECT_EQ(main.PopupMenu1->actions(),
              (QList<QAction*>{main.NotePad1, main.Calculator1, main.Calendar1}));
    answers.clear();
    // Each tool's trace entry begins with "TForm_Main.".
    expectPopupToolsOpen(main.NotePad1, main.Calculator1, main.Calendar1,
                         QStringLiteral("TForm_Main."));
    EXPECT_TRUE(answers.messages().empty()) << answers.texts().join(" | ").toStdString();
    // Each click handler is entered under its own item name.
    for (const char* item : {"NotePad1Click", "Calculator1Click", "Calendar1Click"})
        EXPECT_TRUE(
            traceLines().contains(QStringLiteral("BEG    TForm_Main.") + QLatin1String(item)))
            << item;
    EXPECT_TRUE(main.isVisible());
}

TEST_F(MainWindowActions, TheProgramsHelpFolderIsNamedAndAMissingOneIsReported) {
    installDemonstrationData();
    start();
    // The help file is index.html in ProgramHelpPath, and the trace records it after a label
    // padded with spaces.
    EXPECT_EQ(ApplicationHelp::HelpFile(), ProgramHelpPath + QStringLiteral("index.html"));
    EXPECT_TRUE(traceLines().contains(QStringLiteral("Application HelpFile:       ") +
                                      ProgramHelpPath + QStringLiteral("index.html")));
    // A help file that does not exist gives one Warning box.
    ApplicationHelp::SetHelpFile(dataHome() + QStringLiteral("/no-such-help/index.html"));
    answers.clear();
    mainWindow().Action_HelpContents->trigger();
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages()[0].kind, Kind::Warning);
}

TEST_F(MainWindowActions, AnErrorInASlotReachesHandleExceptsWithItsFourLinesAndBox) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    // A child of the main window, so it is shown inside it.
    auto* button = new QPushButton(QStringLiteral("Fail"), &mainWindow());
    button->show();
    // The slot enters a trace label and then throws, so the handler has a label to name.
    QObject::connect(button, &QPushButton::clicked, [] {
        DataModule_Debug->TraceEnter(QStringLiteral("TForm_Main.TestButtonClick"));
        throw ETestSlotFailure(QStringLiteral("The slot failed"));
    });
    // The trace is cleared so that its last lines belong to this error.
    DataModule_Debug->zrvDebugBox1->Clear();
    answers.clear();
    // The application object delivers every event this way.
    const bool delivered = TApplicationObject::DeliverCatching(button, [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    });
    EXPECT_FALSE(delivered);
    const QStringList lines = traceLines();
    ASSERT_GE(lines.size(), 5);
    // The last four lines are a blank error line, the message, the exception class name and
    // another blank line.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{"*** ERROR *** ", "*** ERROR *** The slot failed",
                           "*** ERROR *** ETestSlotFailure", "*** ERROR *** "}));
    ASSERT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(answers.messages()[0].kind, Kind::Error);
    // The Error box joins the entered trace label and the message with "\n\r", and an Information
    // box follows it.
    EXPECT_EQ(answers.messages()[0].text,
              QStringLiteral("TForm_Main.TestButtonClick\n\rThe slot failed"));
    EXPECT_EQ(answers.messages()[1].kind, Kind::Information);
    EXPECT_EQ(answers.messages()[1].text, QStringLiteral("HandleExcepts called "));
    EXPECT_TRUE(mainWindow().isVisible()) << "the program goes on";
}

TEST_F(MainWindowActions, WithoutTheTraceWindowTheErrorBoxHoldsTheMessageAlone) {
    installDemonstrationData();
    // Started with only the program name as its arguments.
    start({QStringLiteral("pavilo")});
    answers.clear();
    // A null sender is allowed; the one box holds the message alone, with no label and no second
    // box.
    TApplicationObject::HandleError(nullptr, ETestSlotFailure(QStringLiteral("Plain failure")));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Plain failure")});
    EXPECT_EQ(answers.messages()[0].kind, Kind::Error);
}

TEST_F(MainWindowActions, AFailedStartUpStepIsReportedOnceTheWindowIsCreated) {
    // A server without the system-use table: the last-backup check fails.
    createSqliteStore();
    // One customer row is added and SYS_USE is dropped, so the last-backup check has data but no
    // table to read.
    executeOnSqliteStore(QStringLiteral("INSERT INTO CUSTOMER (cstmr_key) VALUES (1)"));
    executeOnSqliteStore(QStringLiteral("DROP TABLE SYS_USE"));
    start();
    EXPECT_EQ(DataStoreMode, StoreBlackfish);
    ASSERT_NE(Form_Main, nullptr);
    const QStringList lines = traceLines();
    // The failure writes four error lines, as a failing slot does.
    EXPECT_EQ(lines.filter(QStringLiteral("*** ERROR *** ")).size(), 4);
    ASSERT_EQ(answers.messages().size(), 2u) << answers.texts().join(" | ").toStdString();
    EXPECT_EQ(answers.messages()[0].kind, Kind::Error);
    // The Error box names the failed step's label, APPSTARTACTIVITY.CheckLastDate, before the
    // "\n\r".
    EXPECT_TRUE(
        answers.messages()[0].text.startsWith(QStringLiteral("APPSTARTACTIVITY.CheckLastDate\n\r")))
        << answers.messages()[0].text.toStdString();
    EXPECT_EQ(answers.messages()[1].text, QStringLiteral("HandleExcepts called "));
    // The rest of the start went on.
    EXPECT_EQ(mainWindow().Panel0->text(), QStringLiteral(" Logged on..."));
    ASSERT_TRUE(activate());
    EXPECT_TRUE(mainWindow().isVisible());
}

TEST_F(MainWindowActions, ClosingSavesThePlacementAndTheTraceLogThenFreesTheModules) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    // The size that closing must save.
    mainWindow().resize(900, 600);
    mainWindow().Action_Exit->trigger();
    EXPECT_FALSE(mainWindow().isVisible());
    // The placement is kept in the Form_Main section under "(TForm)_Width" and "(TForm)_Height",
    // as text.
    const pavilo::ini::IniFile settings = LoadSettingsFile();
    EXPECT_EQ(settings.readString(QStringLiteral("Form_Main"), QStringLiteral("(TForm)_Width")),
              QStringLiteral("900"));
    EXPECT_EQ(settings.readString(QStringLiteral("Form_Main"), QStringLiteral("(TForm)_Height")),
              QStringLiteral("600"));

    // Freeing the body frees the window and the modules, so both globals end null.
    body.reset();
    EXPECT_EQ(Form_Main, nullptr);
    EXPECT_EQ(DataModule_Debug, nullptr);
    // The trace log is written to the current folder and holds the entries of the close and
    // destroy handlers.
    QFile log(QDir::current().filePath(QStringLiteral("PV Log Debug File.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("BEG    TForm_Main.FormClose")));
    EXPECT_TRUE(text.contains(QStringLiteral("BEG    TForm_Main.FormDestroy")));

    // The next run opens where this one closed.
    start();
    EXPECT_EQ(mainWindow().size(), QSize(900, 600));
}

TEST_F(MainWindowActions, WithoutTheTraceWindowNoTraceLogIsWritten) {
    installDemonstrationData();
    // Started with only the program name as its arguments, so no log file may appear.
    start({QStringLiteral("pavilo")});
    stop();
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("PV Log Debug File.txt"))));
}

TEST(StartUpChecks, TheScreenSizeWarningStartsBelow800By600) {
    struct Case {
        QSize screen;
        bool warns;
    };
    // The warning starts when either side is below its limit: 799 wide or 599 high warns, while
    // 800 by 600 and 1024 by 600 do not.
    for (const Case& c : {Case{{1024, 600}, false}, Case{{800, 599}, true}, Case{{799, 600}, true},
                          Case{{800, 600}, false}}) {
        // A fresh collector for each case, so every count starts at zero.
        pavilo::dialogs::ScriptedAnswers answers;
        AppStartActivity::CheckScreenParameters(c.screen);
        if (c.warns) {
            ASSERT_EQ(answers.messages().size(), 1u);
            EXPECT_EQ(answers.messages()[0].kind, Kind::Warning);
            EXPECT_EQ(answers.messages()[0].text,
                      QStringLiteral(
                          "The Pavilo screens will display incorrectly due to the current low "
                          "resolution display setting.  For proper viewing, the Windows display "
                          "resolution should be 800x600 or better.  See Windows Help for "
                          "changing resolution."));
        } else {
            EXPECT_TRUE(answers.messages().empty());
        }
    }
}

TEST_F(MainWindowActions, HelpContentsWithoutABrowserShowsABoxWithTheReason) {
    installDemonstrationData();
    start();
    ApplicationHelp::SetHelpFile(writeFile(QStringLiteral("help/index.html"), "<html></html>"));
    struct Case {
        const char* what;
        int exitCode;
        bool present;
        const char* reason;
    };
    // The box's reason follows the case: no launcher on PATH, exit code 3 or exit code 4.
    for (const Case& c : {Case{"no launcher", 0, false, "no browser launcher (xdg-open)"},
                          Case{"no browser", 3, true, "no browser was found"},
                          Case{"browser failed", 4, true, "browser could not be started"}}) {
        SCOPED_TRACE(c.what);
        FakeLauncher desktop(c.exitCode, c.present);
        answers.clear();
        mainWindow().Action_HelpContents->trigger();
        // The box comes after the launch ends, so this polls up to ten seconds for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.messages().empty(); }, 10000));
        ASSERT_EQ(answers.messages().size(), 1u);
        EXPECT_EQ(answers.messages()[0].kind, Kind::Warning);
        EXPECT_TRUE(answers.messages()[0].text.startsWith("The help pages cannot be shown: "));
        EXPECT_TRUE(answers.messages()[0].text.contains(QLatin1String(c.reason)))
            << answers.messages()[0].text.toStdString();
    }
}

TEST_F(MainWindowActions, TheStatusPanelAndTheReportsListFitAtTheDesignSize) {
    installDemonstrationData();
    start();
    TForm_Main& main = mainWindow();
    // The design size; the checks below must pass at it.
    main.resize(713, 465);
    ASSERT_TRUE(activate());
    // Lets the layout settle before any geometry is read.
    QApplication::processEvents();
    // The status panel lies whole inside the status bar, its frame included.
    EXPECT_TRUE(main.statusBar()->rect().contains(main.Panel0->geometry()));
    EXPECT_GE(main.Panel0->height(), main.Panel0->sizeHint().height());
    auto* reports = qobject_cast<QListWidget*>(main.fcOutlookBar_ApplicationOptions->widget(2));
    ASSERT_NE(reports, nullptr);
    const QRect view = reports->viewport()->rect();
    const QFontMetrics metrics(reports->font());
    for (int row = 0; row < reports->count(); ++row) {
        const QListWidgetItem* item = reports->item(row);
        SCOPED_TRACE(item->text().toStdString());
        // Each row must lie inside the visible area, be no taller than two text lines (a taller
        // row counts as wrapped) and be wide enough for its whole text.
        const QRect rect = reports->visualItemRect(item);
        EXPECT_TRUE(view.contains(rect)) << rect.top() << ".." << rect.bottom();
        EXPECT_LE(rect.height(), 2 * metrics.height()) << "wrapped";
        EXPECT_LE(metrics.horizontalAdvance(item->text()), rect.width());
    }
}
