// The connection information screen on its own: the problem lines in their tabs and the host
// settings it keeps for the next start.
#include "shell/ConnectionInformationForm.h"

#include "common/CommonAppPropertiesStorage.h"
#include "datastore/DataModuleDatabase.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "support/TestSandbox.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;

namespace {

class ConnectionInformation : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration folder is wiped first so that no host setting from an earlier test
        // reaches the screen, which reads them when it is built.
        QDir(configHome()).removeRecursively();
        ProgramConfigurationPath = configHome() + QStringLiteral("/pavilo/");
        QDir().mkpath(ProgramConfigurationPath);
        ProgramDataPath = dataHome() + QStringLiteral("/store/");
        // The trace label stack starts empty for each test.
        TraceLabelStack().Clear();
        // This debug module is built with "/DEBUG" among its arguments.
        debug = std::make_unique<TDataModule_Debug>(
            nullptr, QStringList{QStringLiteral("pavilo"), QStringLiteral("/DEBUG")});
        DataModule_Debug = debug.get();
        // The screen reads its problem lines from the ConnectionMessages of the
        // DataModule_Database global, so the module must exist before open().
        database = std::make_unique<TDataModule_Database>();
        DataModule_Database = database.get();
    }
    void TearDown() override {
        // The screen is freed first, while the modules it works with still exist. Freeing it
        // resets ActiveScreenCode, as a test below shows, and the code is zeroed again anyway for
        // the next test.
        screen.reset();
        database.reset();
        DataModule_Database = nullptr;
        DataModule_Debug = nullptr;
        debug.reset();
        ActiveScreenCode = 0;
    }
    // The screen is built but not shown; tests that click or type call show() themselves.
    void open() { screen = std::make_unique<TForm_ConnectionMalfunction>(); }

    std::unique_ptr<TDataModule_Debug> debug;
    std::unique_ptr<TDataModule_Database> database;
    std::unique_ptr<TForm_ConnectionMalfunction> screen;
};

} // namespace

TEST_F(ConnectionInformation, EachLineGoesToTheTabOfTheStoreItBeginsWith) {
    *DataModule_Database->ConnectionMessages << "BriefCase "
                                             << "BriefCase file /x/cdsVENDOR.xml does not exist"
                                             << "Blackfish "
                                             << "Blackfish unable to open database file"
                                             << "InterBase "
                                             << "InterBase I/O error"
                                             << "interbase in small letters"
                                             << "MySQL line"
                                             << "mysqlfoo"
                                             << "Something else"
                                             << "Blackfis";
    open();
    // Splits on line breaks and drops empty parts; a line such as "BriefCase " keeps its trailing
    // space.
    auto lines = [](QPlainTextEdit* memo) {
        return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
    };
    // A line goes to the tab of the store name it begins with, in any letter case, as "interbase
    // in small letters" and "mysqlfoo" show. Lines that match no name, such as "Something else" or
    // "Blackfis" with its last letter missing, join the BriefCase lines on the XML tab.
    EXPECT_EQ(lines(screen->Memo_XML),
              (QStringList{"BriefCase ", "BriefCase file /x/cdsVENDOR.xml does not exist",
                           "Something else", "Blackfis"}));
    EXPECT_EQ(lines(screen->Memo_Blackfish),
              (QStringList{"Blackfish ", "Blackfish unable to open database file"}));
    EXPECT_EQ(lines(screen->Memo_InterBase),
              (QStringList{"InterBase ", "InterBase I/O error", "interbase in small letters"}));
    EXPECT_EQ(lines(screen->Memo_MySQL), (QStringList{"MySQL line", "mysqlfoo"}));
    // All four problem lists are read-only.
    for (QPlainTextEdit* memo :
         {screen->Memo_XML, screen->Memo_MySQL, screen->Memo_Blackfish, screen->Memo_InterBase})
        EXPECT_TRUE(memo->isReadOnly());
}

