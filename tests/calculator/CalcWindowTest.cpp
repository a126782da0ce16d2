// The calculator window driven offscreen: the host's registration, the keypad, the
// keyboard with its held-key and swallow rules, and the clipboard.
#include "CalcWindowFixture.h"
#include "calculator/TapeKeyCode.h"
#include "calculator/ui/CalculatorRegistration.h"
#include "common/CommonPopupDisplay.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Counts top-level widgets by object name, so windows created by the host are found, not only the
// fixture's form.
int OpenCalculators() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("MainZezaVoveulatorForm"))
            ++count;
    return count;
}

// Returns the first top-level widget that is both of the form's type and named
// "MainZezaVoveulatorForm", or null if there is none.
TMainZezaVoveulatorForm* FindCalculator() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TMainZezaVoveulatorForm*>(window);
            form && form->objectName() == QLatin1String("MainZezaVoveulatorForm"))
            return form;
    return nullptr;
}

// Turns a brace list into std::vector<int>, so EXPECT_EQ can compare it with KeyList().
std::vector<int> Keys(std::initializer_list<int> keys) {
    return keys;
}

} // namespace

TEST_F(CalcWindowTest, DisplayCalculatorTwiceGivesOneWindowAndClosingDestroysIt) {
    int configured = 0;
    // The callback counts the windows the registration configures; a count of 1 after two display
    // calls shows that the second call reused the window.
    RegisterTapeCalculator([&configured](TMainZezaVoveulatorForm&) { ++configured; });
    CommonPopupDisplay::DisplayCalculator();
    CommonPopupDisplay::DisplayCalculator();
    EXPECT_EQ(OpenCalculators(), 1);
    EXPECT_EQ(configured, 1);
    // The host created this window, so the fixture's pointer is set here for CloseWindow and
    // TearDown to use.
    form = FindCalculator();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_TRUE(form->TapeForm()->isVisible());
    EXPECT_EQ(form->TapeForm()->parent(), form.data());

    // Closing must write both forms' settings sections to the per-test INI file.
    CloseWindow();
    EXPECT_EQ(OpenCalculators(), 0);
    EXPECT_TRUE(IniText().contains("[MainZezaVoveulatorForm Settings]"));
    EXPECT_TRUE(IniText().contains("[TapeForm Settings]"));

    // The next call makes a new one; quitting the program destroys it and writes again.
    CommonPopupDisplay::DisplayCalculator();
    form = FindCalculator();
    ASSERT_FALSE(form.isNull());
    // A view option is changed, so the write made when the calculator is released shows up in the
    // INI file.
    Trigger("acVu3Dec");
    CommonPopupDisplay::ReleaseCalculator();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(IniText().contains("FixFloat=2"));
    // Sets the popup display's registration back to null before the test ends.
    CommonPopupDisplay::RegisterCalculator(nullptr);
}

TEST_F(CalcWindowTest, TheKeypadFeedsTheEngineAndTheTape) {
    Open();
    Press("7 + 2 =");
    EXPECT_EQ(form->DisplayText(), "9");
    // Three lines by the machine: 7 with "+", 2 with "=", 9 with "T".
    EXPECT_EQ(Tape(), "7 +|2 =|9 T");
    // KeyList holds the codes of the accepted keys in order: 7, the code for "+", 2, then the code
    // for "=".
    EXPECT_EQ(form->KeyList(), Keys({7, 13, 2, 40}));
    EXPECT_EQ(form->TapeForm()->SelectedCount(), 1);

    Press("MS");
    EXPECT_TRUE(Child<QLabel>("stMem")->isEnabled());
    EXPECT_EQ(Child<QLabel>("stMem")->toolTip(), "Memory = 9");

    // A refused key turns the display red for a moment and is not recorded.
    Press("sqrt . .");
    EXPECT_EQ(form->KeyList().back(), tkDecimalPoint);
    EXPECT_EQ(form->DisplayColour(), QColor(Qt::red));
    // btnTimer being active shows that the red display is only temporary.
    auto* timer = Child<QTimer>("btnTimer");
    EXPECT_TRUE(timer->isActive());
    Press("C MC");
    EXPECT_FALSE(Child<QLabel>("stMem")->isEnabled());
    // Division by zero shows its message in the display and turns the display red.
    Press("5 / 0 =");
    EXPECT_EQ(form->DisplayText(), "Division by zero");
    EXPECT_EQ(form->DisplayColour(), QColor(Qt::red));
}

