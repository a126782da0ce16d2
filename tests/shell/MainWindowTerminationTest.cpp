// A termination request (SIGTERM) while a box or a modal screen is open: the screen is
// closed as Cancel, an edit that was not posted is cancelled, what was posted is written,
// and the run ends in its normal order.
#include "MainWindowFixture.h"
#include "app/TerminationRequest.h"
#include "common/CommonFormPlacement.h"
#include "platform/widgets/DBEdit.h"
#include "maintenance/ScopedFileSizeLimit.h"
#include "program/ApplicationObject.h"
#include "program/ScreenCodes.h"
#include "records/customer/DataModuleCustomer.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"
#include "shell/ConnectionInformationForm.h"
#include "shell/MainForm.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <memory>
#include <optional>

using namespace pavilo::test;
namespace pw = pavilo::widgets;

namespace {

class MainWindowTermination : public MainWindowTest {
protected:
    static void SetUpTestSuite() { TTerminationRequest::InstallSignalHandlers(); }

    // True once the termination has closed the main window.
    static bool mainWindowClosed() {
        return QTest::qWaitFor([] { return Form_Main && !Form_Main->isVisible(); }, 20000);
    }
    QString settingsText() const {
        QFile file(CommonFormPlacement::SettingsFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Sends the termination request while the modal window is open. Were it left open, it
    // would wait for a person: after a bounded wait it is closed so that the test ends, and
    // leftOpen says so.
    void requestTerminationWhileOpen(QWidget* modal) {
        ::raise(SIGTERM);
        QTimer::singleShot(StillOpenAfterMs, modal, [modal, noted = leftOpen] {
            if (!modal->isVisible())
                return;
            *noted = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            if (modal->isVisible()) // it refuses even that
                modal->hide();
        });
    }
    static constexpr int StillOpenAfterMs = 20000;
    std::shared_ptr<bool> leftOpen = std::make_shared<bool>(false);

    void endWithFilesThatCannotBeWritten(bool folderRemoved, const QString& boxSays);

    QString briefcaseText(const QString& table) const {
        QFile file(dataFolder() + "cds" + table + ".xml");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST_F(MainWindowTermination, InModeNoneTheConnectionScreenIsClosedAndTheRunEndsNormally) {
    TTerminationRequest request;
    bool connectionScreenOpen = false;
    whenModalOpens([&](QWidget* modal) {
        connectionScreenOpen = modal == Form_ConnectionMalfunction && modal->isVisible();
        requestTerminationWhileOpen(modal);
    });
    start();
    ASSERT_TRUE(activate());
    ASSERT_TRUE(mainWindowClosed());
    EXPECT_TRUE(connectionScreenOpen);
    EXPECT_FALSE(*leftOpen) << "the request left the connection screen open";
    EXPECT_EQ(Form_ConnectionMalfunction, nullptr);
    EXPECT_EQ(ActiveScreenCode, 0);
    EXPECT_TRUE(traceLines().contains("BEG    TForm_Main.FormClose"));
    EXPECT_TRUE(settingsText().contains("[Form_Main]"));
}

TEST_F(MainWindowTermination, WithTheMemberScreenOpenThePostedMemberIsWrittenAndTheEditCancelled) {
    installDemonstrationData();
    TTerminationRequest request;
    start();
    ASSERT_TRUE(activate());
    const int membersBefore = briefcaseRowCount("CUSTOMER");

    bool posted = false;
    whenModalOpens([&](QWidget* modal) {
        auto* screen = qobject_cast<TForm_Customer*>(modal);
        ASSERT_NE(screen, nullptr);
        QApplication::setActiveWindow(screen);
        auto click = [screen](pw::NavigateButton which) {
            QTest::mouseClick(screen->DBNavigator1->button(which), Qt::LeftButton);
        };
        auto type = [](QWidget* edit, const QString& text) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
        };
        click(pw::NavigateButton::Insert);
        type(screen->DBEdit_BusinessName, "Posted Before The Request");
        click(pw::NavigateButton::Post);
        posted = !screen->DBEdit_BusinessName->text().isEmpty();
        // A second member is being typed when the request comes.
        click(pw::NavigateButton::Insert);
        type(screen->DBEdit_BusinessName, "Typed But Never Posted");
        requestTerminationWhileOpen(screen);
    });
    mainWindow().Action_FormCustomer->trigger();
    ASSERT_TRUE(mainWindowClosed());
    EXPECT_TRUE(posted);
    EXPECT_FALSE(*leftOpen) << "the request left the member screen open";
    EXPECT_EQ(Form_Customer, nullptr);
    // Nothing waited for a person: the only box was the start's, none came from the screen.
    for (const QString& text : answers.texts())
        EXPECT_FALSE(text.contains("without posting")) << text.toStdString();

    const QString members = briefcaseText("CUSTOMER");
    EXPECT_TRUE(members.contains("Posted Before The Request"));
    EXPECT_FALSE(members.contains("Typed But Never Posted"));
    EXPECT_EQ(briefcaseRowCount("CUSTOMER"), membersBefore + 1);
    EXPECT_TRUE(settingsText().contains("[Form_Customer]"));
    EXPECT_TRUE(settingsText().contains("[Form_Main]"));
}

// The member screen is open with a posted member (kept in its journal) when the request comes,
// and the files cannot be written any more. The run still ends in time; no box asks to try
// again, and what the boxes say is what the next start will find, not what happens "when
// Pavilo ends".
void MainWindowTermination::endWithFilesThatCannotBeWritten(bool folderRemoved,
                                                            const QString& boxSays) {
    installDemonstrationData();
    std::optional<ScopedFileSizeLimit> diskFull;
    {
        TTerminationRequest request;
        start();
        ASSERT_TRUE(activate());
        QElapsedTimer sinceRequest;
        whenModalOpens([&](QWidget* modal) {
            auto* screen = qobject_cast<TForm_Customer*>(modal);
            ASSERT_NE(screen, nullptr);
            QApplication::setActiveWindow(screen);
            QTest::mouseClick(screen->DBNavigator1->button(pw::NavigateButton::Insert),
                              Qt::LeftButton);
            screen->DBEdit_BusinessName->setFocus();
            QTest::keyClicks(screen->DBEdit_BusinessName, "Posted Before The Request");
            QTest::mouseClick(screen->DBNavigator1->button(pw::NavigateButton::Post),
                              Qt::LeftButton);
            ASSERT_TRUE(QFile::exists(dataFolder() + "cdsCUSTOMER.xml.journal"));
            if (folderRemoved)
                ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
            else
                diskFull.emplace(1); // not a byte more
            sinceRequest.start();
            requestTerminationWhileOpen(screen);
        });
        answers.clear();
        mainWindow().Action_FormCustomer->trigger();
        ASSERT_TRUE(mainWindowClosed());
        EXPECT_LT(sinceRequest.elapsed(), 5000);
        EXPECT_FALSE(*leftOpen) << "the request left the member screen open";
        stop();
    }
    diskFull.reset();

    bool told = false;
    for (const pavilo::dialogs::Message& box : answers.messages()) {
        EXPECT_FALSE(box.buttons.contains(pavilo::dialogs::Button::Retry))
            << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("when Pavilo ends")) << box.text.toStdString();
        told = told || box.text.contains(boxSays);
    }
    EXPECT_TRUE(told) << answers.texts().join("\n---\n").toStdString();
}

TEST_F(MainWindowTermination, AFullDiskAtTheEndKeepsThePostInItsJournalForTheNextStart) {
    endWithFilesThatCannotBeWritten(false, "the next start of Pavilo reads them from there");
    // The next reading of the file finds the member in the journal.
    EXPECT_EQ(briefcaseRowCount("CUSTOMER"), 41);
}

TEST_F(MainWindowTermination, ARemovedDataFolderDoesNotHoldTheEnd) {
    endWithFilesThatCannotBeWritten(true, "the next start of Pavilo will not have them");
}

// The client library of the Firebird store takes SIGTERM over at its first attachment and would
// end every connection of the process from a thread of its own, under the program's ending,
// which needs them to its end (a crash at exit followed at times): they outlive the request.
TEST_F(MainWindowTermination, TheFirebirdStoresConnectionOutlivesTheRequest) {
    const auto store =
        TestDatabase::create(StoreKind::Firebird, QStringLiteral("create table T (i integer);"));
    const auto answers = [&] {
        QSqlQuery query(store->connection().database());
        return query.exec(QStringLiteral("select count(*) from T")) && query.next();
    };
    ASSERT_TRUE(answers());
    // SIGINT (Ctrl+C in the terminal) asks the same, and the client takes it over as well.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TTerminationRequest request;
        ::raise(signal);
        ASSERT_TRUE(QTest::qWaitFor([] { return TApplicationObject::Ending(); }, 5000));
        // The client's own ending, were it to run, takes the connection at once.
        EXPECT_FALSE(QTest::qWaitFor([&] { return !answers(); }, 1000))
            << "the client library ended the connection";
    }
}

namespace {

// A modal screen whose every close is refused (its own close keeps failing).
class RefusingScreen : public QDialog {
public:
    void reject() override { ++refusals; }
    int refusals = 0;
};

} // namespace

TEST_F(MainWindowTermination, AScreenThatRefusesEveryCloseDoesNotHoldTheRunForEver) {
    TTerminationRequest request;
    RefusingScreen screen;
    QTimer::singleShot(0, &screen, [&] { requestTerminationWhileOpen(&screen); });
    screen.exec();
    EXPECT_FALSE(*leftOpen) << "the refusing screen held the run";
    EXPECT_GT(screen.refusals, 1);
    // The request ended every event loop; a loop of its own lets the later tests of this
    // process run theirs again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}
