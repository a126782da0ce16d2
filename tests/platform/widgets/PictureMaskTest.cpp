// Picture masks: which texts a number box and a grid column accept, refuse or hold as
// unfinished, and how they say what they take.
#include "platform/widgets/PictureMask.h"

#include <gtest/gtest.h>

using pavilo::widgets::PictureMask;
using Match = PictureMask::Match;

namespace {
// As the program builds them: the point and the decimals are one optional part.
const QString Decimal3x2 = QStringLiteral("#[#][#][;.[#][#]]");
const QString Decimal7x2 = QStringLiteral("#[#][#][#][#][#][#][;.[#][#]]");
const QString Decimal7x4 = QStringLiteral("#[#][#][#][#][#][#][;.[#][#][#][#]]");
const QString Integer9 = QStringLiteral("#[#][#][#][#][#][#][#][#]");
const QString CommaDecimal = QStringLiteral("#[#][#][;,[#][#]]");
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
        {Decimal3x2, QStringLiteral("1234"), Match::Invalid}, // no decimal without its point
        {Decimal7x2, QStringLiteral("9999999.99"), Match::Complete},
        {Decimal7x2, QStringLiteral("99999999"), Match::Invalid},
        {Decimal7x4, QStringLiteral("1234567.1234"), Match::Complete},
        {Decimal7x4, QStringLiteral("12345678"), Match::Invalid},
        {Decimal7x4, QStringLiteral("1234567.12345"), Match::Invalid},
        {Integer9, QStringLiteral("123456789"), Match::Complete},
        {Integer9, QStringLiteral("1234567890"), Match::Invalid},
        {Integer9, QStringLiteral("12.5"), Match::Invalid},
        {CommaDecimal, QStringLiteral("3,25"), Match::Complete},
        {CommaDecimal, QStringLiteral("3.25"), Match::Invalid},
        // Each optional part on its own: after three digits the next digit may stand for a
        // decimal, as that mask says.
        {QStringLiteral("#[#][#][;.][#][#]"), QStringLiteral("12345"), Match::Complete},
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

TEST(PictureMask, SaysWhatItTakes) {
    EXPECT_EQ(PictureMask(Decimal7x2).describe(),
              "a number of up to 7 digits and 2 decimals, such as 1234567.12");
    EXPECT_EQ(PictureMask(CommaDecimal).describe(),
              "a number of up to 3 digits and 2 decimals, such as 123,12");
    EXPECT_EQ(PictureMask(Integer9).describe(), "a whole number of up to 9 digits");
    EXPECT_EQ(PictureMask(QStringLiteral("(###);-##")).describe(),
              "text that fits the picture \"(###);-##\"");
}
