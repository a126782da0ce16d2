// Picture masks: which texts a number box and a grid column accept, refuse or hold as
// unfinished, and what the keyboard lets through.
#include "platform/widgets/PictureMask.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using pavilo::widgets::PictureMask;
using pavilo::widgets::PictureMaskValidator;
using Match = PictureMask::Match;

namespace {
const QString Decimal3x2 = QStringLiteral("#[#][#][;.][#][#]");
const QString Decimal7x4 = QStringLiteral("#[#][#][#][#][#][#][;.][#][#][#][#]");
const QString Integer9 = QStringLiteral("#[#][#][#][#][#][#][#][#]");
const QString CommaDecimal = QStringLiteral("#[#][#][;,][#][#]");
} // namespace

TEST(PictureMask, MatchesTheNumberMasks) {
    const struct {
        QString mask;
        QString text;
        Match expected;
    } cases[] = {
        {Decimal3x2, QStringLiteral("1"), Match::Complete},
        {Decimal3x2, QStringLiteral("12.5"), Match::Complete},
        {Decimal3x2, QStringLiteral("123.45"), Match::Complete},
        {Decimal3x2, QStringLiteral("12."), Match::Complete}, // the digits after are optional
        {Decimal3x2, QStringLiteral(""), Match::Partial},
        {Decimal3x2, QStringLiteral("123.456"), Match::Invalid},
        {Decimal3x2, QStringLiteral("1.2.3"), Match::Invalid},
        {Decimal3x2, QStringLiteral(".5"), Match::Invalid}, // a leading digit is required
        {Decimal3x2, QStringLiteral("1a"), Match::Invalid},
        {Decimal3x2, QStringLiteral("-1"), Match::Invalid},
        {Decimal7x4, QStringLiteral("1234567.1234"), Match::Complete},
        {Decimal7x4, QStringLiteral("12345678"), Match::Complete}, // 7 + 1 after the skipped point
        {Decimal7x4, QStringLiteral("1234567.12345"), Match::Invalid},
        {Integer9, QStringLiteral("123456789"), Match::Complete},
        {Integer9, QStringLiteral("1234567890"), Match::Invalid},
        {Integer9, QStringLiteral("12.5"), Match::Invalid},
        {CommaDecimal, QStringLiteral("3,25"), Match::Complete},
        {CommaDecimal, QStringLiteral("3.25"), Match::Invalid},
        {QStringLiteral("(###);-##"), QStringLiteral("(123)-4"), Match::Partial},
        {QStringLiteral("(###);-##"), QStringLiteral("(123)-45"), Match::Complete},
        {QStringLiteral(";#;[#]"), QStringLiteral("#[1]"), Match::Complete},  // literals
        {QStringLiteral("#[#[;.#]]"), QStringLiteral("1.5"), Match::Invalid}, // nested: 1 2 .5
        {QStringLiteral("#[#[;.#]]"), QStringLiteral("12.5"), Match::Complete},
        {QString(), QStringLiteral("anything"), Match::Complete},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureMask(c.mask).match(c.text), c.expected)
            << c.mask.toStdString() << " / \"" << c.text.toStdString() << "\"";
}

TEST(PictureMask, TypingRefusesWhatCannotFit) {
    QLineEdit edit;
    edit.setValidator(new PictureMaskValidator(Decimal3x2, &edit));
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("1a2x.3-45"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.34"));
    QTest::keyClicks(&edit, QStringLiteral("6"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.34")) << "no third decimal";
}
