// What a person types into a masked box: a key the mask cannot take is refused where it is
// typed and made known (beep, tool tip, the screen's status line), the keys after it wait
// until the cursor moves, a paste that does not fit is refused whole naming the box, and a
// deletion that leaves text no number is made of is refused too.
#include "platform/widgets/InputGuard.h"

#include "platform/dataset/DataSetError.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using pavilo::widgets::InputGuard;
using pavilo::widgets::InputRefused;
using pavilo::widgets::NumberGrouping;

namespace {

const QString Decimal7x2 = QStringLiteral("#[#][#][#][#][#][#][;.[#][#]]");

// A window that keeps the last word a control had for its status line.
class Screen : public QWidget {
public:
    QString statusLine;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            statusLine = static_cast<QStatusTipEvent*>(event)->tip();
            return true;
        }
        return QWidget::event(event);
    }
};

class InputGuardTest : public ::testing::Test {
protected:
    Screen screen;
    QLineEdit* edit = new QLineEdit(&screen);
    InputGuard* guard = new InputGuard(*edit, [] { return QStringLiteral("Shipping"); });

    void SetUp() override {
        // A box checks what the user changed as its owner does: on each edit.
        QObject::connect(edit, &QLineEdit::textEdited, guard, [this] { guard->check(); });
        guard->setPictureMask(Decimal7x2);
        (new QVBoxLayout(&screen))->addWidget(edit);
        screen.show();
        edit->setFocus();
    }

    // The error a refusal raised from the event loop ("" for none).
    static QString raised() {
        try {
            QCoreApplication::processEvents();
        } catch (const InputRefused& error) {
            return error.message();
        }
        return QString();
    }
};

} // namespace