TEST_F(CalcWindowTest, ThePendingOperatorIsMarkedOnItsButton) {
    Open();
    // The pending operator's button gets " - active" added to its tooltip.
    Press("7 +");
    EXPECT_EQ(Child<QToolButton>("btnBpAdd")->toolTip(), "Add - active");
    // A second operator replaces the pending one; the mark moves, and the tape keeps only "*".
    Press("*");
    EXPECT_EQ(Child<QToolButton>("btnBpAdd")->toolTip(), "Add");
    EXPECT_EQ(Child<QToolButton>("btnBpMul")->toolTip(), "Multiply - active");
    // After "=" the mark stays on the last operator used.
    Press("2 =");
    EXPECT_EQ(Child<QToolButton>("btnBpMul")->toolTip(), "Multiply - active");
    EXPECT_EQ(Tape(), "7 *|2 =|14 T");
}

TEST_F(CalcWindowTest, HeldOperatorsAddOneKeyWhileHeldDigitsRepeat) {
    Open();
    QTest::keyClick(form, Qt::Key_7);
    // Presses without a release stand for a held key. Three presses of keypad plus record one key,
    // while the two presses of 5 below record two.
    QTest::keyPress(form, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyPress(form, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyPress(form, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyRelease(form, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyPress(form, Qt::Key_5);
    QTest::keyPress(form, Qt::Key_5);
    QTest::keyRelease(form, Qt::Key_5);
    // Shift+= types "+": the Shift rows go by the typed character.
    QTest::keyPress(form, Qt::Key_Plus, Qt::ShiftModifier);
    QTest::keyRelease(form, Qt::Key_Plus, Qt::ShiftModifier);
    QTest::keyClick(form, Qt::Key_1);
    QTest::keyClick(form, Qt::Key_Return);
    // Gives 7 + 55 + 1 = 63; the Shift row's "+" records the same code as the keypad plus.
    EXPECT_EQ(form->KeyList(), Keys({7, 13, 5, 5, 13, 1, 40}));
    EXPECT_EQ(form->DisplayText(), "63");
}

TEST_F(CalcWindowTest, KeyboardTableReachesEveryKindOfKey) {
    Open();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    // Every key must add exactly one entry, so the order matters: each key has to be accepted in
    // the state the keys before it left.
    const std::vector<Case> cases{
        {Qt::Key_9, Qt::KeypadModifier, 9},      {Qt::Key_Asterisk, Qt::KeypadModifier, 11},
        {Qt::Key_4, Qt::NoModifier, 4},          {Qt::Key_Minus, Qt::NoModifier, 12},
        {Qt::Key_2, Qt::NoModifier, 2},          {Qt::Key_Equal, Qt::NoModifier, 40},
        {Qt::Key_F9, Qt::NoModifier, 20},        {Qt::Key_F6, Qt::NoModifier, 33},
        {Qt::Key_Escape, Qt::NoModifier, 31},    {Qt::Key_1, Qt::NoModifier, 1},
        {Qt::Key_Period, Qt::NoModifier, 53},    {Qt::Key_5, Qt::NoModifier, 5},
        {Qt::Key_Backspace, Qt::NoModifier, 50}, {Qt::Key_E, Qt::NoModifier, 43},
        {Qt::Key_3, Qt::NoModifier, 3},          {Qt::Key_Delete, Qt::NoModifier, 30},
        {Qt::Key_8, Qt::NoModifier, 8},          {Qt::Key_Asterisk, Qt::ShiftModifier, 11},
        {Qt::Key_2, Qt::NoModifier, 2},          {Qt::Key_Percent, Qt::ShiftModifier, 51},
        {Qt::Key_P, Qt::ControlModifier, 34},    {Qt::Key_R, Qt::ControlModifier, 52},
        {Qt::Key_F2, Qt::NoModifier, 21},        {Qt::Key_R, Qt::NoModifier, 22},
        {Qt::Key_L, Qt::ControlModifier, 32},    {Qt::Key_C, Qt::NoModifier, 31},
    };
    std::vector<int> expected;
    for (const Case& c : cases) {
        // Comparing the size before and after each key shows that it added exactly one entry.
        const std::size_t before = form->KeyList().size();
        QTest::keyClick(form, c.key, c.modifiers);
        ASSERT_EQ(form->KeyList().size(), before + 1) << "key " << c.key;
        EXPECT_EQ(form->KeyList().back(), c.code) << "key " << c.key;
    }
    // Keys that are not the calculator's are left alone.
    const std::size_t before = form->KeyList().size();
    // Q has no entry in the table, and Alt+8 is not taken as a digit.
    QTest::keyClick(form, Qt::Key_Q);
    QTest::keyClick(form, Qt::Key_8, Qt::AltModifier);
    EXPECT_EQ(form->KeyList().size(), before);
}

TEST_F(CalcWindowTest, TheTapeWindowForwardsItsKeys) {
    Open();
    // Keys sent to the tape's list and to the tape form itself both reach the calculator's key
    // list.
    QTest::keyClick(form->TapeForm()->List(), Qt::Key_4);
    QTest::keyClick(form->TapeForm(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(form->KeyList(), Keys({4, 13}));
}

TEST_F(CalcWindowTest, AKeyRightAfterTheSaveDialogIsDiscarded) {
    Open();
    // ChooseSaveFile returns an empty optional, so the save ends with no file chosen and no dialog
    // is shown.
    form->ChooseSaveFile = [](const QString&, const QString&) {
        return std::optional<std::pair<QString, int>>();
    };
    Press("7 +");
    Trigger("acFilSave");
    // This Return comes right after the save and records nothing, not even "="; the 2 after it is
    // recorded as usual.
    QTest::keyClick(form, Qt::Key_Return); // the key that closed the dialog
    QTest::keyClick(form, Qt::Key_2);
    EXPECT_EQ(form->KeyList(), Keys({7, 13, 2}));
}

TEST_F(CalcWindowTest, CtrlTConvertsOnce) {
    Open();
    QTest::keyClick(form, Qt::Key_3);
    // Ctrl+T applies a single conversion to 3; the check on 36 would fail if it were applied
    // twice.
    QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(form->DisplayText(), "36");
}

TEST_F(CalcWindowTest, PastedTextFollowsThePasteOptions) {
    struct Case {
        const char* label;
        QLocale locale;
        int where, what;
        QString text;
        std::vector<int> keys;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // PasteAddWhere and PasteAddWhat are written from where and what. With where 0 nothing is
    // added, so "12\r\n34" gives 1,2,3,4. With where 2 and what 0, the "+" code 13 goes between
    // lines. Thousands separators of either locale are dropped, and words and blanks are skipped.
    const std::vector<Case> cases{
        {"after each line", english, 2, 0, "12\r\n34", {1, 2, 13, 3, 4}},
        {"after each number", english, 1, 0, "12\r\n34", {1, 2, 13, 3, 4}},
        {"no additions", english, 0, 0, "12\r\n34", {1, 2, 3, 4}},
        {"line feeds", english, 2, 0, "12\n34\n", {1, 2, 13, 3, 4}},
        {"carriage returns", english, 2, 1, "12\r34", {1, 2, 11, 3, 4}},
        {"english thousands", english, 0, 0, "1,234.5", {1, 2, 3, 4, 53, 5}},
        {"german thousands", german, 0, 0, "1.234,5", {1, 2, 3, 4, 53, 5}},
        {"german after each line", german, 2, 2, "1,5\n2,5", {1, 53, 5, 12, 2, 53, 5}},
        {"words and blanks", english, 1, 3, "total: 12  34 $", {1, 2, 10, 3, 4}},
    };
    for (const Case& c : cases) {
        // The default locale is set before Open, so the window reads numbers with that locale's
        // separators.
        QLocale::setDefault(c.locale);
        WriteSettings(QStringLiteral("[Settings]\nPasteAddWhere=%1\nPasteAddWhat=%2\n")
                          .arg(c.where)
                          .arg(c.what));
        Open();
        QGuiApplication::clipboard()->setText(c.text);
        Trigger("acEdPaste");
        EXPECT_EQ(form->KeyList(), c.keys) << c.label;
        // The form is destroyed each round, so the next Open reads the newly written settings; the
        // QPointer becomes null.
        delete form.data();
    }
    // German "1.234,5" must give exactly 1234.5, shown without its group separator.
    QLocale::setDefault(german);
    Open();
    QGuiApplication::clipboard()->setText("1.234,5");
    Trigger("acEdPaste");
    EXPECT_EQ(form->DisplayText(), "1234,5");
    EXPECT_EQ(form->CurrentState().X, 1234.5L);
}

TEST_F(CalcWindowTest, CopyThenPasteRebuildsTheCalculation) {
    Open();
    Press("7 - 2 =");
    // The clipboard is cleared first, so its mime data can only come from this copy.
    QGuiApplication::clipboard()->clear();
    SelectLines({0, 1, 2});
    Trigger("acEdCopy");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The text form puts a tab between value and mark and ends each line with CRLF; the private
    // format must match these exact bytes.
    EXPECT_EQ(mime->text(), "7\t-\r\n2\t=\r\n5\tT\r\n");
    EXPECT_EQ(mime->data(PrivateClipboardFormat), QByteArray("\x07\x0c\x02\x28\xff", 5));
    // New empties the tape, so the paste rebuilds the calculation from the clipboard alone.
    Trigger("acFilNew");
    Trigger("acEdPaste");
    EXPECT_EQ(Tape(), "7 -|2 =|5 T");
    EXPECT_EQ(form->DisplayText(), "5");

    // A run that ends with an operator line pastes ending in "=".
    Trigger("acFilNew");
    Press("7 + 2 -");
    SelectLines({0, 1});
    Trigger("acEdCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(PrivateClipboardFormat),
              QByteArray("\x07\x0d\x02\x28\xff", 5));
}

// The private data's first number is the line's full value, not its shown text.
TEST_F(CalcWindowTest, CopyInAFixedModeKeepsEveryDigit) {
    Open();
    // Two decimal places, so 0.125 is shown as 0.13 on the tape.
    Trigger("acVu2Dec");
    Press("0.125 * 8 =");
    EXPECT_EQ(Tape(), "0.13 *|8.00 =|1.00 T");
    SelectLines({0, 1, 2});
    Trigger("acEdCopy");
    Trigger("acFilNew");
    Trigger("acEdPaste");
    // Pasting uses the full 0.125, so the result is exactly 1, not 0.13 * 8.
    EXPECT_EQ(form->CurrentState().X, 1.0L);
    EXPECT_EQ(form->TapeForm()->Line(0).LineValue, 0.125L);
}

TEST_F(CalcWindowTest, ABrokenSelectionCopiesNothing) {
    Open();
    // The tape lines are "7 -", "2 =", "5 T" and "3 +". Selecting rows 0 and 2 skips row 1, so the
    // copy changes nothing.
    Press("7 - 2 = 3 +");
    QGuiApplication::clipboard()->setText("untouched");
    SelectLines({0, 2});
    Trigger("acEdCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(PrivateClipboardFormat));
    // No selection copies the whole tape.
    form->TapeForm()->ClearSelection();
    Trigger("acEdCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7\t-\r\n2\t=\r\n5\tT\r\n3\t+\r\n");
}

TEST_F(CalcWindowTest, MenusEnableWithTheTapeAndTheClipboard) {
    Open();
    QGuiApplication::clipboard()->clear();
    // With an empty tape and an empty clipboard all three are disabled; text on the clipboard
    // enables Paste, and one tape line enables Save and Copy.
    EXPECT_FALSE(Action("acFilSave")->isEnabled());
    EXPECT_FALSE(Action("acEdCopy")->isEnabled());
    EXPECT_FALSE(Action("acEdPaste")->isEnabled());
    QGuiApplication::clipboard()->setText("12");
    EXPECT_TRUE(Action("acEdPaste")->isEnabled());
    Press("7 +");
    EXPECT_TRUE(Action("acFilSave")->isEnabled());
    EXPECT_TRUE(Action("acEdCopy")->isEnabled());
    // acEdResult puts the current value, 7 here, on the clipboard as text.
    Trigger("acEdResult");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7");
}

TEST_F(CalcWindowTest, EveryNamedComponentExists) {
    Open();
    for (const char* name :
         {"pnlDisplay", "lblDisp",  "imgLED",   "stMem",    "sbMain",   "pnlMem",   "pnlClear",
          "pnlDigits",  "pnlBinOp", "pnlUnOp",  "pnlEqual", "btnMC",    "btnMR",    "btnMS",
          "btnMP",      "btnMM",    "btnClrBk", "btnClrE",  "btnClrA",  "btnDig00", "btnDig09",
          "btnDigPt",   "btnDigE",  "btnConv",  "btnBpPow", "btnBpDiv", "btnBpMul", "btnBpSub",
          "btnBpAdd",   "btnUpRev", "btnUpSqt", "btnUpInv", "btnUpPer", "btnEqual", "MainMenu1",
          "pmDisp",     "pmCon"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name :
         {"acDig00",     "acDig09",    "acBpDiv",     "acBpMul",      "acBpSub",    "acBpAdd",
          "acBpPow",     "acUpRev",    "acUpSqt",     "acUpInv",      "acSamCE",    "acSamCA",
          "acSamMC",     "acSamMS",    "acSamMP",     "acSamMM",      "acEqual",    "acXSciE",
          "acXBkSp",     "acXPcnt",    "acXMemR",     "acXDPnt",      "acFilNew",   "acFilOpen",
          "acFilSave",   "acFilExit",  "acEdCopy",    "acEdPaste",    "acEdResult", "acEdOptions",
          "acConvOpt",   "acVuFloat",  "acVu2Dec",    "acVu3Dec",     "acVu4Dec",   "acVuCurr",
          "acVuVisible", "acVuFont",   "acTpDefFont", "acTpRollback", "acTpNum",    "acTpOp",
          "acTpUndo",    "acHelpHelp", "acConvInv",   "acConvert"})
        EXPECT_NE(Action(name), nullptr);
    for (const char* name : {"lbTape", "tbMain", "tbRollback", "tbChangeNum", "tbChangeOp",
                             "tbUndo", "tbNew", "pmTape", "popClearSel"})
        EXPECT_NE(form->TapeForm()->findChild<QObject*>(QString::fromLatin1(name)), nullptr)
            << name;
    EXPECT_EQ(form->windowTitle(), "Tape Calculator");
    EXPECT_EQ(form->TapeForm()->windowTitle(), "Tape");
}

TEST_F(CalcWindowTest, ADoubleClickListsTheKeysWithTheirTapeLines) {
    Open();
    Press("7 + 2 =");
    // The scripted answers capture the message instead of showing it. There is one line per
    // recorded key, with its index and code, and the keys 7 and 2 also name the tape line they
    // began.
    QTest::mouseDClick(form, Qt::LeftButton);
    ASSERT_EQ(answers->messages().size(), 1u);
    EXPECT_EQ(answers->messages()[0].text,
              "#00 07 - Tape 0\r\n#01 0d\r\n#02 02 - Tape 1\r\n#03 28\r\n");
}

TEST_F(CalcWindowTest, TheTapeFontComesFromTheFontChooser) {
    Open();
    // ChooseFont returns a fixed font without showing a dialog.
    form->ChooseFont = [](const QFont&) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(14);
        return std::optional<QFont>(font);
    };
    Trigger("acVuFont");
    EXPECT_EQ(form->TapeForm()->TapeFont().family(), "DejaVu Serif");
    // A row is the font's height plus 3 pixels.
    EXPECT_EQ(form->TapeForm()->ItemHeight(),
              QFontMetrics(form->TapeForm()->TapeFont()).height() + 3);
    // The default font must come back exactly as DefaultTapeFont returns it.
    Trigger("acTpDefFont");
    EXPECT_EQ(form->TapeForm()->TapeFont(), form->TapeForm()->DefaultTapeFont());
}

TEST_F(CalcWindowTest, HelpNamesTheContextOfTheActiveWindow) {
    Open();
    std::vector<int> contexts;
    // Only the context passed to HelpRequest is captured; with the calculator window active it
    // must be 0.
    form->HelpRequest = [&contexts](int context) { contexts.push_back(context); };
    Trigger("acHelpHelp");
    EXPECT_EQ(contexts, std::vector<int>{0});
}

// The calculator and its tape side by side, for a person to look at
// (PAVILO_CALC_SCREENSHOT names the file to keep).
TEST_F(CalcWindowTest, ScreenshotOfTheCalculatorAndItsTape) {
    Open();
    Press("1 2 5 . 5 0 + 7 4 . 2 5 + 3 9 9 = MS * 8 %");
    Trigger("acVu2Dec");
    // The tape is narrowed to 200 pixels; processEvents lets the resize and repaint take effect
    // before the grab.
    form->TapeForm()->resize(200, form->height());
    QCoreApplication::processEvents();
    const QPixmap calculator = form->grab();
    const QPixmap tape = form->TapeForm()->grab();
    // The combined image is as wide as both windows and as tall as the taller one, on a white
    // background.
    QPixmap both(calculator.width() + tape.width(), std::max(calculator.height(), tape.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, calculator);
    painter.drawPixmap(calculator.width(), 0, tape);
    painter.end();
    EXPECT_FALSE(both.isNull());
    // The result line is underlined inside its own row.
    QListView* list = form->TapeForm()->List();
    const QImage rows = list->viewport()->grab().toImage();
    // Row 3 is the result line: a pixel near its bottom must be black for the underline, and one
    // near its top must stay white.
    const QRect result = list->visualRect(list->model()->index(3, 0));
    EXPECT_EQ(form->TapeForm()->Line(3).LastKey, tkResultMark);
    EXPECT_EQ(QColor(rows.pixel(5, result.bottom() - 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(rows.pixel(5, result.top() + 1)), QColor(Qt::white));
    // The image is saved only when the variable names a file.
    const QString keep = qEnvironmentVariable("PAVILO_CALC_SCREENSHOT");
    if (!keep.isEmpty())
        EXPECT_TRUE(both.save(keep));
}