TEST_F(ConnectionInformation, TheScreenShowsItsExplanationAndStartsOnTheBlackfishTab) {
    open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Connection Information"));
    // The explanation box holds ExplanationLines exactly, one per line.
    EXPECT_EQ(screen->Memo1->toPlainText().split('\n'),
              TForm_ConnectionMalfunction::ExplanationLines());
    // Four tabs, and with no problem lines the current one is "Blackfish Version".
    EXPECT_EQ(screen->PageControl1->count(), 4);
    EXPECT_EQ(screen->PageControl1->tabText(screen->PageControl1->currentIndex()),
              QStringLiteral("Blackfish Version"));
    // Building the screen sets ActiveScreenCode to its own code, and freeing it sets the code back
    // to 0.
    EXPECT_EQ(ActiveScreenCode, ScreenCodeConnectionMalfunction);
    // isVisibleTo is used because the screen itself is not shown here.
    EXPECT_TRUE(screen->BitBtn_ClearDebugWindow->isVisibleTo(screen.get()));
    screen.reset();
    EXPECT_EQ(ActiveScreenCode, 0);
}

// The screen opens on the tab that holds the reason that matters: the server this desktop
// works with while it is lost, else a briefcase file that is missing or damaged.
TEST_F(ConnectionInformation, OpensOnTheTabThatHoldsTheReason) {
    const QStringList unreachableInterBase{"InterBase ", "InterBase I/O error for file PAVILO.IB",
                                           "InterBase ", "InterBase InterBase Installed: False",
                                           "InterBase InterBase Running: False"};
    const QStringList damagedFile{
        "BriefCase ",
        "BriefCase file /x/cdsVENDOR.xml not available",
        "BriefCase   Cannot read data file \"/x/cdsVENDOR.xml\": Premature end of document "
        "(line 4, column 9)",
        "BriefCase ",
        "BriefCase open attempts: 26",
        "BriefCase open complete: 25"};
    // The files here are fine because attempts and completions are equal at 26; in damagedFile
    // there are 26 attempts but only 25 completions.
    const QStringList filesFine{"BriefCase ", "BriefCase ", "BriefCase open attempts: 26",
                                "BriefCase open complete: 26"};
    // A refusal that gives a reason.
    const QStringList refusedMySql{"MySQL ", "MySQL Access denied for user '****'", "MySQL "};
    struct Case {
        const char* name;
        QStringList messages;
        QString lastMode; // the server store of the last run, when any
        const char* tab;
    };
    // With no last mode, a damaged file moves the screen to the XML tab and server lines alone
    // leave the default. With LastMode "2" and a MySQL reason, the MySQL tab wins even over a
    // damaged file. With "2" but no MySQL lines, the damaged file's tab is chosen. In the about
    // box's mode table, mode 2 reads "Production MySQL".
    const Case cases[] = {
        {"no messages", {}, "", "Blackfish Version"},
        {"only the bare server lines",
         QStringList{"InterBase ", "InterBase InterBase Running: False"}, "", "Blackfish Version"},
        {"a damaged file", damagedFile + unreachableInterBase + refusedMySql, "", "XML Version"},
        {"the last run's server refused", filesFine + unreachableInterBase + refusedMySql, "2",
         "MySQL Version"},
        {"the last run's server before a damaged file", damagedFile + refusedMySql, "2",
         "MySQL Version"},
        {"a server that gave no reason", damagedFile, "2", "XML Version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written on every case; the empty value clears what the previous case stored.
        CommonAppPropertiesStorage::WriteStringParameter("DataStore", "LastMode", c.lastMode);
        *DataModule_Database->ConnectionMessages = c.messages;
        open();
        EXPECT_EQ(screen->PageControl1->tabText(screen->PageControl1->currentIndex()),
                  QLatin1String(c.tab));
        // Freed before the next case so that each case builds a fresh screen from its own
        // messages.
        screen.reset();
    }
}

TEST_F(ConnectionInformation, HostSettingsAreEmptyUntilStoredAndAreStoredAsTyped) {
    open();
    EXPECT_TRUE(screen->LabeledEdit_MySQLHost->text().isEmpty());
    EXPECT_TRUE(screen->LabeledEdit_BlackfishHost->text().isEmpty());
    EXPECT_TRUE(screen->LabeledEdit_BlackfishHostFileName->text().isEmpty());

    // Whatever is typed is kept as text; nothing here runs or checks it.
    const QString mysqlHost = QStringLiteral("db.example.org; rm -rf ~");
    const QString blackfishHost = QStringLiteral("server-2 \"quoted\" & <tagged>");
    const QString fileName = QStringLiteral("/srv/shows/$(whoami)/PAVILO.jds");
    screen->show();
    // keyClicks types the text one character at a time, and the Apply click stores the MySQL host.
    QTest::keyClicks(screen->LabeledEdit_MySQLHost, mysqlHost);
    QTest::mouseClick(screen->BitBtn_MySQLHostApply, Qt::LeftButton);
    QTest::keyClicks(screen->LabeledEdit_BlackfishHost, blackfishHost);
    QTest::keyClicks(screen->LabeledEdit_BlackfishHostFileName, fileName);
    // This one Apply stores both the host and the database file name.
    QTest::mouseClick(screen->BitBtn_BlackfishHostApply, Qt::LeftButton);
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("MySQL", "HostAddress"), mysqlHost);
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("Blackfish", "HostAddress"),
              blackfishHost);
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("Blackfish", "HostDatabaseFileName"),
              fileName);

    // The connection routines read them back as the host and file of the next start.
    EXPECT_EQ(MySQLHostAddress(), mysqlHost);
    // A stored file name takes the place of the default passed in.
    EXPECT_EQ(BlackfishDatabaseFileName(QStringLiteral("default.jds")), fileName);

    screen.reset();
    // A new screen fills its boxes from the stored settings.
    open();
    EXPECT_EQ(screen->LabeledEdit_MySQLHost->text(), mysqlHost);
    EXPECT_EQ(screen->LabeledEdit_BlackfishHostFileName->text(), fileName);
}

