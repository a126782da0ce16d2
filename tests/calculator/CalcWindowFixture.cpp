/*
 * Sets up and drives the calculator window for tests. SetUp points the calculator's settings at a
 * per-test INI file and installs scripted dialog answers. Open then creates and shows the form,
 * with an error handler that gathers messages into errors. TearDown destroys the form before it
 * releases the answers and clears the settings path. The other helpers find named children and
 * actions, click keypad buttons from token strings, trigger actions, read the tape as text, select
 * tape rows, and write or read the INI file; all of them except WriteSettings and IniText need
 * Open to have been called first.
 */
#include "CalcWindowFixture.h"

#include "platform/core/Exception.h"
#include "support/TestSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTest>
#include <QToolButton>

// The default locale is fixed to US English, so the expected display text does not depend on the
// host's locale.
void CalcWindowTest::SetUp() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A folder per test, so that tests run in one process never see each other's settings.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Config home, then the test's name, then "/Calculator/PAVILO.INI"; for example,
    // CtrlTConvertsOnce gives <configHome>/CtrlTConvertsOnce/Calculator/PAVILO.INI.
    iniFile = pavilo::test::configHome() + QLatin1Char('/') + QString::fromLatin1(test->name()) +
              QStringLiteral("/Calculator/PAVILO.INI");
    // CalcIniFileName is set here, before any Open, so a window created later loads and saves this
    // file.
    CalcIniFileName = iniFile;
    answers = std::make_unique<pavilo::dialogs::ScriptedAnswers>();
}

void CalcWindowTest::TearDown() {
    // If CloseWindow already destroyed the form, the QPointer's data() is null and deleting it
    // does nothing. The form is destroyed before the scripted answers are released and the INI
    // path is cleared.
    delete form.data();
    answers.reset();
    CalcIniFileName.clear();
    // Reset again because tests such as the paste test change the default locale while they run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TMainZezaVoveulatorForm& CalcWindowTest::Open() {
    form = new TMainZezaVoveulatorForm();
    // A pavilo::Exception reports its own message(); any other std::exception is reported through
    // what(), read as UTF-8.
    form->ErrorHandler = [this](const std::exception& error) {
        const auto* own = dynamic_cast<const pavilo::Exception*>(&error);
        errors << (own ? own->message() : QString::fromUtf8(error.what()));
    };
    form->show();
    return *form;
}

void CalcWindowTest::CloseWindow() {
    form->close();
    // Flushing DeferredDelete events runs any pending deferred deletion now, so the QPointer must
    // already be null if closing destroys the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

QAction* CalcWindowTest::Action(const char* name) {
    // EXPECT_NE records the failure but still returns null, so callers must check before using the
    // action.
    auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

void CalcWindowTest::Click(const char* buttonName) {
    auto* button = Child<QToolButton>(buttonName);
    // On a missing button the ASSERT returns from this helper without clicking, and the test
    // carries on.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void CalcWindowTest::Press(const QString& keys) {
    // Tokens that name a key map to their button's object name; any other token is spelled out one
    // character at a time.
    static const QHash<QString, const char*> buttons{
        {"+", "btnBpAdd"}, {"-", "btnBpSub"},    {"*", "btnBpMul"},   {"/", "btnBpDiv"},
        {"^", "btnBpPow"}, {"=", "btnEqual"},    {".", "btnDigPt"},   {"E", "btnDigE"},
        {"±", "btnUpRev"}, {"sqrt", "btnUpSqt"}, {"1/x", "btnUpInv"}, {"%", "btnUpPer"},
        {"CE", "btnClrE"}, {"C", "btnClrA"},     {"BS", "btnClrBk"},  {"MC", "btnMC"},
        {"MR", "btnMR"},   {"MS", "btnMS"},      {"M+", "btnMP"},     {"M-", "btnMM"},
    };
    // Empty parts are skipped, so doubled spaces do no harm; the one token "12.5" clicks btnDig01,
    // btnDig02, btnDigPt and btnDig05.
    for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (buttons.contains(token)) {
            Click(buttons.value(token));
            continue;
        }
        for (const QChar c : token) {
            if (c == QLatin1Char('.'))
                Click("btnDigPt");
            else
                Click(QStringLiteral("btnDig%1")
                          .arg(c.digitValue(), 2, 10, QLatin1Char('0'))
                          .toLatin1()
                          .constData());
        }
    }
}

void CalcWindowTest::Trigger(const char* actionName) {
    QAction* action = Action(actionName);
    ASSERT_NE(action, nullptr);
    // A disabled action is reported as a failure before trigger() is called.
    EXPECT_TRUE(action->isEnabled()) << actionName;
    action->trigger();
}

QString CalcWindowTest::Tape() const {
    QStringList lines;
    // Tabs become spaces and each line is trimmed; the lines are joined with '|', giving for
    // example "7 +|2 =|9 T".
    for (const QString& line : form->TapeForm()->TapeToText())
        lines << QString(line).replace(QLatin1Char('\t'), QLatin1Char(' ')).trimmed();
    return lines.join(QLatin1Char('|'));
}

void CalcWindowTest::SelectLines(std::initializer_list<int> rows) {
    QListView* list = form->TapeForm()->List();
    // The old selection is cleared first, so only the listed rows end up selected; each
    // setCurrentIndex adds its row, and the last row becomes current.
    list->selectionModel()->clearSelection();
    for (const int row : rows)
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                QItemSelectionModel::Select);
}

void CalcWindowTest::WriteSettings(const QString& text) {
    // mkpath creates the per-test folder, which does not exist before the first write.
    QDir().mkpath(QFileInfo(iniFile).absolutePath());
    QFile file(iniFile);
    // Truncate replaces any earlier content, so a test that writes settings in a loop starts each
    // round with only the new text.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QString CalcWindowTest::IniText() const {
    QFile file(iniFile);
    // A missing file gives an empty string, so contains() checks on it simply fail.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