TEST_F(InputGuardTest, AKeyThatCannotFitIsRefusedAndTheKeysAfterItWait) {
    const QString takes = QStringLiteral(
        "Shipping takes a number of up to 7 digits and 2 decimals, such as 1234567.12");
    const struct {
        const char* typed;
        const char* shown;
        const char* firstRefused; // nullptr: nothing refused
    } cases[] = {
        {"12345.67", "12345.67", nullptr},
        {"999999999.99", "9999999", "9"}, // not 9999999.99: no digit drops out of the middle
        {"12345678901.23", "1234567", "8"},
        {"12345.678", "12345.67", "8"},
        {".5", "", "."},
        {"-0.01", "", "-"},
        {"1e5", "1", "e"},
        {"5,5", "5", ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        guard->accept();
        screen.statusLine.clear();
        QSignalSpy refusals(guard, &InputGuard::refused);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        if (!c.firstRefused) {
            EXPECT_EQ(refusals.count(), 0);
            continue;
        }
        ASSERT_GE(refusals.count(), 1);
        const QString first = QStringLiteral("%1: \"%2\" was not taken.")
                                  .arg(takes, QString::fromLatin1(c.firstRefused));
        EXPECT_EQ(refusals.first().first().toString(), first);
        EXPECT_TRUE(screen.statusLine.startsWith(takes)) << screen.statusLine.toStdString();
    }
}

TEST_F(InputGuardTest, MovingTheCursorOrDeletingLetsTypingGoOn) {
    QTest::keyClicks(edit, QStringLiteral("123456789"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567"));
    QTest::keyClicks(edit, QStringLiteral(".5"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567")) << "still waiting after the refusal";
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral(".5"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567.5"));
    QTest::keyClicks(edit, QStringLiteral("678"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567.56"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567.59"));
}

TEST_F(InputGuardTest, APasteThatDoesNotFitIsRefusedWholeNamingTheBox) {
    edit->setText(QStringLiteral("12.50"));
    guard->accept();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("1234567890123456789012345678901234567890"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12.50"));
    EXPECT_EQ(raised(),
              "The text pasted into Shipping does not fit: it takes a number of up to 7 digits and "
              "2 decimals, such as 1234567.12. Shipping keeps its earlier value.");

    // One that fits goes in, over the selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("99.95"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("99.95"));
    EXPECT_EQ(raised(), QString());

    // Pasted by a way no key shows (the context menu): the same refusal.
    QGuiApplication::clipboard()->setText(QStringLiteral("1e5"));
    edit->selectAll();
    edit->paste();
    emit edit->textEdited(edit->text());
    EXPECT_EQ(edit->text(), QStringLiteral("99.95"));
    EXPECT_TRUE(raised().startsWith("The text pasted into Shipping does not fit"));
}

TEST_F(InputGuardTest, ADeletionThatLeavesNoNumberIsRefused) {
    QTest::keyClicks(edit, QStringLiteral("5.25"));
    QSignalSpy refusals(guard, &InputGuard::refused);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete); // would leave ".25"
    EXPECT_EQ(edit->text(), QStringLiteral("5.25"));
    EXPECT_EQ(refusals.count(), 1);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete); // an empty box is allowed
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(InputGuardTest, AControlCharacterPastedIsRefusedNamingTheBox) {
    guard->setPictureMask(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("Main\x01Street"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(raised(), "The text typed or pasted into Shipping holds the control character 1, "
                        "which cannot be stored. The field keeps its earlier text.");
}

// The desktop's group separator stands before a group of three digits of the whole part; a
// text that ends in its whole part may still be waiting for the digits that put it in place.
TEST(NumberGrouping, ASeparatorStandsInPlaceOnlyBeforeAGroupOfThreeDigitsOfTheWholePart) {
    using pavilo::widgets::NumberGrouping;
    const NumberGrouping comma(QLatin1Char(','), QLatin1Char('.'));
    const NumberGrouping point(QLatin1Char('.'), QLatin1Char(','));
    const NumberGrouping noBreakSpace(QChar(0x00A0), QLatin1Char(','));
    const struct {
        const NumberGrouping& grouping;
        const char* text;
        int wanted;
    } cases[] = {
        {comma, "1234.50", 0},
        {comma, "1,234.50", 0},
        {comma, "1,234,567.50", 0},
        {comma, "1234,567", 0},
        {comma, "-1,234", 0},
        {comma, "1,", 3},
        {comma, "12,5", 2},
        {comma, "12,50", 1},
        {comma, "1,2345", 2},
        {comma, "12,50.", -1},
        {comma, "1,23.5", -1},
        {comma, "1.5,0", -1},
        {comma, ",123", -1},
        {comma, "1,,234", -1},
        {comma, "1,23,4", -1},
        {point, "1.234,50", 0},
        {point, "7.5", 2},
        {point, "62.50,", -1},
        {noBreakSpace, "1 234,50", 0},
        {noBreakSpace, "12 5", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.grouping.digitsWanted(QString::fromUtf8(c.text)), c.wanted);
    }
    EXPECT_EQ(comma.withoutSeparators(u"1,234,567.50"), "1234567.50");
    EXPECT_EQ(noBreakSpace.withoutSeparators(u"1 234,50"), "1234,50");
}

// A box of numbers takes the desktop's group separator where the desktop writes it, typed or
// pasted; a separator key anywhere else is refused as a key the mask cannot take (a text still
// waiting for its digits is the field's to refuse when the box is left), a paste bringing one
// out of its place as a paste that does not fit. A box of text, or one that takes the
// character as its own decimal point, is not a box of grouped numbers.
TEST_F(InputGuardTest, ABoxOfNumbersTakesTheGroupSeparatorOnlyWhereTheDesktopWritesIt) {
    const QLocale saved;
    const QString commaMask = QStringLiteral("#[#][#][#][#][#][#][;,[#][#]]");
    const QString percent = QStringLiteral("#[#][#][;.[#][#]]");
    const QString commaPercent = QStringLiteral("#[#][#][;,[#][#][#]]");
    // Key: a key was refused, Where: the first refused was a separator key, and it said where
    // the desktop writes one; Paste, PasteWhere: the paste was refused (saying where).
    enum Refused { None, Key, Where, Paste, PasteWhere };
    const struct {
        const char* locale;
        QString mask;
        bool numbers;
        bool pasted;
        const char* entered;
        const char* shown;
        Refused refused;
    } cases[] = {
        {"en_US", Decimal7x2, true, false, "1,234.50", "1,234.50", None},
        {"en_GB", Decimal7x2, true, false, "1,234,567.5", "1,234,567.5", None},
        {"de_DE", commaMask, true, false, "1.234,50", "1.234,50", None},
        {"sv_SE", commaMask, true, false, "1 234,50", "1 234,50", None},
        {"en_US", QString(), true, false, "1,234.50", "1,234.50", None},
        {"en_US", Decimal7x2, true, false, "12,50", "12,50", None},
        {"en_US", Decimal7x2, true, false, "12,50.5", "12,50", Key},
        {"en_US", Decimal7x2, true, false, "1.5,0", "1.5", Where},
        {"en_US", Decimal7x2, true, false, "1234567,890", "1234567", Where},
        {"en_US", percent, true, false, "1,5", "1", Where},
        {"de_DE", commaPercent, true, false, "7.5", "7", Where},
        {"de_DE", commaMask, true, false, "62.50,5", "62.50", Key},
        {"en_US", Decimal7x2, true, true, "1,234.50", "1,234.50", None},
        {"de_DE", QString(), true, true, "1.234,50", "1.234,50", None},
        {"en_US", Decimal7x2, true, true, "12,50", "", PasteWhere},
        {"de_DE", commaMask, true, true, "62.50", "", PasteWhere},
        {"de_DE", Decimal7x2, true, false, "12.5", "12.5", None},
        {"en_US", Decimal7x2, false, false, "5,5", "5", Key},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.entered + (c.pasted ? " pasted" : ""));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        guard->setPictureMask(c.mask);
        guard->setNumberEntry(c.numbers);
        edit->clear();
        guard->accept();
        QSignalSpy refusals(guard, &InputGuard::refused);
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.entered));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, QString::fromUtf8(c.entered));
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        const bool pasteRefused = c.refused == Paste || c.refused == PasteWhere;
        const QString pasteRefusal = raised();
        EXPECT_EQ(pasteRefusal.isEmpty(), !pasteRefused) << pasteRefusal.toStdString();
        ASSERT_EQ(refusals.count() > 0, c.refused != None);
        const QString first = c.refused == None ? QString() : refusals.first().first().toString();
        EXPECT_EQ(first.contains("stands only before a group of three digits"),
                  c.refused == Where || c.refused == PasteWhere)
            << first.toStdString();
    }
    QLocale::setDefault(saved);
}