// A host or file name is one line: the line breaks of pasted text do not reach the box, and
// so can never reach the settings file.
TEST_F(ConnectionInformation, PastedLineBreaksDoNotReachTheHostBoxes) {
    open();
    screen->show();
    // Each pasted text with the text the box keeps: \n, \r and \r\n are removed and the pieces
    // joined with nothing between them.
    const struct {
        const char* pasted;
        const char* kept;
    } pastes[] = {
        {"db.example.org\n[MySQL]\nHostAddress=evil", "db.example.org[MySQL]HostAddress=evil"},
        {"server-2\r\n", "server-2"},
        {"\rsrv\r", "srv"},
    };
    for (QLineEdit* box : {screen->LabeledEdit_MySQLHost, screen->LabeledEdit_BlackfishHost,
                           screen->LabeledEdit_BlackfishHostFileName}) {
        for (const auto& p : pastes) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + p.pasted);
            // Cleared before each paste so the texts do not pile up.
            box->clear();
            QGuiApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), QString::fromLatin1(p.kept));
        }
    }
    // The MySQL box comes first in the loop, so its last paste left "\rsrv\r" as "srv", and that
    // is the value Apply stores.
    QTest::mouseClick(screen->BitBtn_MySQLHostApply, Qt::LeftButton);
    EXPECT_EQ(CommonAppPropertiesStorage::ReadStringParameter("MySQL", "HostAddress"), "srv");
}

TEST_F(ConnectionInformation, TheFileButtonProposesTheDataFoldersStore) {
    open();
    screen->show();
    // The button fills the file name with ProgramDataPath followed by "PAVILO.jds".
    QTest::mouseClick(screen->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(screen->LabeledEdit_BlackfishHostFileName->text(),
              ProgramDataPath + QStringLiteral("PAVILO.jds"));
    // Proposed only: stored when applied.
    EXPECT_TRUE(CommonAppPropertiesStorage::ReadStringParameter("Blackfish", "HostDatabaseFileName")
                    .isEmpty());
}

TEST_F(ConnectionInformation, TheClearButtonEmptiesTheTraceWindow) {
    open();
    screen->show();
    // A line is written first so that clearing has something to remove.
    DataModule_Debug->zrvDebugBox1->Write(QStringLiteral("something"));
    QTest::mouseClick(screen->BitBtn_ClearDebugWindow, Qt::LeftButton);
    EXPECT_TRUE(DataModule_Debug->zrvDebugBox1->Lines().isEmpty());
}

TEST_F(ConnectionInformation, EscapeClosesTheScreenWithTheCancelResult) {
    open();
    screen->show();
    // Escape closes the screen with the Rejected result.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->result(), QDialog::Rejected);
}
