// The about box and the demonstration notice: the texts of the box in every data-store
// mode, the hidden words typed with Alt held, the web page link, the box opened by the main
// window's action, and the notice shown once after the first activation in mode 4 only.
#include "shell/AboutForm.h"

#include "MainWindowFixture.h"
#include "common/CommonAppPropertiesStorage.h"
#include "platform/http/HostAddress.h"
#include "program/DataStoreMode.h"
#include "program/ProgramFolders.h"
#include "shell/DemonstrationForm.h"
#include "shell/MainForm.h"
#include "shell/MainFormScreens.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <memory>

using namespace pavilo::test;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Catches the addresses handed to the desktop's browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object for all four schemes, so an address that QDesktopServices opens with
    // one of them reaches the open slot and not the desktop's browser; other schemes are not
    // caught.
    UrlRecorder() {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Removes the same four handlers, so a link opened after the recorder is gone is not sent to a
    // destroyed object.
    ~UrlRecorder() override {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Every address received, in arrival order; a test clears it before each case it counts.
    QList<QUrl> opened;
public slots:
    // The constructor names this slot by the string "open" in setUrlHandler, so renaming it would
    // leave the handlers with no slot to call.
    void open(const QUrl& url) { opened << url; }
};

// Gives each test its own settings folder, data-store mode 4 and a debug module placed in the
// DataModule_Debug global, whose trace window the hidden words show and hide.
class AboutBox : public ::testing::Test {
protected:
    // The path and mode are set before any box exists, because the box reads them when it is
    // built: the mode table test builds a fresh box after each change of mode.
    void SetUp() override {
        // The web page setting is read from a settings file of this test alone.
        ProgramConfigurationPath = folder.path() + QStringLiteral("/");
        DataStoreMode = StoreDemonstration;
        // The module is given an argument list holding only the program name.
        debug = std::make_unique<TDataModule_Debug>(nullptr, QStringList{"pavilo"});
        DataModule_Debug = debug.get();
    }
    // Undoes SetUp in reverse. The global is cleared before the module is freed so it never points
    // at freed memory, then the mode and path are reset for the tests that follow.
    void TearDown() override {
        DataModule_Debug = nullptr;
        debug.reset();
        DataStoreMode = StoreNone;
        ProgramConfigurationPath.clear();
    }
    // The box is shown so that focus, visibility and mouse clicks act as they do on screen; the
    // caller owns it and it is freed with the pointer.
    std::unique_ptr<TForm_About> open() {
        auto box = std::make_unique<TForm_About>();
        box->show();
        return box;
    }
    // A key as the keyboard sends it to the box's focused control.
    static void key(QWidget* box, QEvent::Type type, int code, Qt::KeyboardModifiers shift) {
        // Goes to the focused widget when there is one, else to the box, which is where a real key
        // press would land.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        // The modifiers are taken as passed, so a test can send Alt alone or with Ctrl or Shift.
        QKeyEvent event(type, code, shift);
        QApplication::sendEvent(target, &event);
    }
    // Presses Alt once, then presses and releases each letter with the given modifiers, and leaves
    // Alt held; the caller ends the word with releaseAlt. A letter's Unicode value is used as its
    // key code, which matches Qt's codes for capital letters and digits.
    static void typeWithAlt(QWidget* box, const QString& letters,
                            Qt::KeyboardModifiers shift = Qt::AltModifier) {
        key(box, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        for (const QChar c : letters) {
            key(box, QEvent::KeyPress, c.unicode(), shift);
            key(box, QEvent::KeyRelease, c.unicode(), shift);
        }
    }
    // Sent with no modifiers, as a real release of Alt is.
    static void releaseAlt(QWidget* box) { key(box, QEvent::KeyRelease, Qt::Key_Alt, {}); }
    // Whether the trace window is visible is how the tests observe that a hidden word was
    // recognised.
    bool traceShown() const { return debug->zrvDebugBox1->Visible(); }

    QTemporaryDir folder;
    std::unique_ptr<TDataModule_Debug> debug;
};

// One row of the mode table: a DataStoreMode value and the label text expected for it.
struct ModeText {
    unsigned mode;
    const char* text;
};

} // namespace

TEST_F(AboutBox, ModeLabelReadsAsTheTableSaysInEveryMode) {
    // Mode 0 gives an empty label, and modes 5, 6 and 7 expect the same texts as 1, 2 and 3.
    const ModeText cases[] = {{0, ""},
                              {1, "Production InterBase"},
                              {2, "Production MySQL"},
                              {3, "Production Blackfish"},
                              {4, "Demonstration"},
                              {5, "Production InterBase"},
                              {6, "Production MySQL"},
                              {7, "Production Blackfish"}};
    // Each mode gets a fresh box because the label is filled when the box is built; the mode is
    // streamed into the failure message to name the failing row.
    for (const ModeText& c : cases) {
        DataStoreMode = c.mode;
        TForm_About box;
        EXPECT_EQ(box.DemoLabel->text(), QString::fromLatin1(c.text)) << c.mode;
    }
}

TEST_F(AboutBox, ShowsVersionComputerAddressBuildAndMaker) {
    auto box = open();
    EXPECT_EQ(box->windowTitle(), "About");
    EXPECT_EQ(box->Version->text(), "Version 1.0.0.0");
    EXPECT_EQ(box->Computer->text(), "Computer Name " + QSysInfo::machineHostName());
    EXPECT_EQ(box->IPAddress->text(), "IP Address " + pavilo::http::FirstIPv4Address());
    // The address shown must not be the loopback one, so FirstIPv4Address is expected to skip it.
    EXPECT_FALSE(box->IPAddress->text().contains("127.0.0.1"));
    // Two spaces follow "build date"; the first two numbers take one or two digits each and the
    // year four.
    EXPECT_TRUE(QRegularExpression("^build date  \\d{1,2}/\\d{1,2}/\\d{4}$")
                    .match(box->Label_BuildDate->text())
                    .hasMatch())
        << box->Label_BuildDate->text().toStdString();
    // Twelve-hour time with seconds and an AM or PM ending, again after two spaces.
    EXPECT_TRUE(QRegularExpression("^build time  \\d{1,2}:\\d\\d:\\d\\d (AM|PM)$")
                    .match(box->Label_BuildTime->text())
                    .hasMatch())
        << box->Label_BuildTime->text().toStdString();
    EXPECT_EQ(box->fcLabel_FullAppName->text(), "Pavilo");
    EXPECT_EQ(box->CompanyName->text(), "Corvane PC Services");
    EXPECT_FALSE(box->ProgramPicture->pixmap().isNull()) << "the picture resource";
    // Keyboard focus starts on OK when the box opens.
    EXPECT_EQ(box->focusWidget(), box->OKButton);
    // The click hides the box with the Accepted result; the box object still exists because the
    // unique_ptr owns it.
    QTest::mouseClick(box->OKButton, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}

TEST_F(AboutBox, QarvoWithAltTogglesTheTraceWindow) {
    auto box = open();
    ASSERT_FALSE(traceShown());
    // Typed twice with Alt held throughout: the first whole word shows the window and the second
    // hides it, so the word toggles and a finished word lets the next start fresh.
    typeWithAlt(box.get(), "QARVO");
    EXPECT_TRUE(traceShown());
    typeWithAlt(box.get(), "QARVO");
    EXPECT_FALSE(traceShown());
}

TEST_F(AboutBox, AWordIsBrokenByAWrongKeyByReleasingAltAndByOtherModifiers) {
    auto box = open();
    struct Attempt {
        const char* name;
        std::function<void(QWidget*)> type;
    };
    // Each attempt must fail. In "QAQARVO" the second Q breaks the word after "QA" and is not
    // counted as a new first letter, so the "ARVO" that follows matches nothing.
    const std::vector<Attempt> attempts{
        {"released Alt in between",
         [](QWidget* b) {
             // Releasing Alt after "QA" ends the word; "RVO", sent after a new Alt press, does not
             // complete it.
             typeWithAlt(b, "QA");
             releaseAlt(b);
             typeWithAlt(b, "RVO");
         }},
        {"wrong letter (not tried as the first one)",
         [](QWidget* b) { typeWithAlt(b, "QAQARVO"); }},
        {"Ctrl+Alt",
         [](QWidget* b) { typeWithAlt(b, "QARVO", Qt::AltModifier | Qt::ControlModifier); }},
        {"Shift+Alt",
         [](QWidget* b) { typeWithAlt(b, "QARVO", Qt::AltModifier | Qt::ShiftModifier); }},
        {"without Alt", [](QWidget* b) { typeWithAlt(b, "QARVO", Qt::NoModifier); }},
    };
    // Alt is released after every attempt so the next one begins with a fresh press, and the
    // window must still be hidden each time.
    for (const Attempt& attempt : attempts) {
        attempt.type(box.get());
        releaseAlt(box.get());
        EXPECT_FALSE(traceShown()) << attempt.name;
    }
    // The word restarted after each: typed whole, it still works.
    typeWithAlt(box.get(), "QARVO");
    EXPECT_TRUE(traceShown());
}

TEST_F(AboutBox, Limn7WithAltShowsTheWordHitAndTheKeypadSevenDoesNot) {
    // Collects the texts of the message boxes the box would show, so the test can read them
    // without anyone answering.
    ScriptedAnswers answers;
    auto box = open();
    typeWithAlt(box.get(), "LIMN");
    // A 7 sent with KeypadModifier does not finish the word: only the 7 of the main row counts,
    // and no message appears.
    key(box.get(), QEvent::KeyPress, Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_TRUE(answers.texts().isEmpty());
    // The release ends the broken word; the second try sends all five keys with Alt held.
    releaseAlt(box.get());
    typeWithAlt(box.get(), "LIMN7");
    // Exactly one message with this text, and the trace window is left alone.
    EXPECT_EQ(answers.texts(), QStringList{"LIMN7 hit"});
    EXPECT_FALSE(traceShown());
}

TEST_F(AboutBox, WebPageLinkOpensOnlyWebAddressesAndChangesColourUnderTheMouse) {
    // Installed for the whole test so that every click's opened address is caught.
    UrlRecorder recorder;
    struct Case {
        const char* address;
        bool opens;
    };
    // Only the http and https addresses open. The file and mailto ones are not opened although the
    // recorder would catch them, and an empty address opens nothing.
    const Case cases[] = {{"https://www.example.com/pavilo/", true},
                          {"http://www.example.com/", true},
                          {"file:///etc/passwd", false},
                          {"mailto:someone@example.com", false},
                          {"", false}};
    for (const Case& c : cases) {
        // Written to the test's own settings file before each box is opened, because the box reads
        // the address when it is built.
        CommonAppPropertiesStorage::WriteStringParameter(
            TForm_About::WebPageSection, TForm_About::WebPageKey, QString::fromLatin1(c.address));
        recorder.opened.clear();
        auto box = open();
        EXPECT_EQ(box->fcLabel_WebPage->text(), QString::fromLatin1(c.address));
        // The hand cursor is shown for every address, including the ones that will not open.
        EXPECT_EQ(box->fcLabel_WebPage->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(box->fcLabel_WebPage, Qt::LeftButton);
        // The exact count, so a link that opened twice would fail too; the address is streamed to
        // name the case.
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.address;
        // The guard keeps the first-address check from reading an empty list when the count check
        // has already failed.
        if (c.opens && !recorder.opened.isEmpty())
            EXPECT_EQ(recorder.opened.first(), QUrl(QString::fromLatin1(c.address)));
    }
    auto box = open();
    // The link's resting colour. Plain Enter and Leave events, with no real mouse movement, turn
    // it blue and back.
    const QColor purple(0x80, 0x00, 0x80);
    EXPECT_EQ(box->fcLabel_WebPage->palette().color(QPalette::WindowText), purple);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(box->fcLabel_WebPage, &enter);
    EXPECT_EQ(box->fcLabel_WebPage->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box->fcLabel_WebPage, &leave);
    EXPECT_EQ(box->fcLabel_WebPage->palette().color(QPalette::WindowText), purple);
}

TEST(DemonstrationNotice, ShowsTheNoticeTextAndContinueClosesIt) {
    TForm_Demonstration notice;
    EXPECT_EQ(notice.windowTitle(), "Software Demonstration");
    EXPECT_EQ(notice.Label_Heading->text(), "Thank you for evaluating our software.");
    EXPECT_EQ(notice.Label_Evaluation->text(), "For Evaluation Use Only");
    // The notice text cannot be edited.
    EXPECT_TRUE(notice.RichEdit1->isReadOnly());
    EXPECT_TRUE(notice.RichEdit1->toPlainText().contains("demonstration edition of Pavilo"));
    EXPECT_TRUE(notice.Button_Continue->isDefault());
    notice.show();
    // The fade is found by the object name "Transition", and its duration property must read 1000.
    auto* transition = notice.findChild<QObject*>("Transition");
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->property("duration").toInt(), 1000);
    QTest::mouseClick(notice.Button_Continue, Qt::LeftButton);
    EXPECT_EQ(notice.result(), QDialog::Accepted);
    EXPECT_FALSE(notice.isVisible());
}

namespace {
using AboutFromMainWindow = MainWindowTest;
} // namespace

TEST_F(AboutFromMainWindow, TheHelpAboutActionOpensTheBoxAndOkFreesIt) {
    // The opener is looked up by the action's object name; the assert stops the test if no action
    // has that name.
    const ScreenOpener opener = ScreenOpenerFor(QStringLiteral("Action_HelpAbout"));
    ASSERT_TRUE(opener);
    // The mode is set before the box opens, so its label is expected to read as mode 2 does in the
    // mode table.
    DataStoreMode = StoreMySQL;
    QString mode;
    bool globalSet = false;
    // The box is modal, so opener() does not return until it closes. This callback runs while the
    // box is open: it checks that Form_About names the box, copies the label and clicks OK to end
    // it.
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<TForm_About*>(modal);
        ASSERT_NE(box, nullptr);
        globalSet = Form_About == box;
        mode = box->DemoLabel->text();
        QTest::mouseClick(box->OKButton, Qt::LeftButton);
    });
    // After OK the global must be null again, so the action both frees the box and clears
    // Form_About.
    opener();
    EXPECT_TRUE(globalSet);
    EXPECT_EQ(mode, "Production MySQL");
    EXPECT_EQ(Form_About, nullptr);
}

TEST_F(AboutFromMainWindow, TheNoticeShowsOnceAfterTheFirstActivationInTheDemonstrationMode) {
    installDemonstrationData();
    start();
    ASSERT_TRUE(activate());
    // Waits up to ten seconds for exactly one notice to have been shown and closed, which is seen
    // from Form_Demonstration being null again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticesShown == 1 && !Form_Demonstration; }, 10000));
    // A further activation does not ask for the notice again.
    QEvent activation(QEvent::WindowActivate);
    // A second WindowActivate is sent straight to the main window; the trace must still hold only
    // one entry into ActivateDemoMode.
    QApplication::sendEvent(&mainWindow(), &activation);
    EXPECT_EQ(traceLines().count(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")), 1);
    stop();
    // Still one notice after the run has stopped.
    EXPECT_EQ(noticesShown, 1);
}

TEST_F(AboutFromMainWindow, NoNoticeOutsideTheDemonstrationMode) {
    // A store of this kind starts the program in StoreBlackfish mode, as the check below confirms,
    // so the demonstration step does not run.
    createSqliteStore();
    start();
    ASSERT_TRUE(activate());
    EXPECT_EQ(DataStoreMode, StoreBlackfish);
    // The notice is asked for only by the demonstration mode's step.
    EXPECT_FALSE(traceLines().contains(QStringLiteral("BEG    TForm_Main.ActivateDemoMode")));
    stop();
    EXPECT_EQ(noticesShown, 0);
}

#include "AboutFormTest.moc"
