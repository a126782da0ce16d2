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

// A box of numbers takes an amount as the locale writes it: its group separator, typed or
// pasted, is skipped without a word, unless the box takes that character itself (a mask
// built with another decimal character). A box of text keeps refusing it.
TEST_F(InputGuardTest, ABoxOfNumbersSkipsTheGroupSeparatorAsTheLocaleWritesAmounts) {
    const QLocale saved;
    const QString commaMask = QStringLiteral("#[#][#][#][#][#][#][;,[#][#]]");
    const struct {
        const char* locale;
        QString mask;
        bool numbers;
        bool pasted;
        const char* entered;
        const char* shown;
    } cases[] = {
        {"C", Decimal7x2, true, false, "1,234.50", "1234.50"},
        {"en_US", Decimal7x2, true, false, "1,234.50", "1234.50"},
        {"en_GB", Decimal7x2, true, false, "1,234.50", "1234.50"},
        {"de_DE", commaMask, true, false, "1.234,50", "1234,50"},
        {"en_US", QString(), true, false, "1,234.50", "1234.50"},
        {"de_DE", QString(), true, false, "1.234,50", "1234,50"},
        {"en_US", Decimal7x2, true, true, "1,234.50", "1234.50"},
        {"de_DE", QString(), true, true, "1.234,50", "1234,50"},
        // The box's own decimal point is never skipped.
        {"de_DE", Decimal7x2, true, false, "12.5", "12.5"},
        {"en_US", Decimal7x2, false, false, "5,5", "5"},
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
            QTest::keyClicks(edit, QString::fromLatin1(c.entered));
        }
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(raised(), QString());
        EXPECT_EQ(refusals.count() > 0, !c.numbers);
    }
    QLocale::setDefault(saved);
}
