// Report files from outside may be damaged or built to harm: each of these once crashed the
// process (stack overflow, or painting a colour of no known model) instead of being refused.
#include "platform/report/Expression.h"
#include "platform/report/PageSnapshot.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportError.h"

#include <QDataStream>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace pavilo::report;

namespace {

// Concatenates piece the given number of times; reserving first avoids regrowing the buffer for
// texts of up to a few hundred thousand characters.
QString repeated(const QString& piece, int times) {
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Passes only when read throws ReportError whose message contains nested; returning normally
// records a failure, and any other exception type escapes the try and fails the test.
template <typename Read> void expectRefusedAsNested(Read read, const char* what) {
    try {
        read();
        ADD_FAILURE() << "accepted: " << what;
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(u"nested")) << what << ": " << e.message().toStdString();
    }
}

} // namespace

TEST(HostileReportFiles, DeeplyNestedDataRegionsAreRefused) {
    // Each level opens a data region holding an empty detail band before the next level opens, so
    // all closing tags come after the 16,000 openings.
    constexpr int levels = 16000;
    const QString open = QStringLiteral("<data connection=\"C\"><detail height=\"0.2\"/>");
    const QString xml = QStringLiteral("<reportProject><report name=\"Deep\">") +
                        repeated(open, levels) + repeated(QStringLiteral("</data>"), levels) +
                        QStringLiteral("</report></reportProject>");
    expectRefusedAsNested([&] { parseProject(xml.toUtf8(), QStringLiteral("deep.rav")); },
                          "16,000 nested regions");

    // Three levels stay within the limit, parse, and keep their nesting: the entry under
    // regions[0].details[0] holds one child.
    const QString fewLevels = QStringLiteral("<reportProject><report name=\"Deep\">") +
                              repeated(open, 3) + repeated(QStringLiteral("</data>"), 3) +
                              QStringLiteral("</report></reportProject>");
    const ProjectDefinition project =
        parseProject(fewLevels.toUtf8(), QStringLiteral("shallow.rav"));
    ASSERT_EQ(project.reports.size(), 1u);
    EXPECT_EQ(project.reports[0].regions[0].details[0].details.size(), 1u);
}

TEST(HostileReportFiles, DeeplyNestedExpressionsAreRefused) {
    // Flat chains of 100,000 binary operators must also be refused with a message naming nesting,
    // so depth is counted along a chain of operators as well as through brackets and calls.
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"7,000 brackets",
         repeated(QStringLiteral("("), 7000) + u'1' + repeated(QStringLiteral(")"), 7000)},
        {"7,000 unary minus signs", repeated(QStringLiteral("-"), 7000) + u'1'},
        {"7,000 unary plus signs", repeated(QStringLiteral("+"), 7000) + u'1'},
        {"7,000 nested calls",
         repeated(QStringLiteral("Upper("), 7000) + u'1' + repeated(QStringLiteral(")"), 7000)},
        {"nested aggregates",
         repeated(QStringLiteral("Sum("), 7000) + u'1' + repeated(QStringLiteral(")"), 7000)},
        {"a chain of 100,000 additions", u'1' + repeated(QStringLiteral("+1"), 100000)},
        {"a chain of comparisons", u'1' + repeated(QStringLiteral("=1"), 100000)},
    };
    for (const auto& c : cases)
        expectRefusedAsNested([&] { Expression::parse(c.text); }, c.what);

    class NoData : public EvalContext {
        QVariant field(const QString&, const QString&) const override { return {}; }
        QVariant parameter(const QString&) const override { return {}; }
        int pageNumber() const override { return 1; }
    } context;
    // Forty bracketed negations of 2 cancel in pairs, leaving 2, and fifty +1 add 50, giving 52;
    // this depth and length must still parse and evaluate.
    const QString usual = repeated(QStringLiteral("(-"), 40) + u'2' +
                          repeated(QStringLiteral(")"), 40) + repeated(QStringLiteral("+1"), 50);
    EXPECT_EQ(Expression::parse(usual).evaluate(context).toLongLong(), 52);
}

TEST(HostileReportFiles, SnapshotColoursOfNoKnownModelAreRefused) {
    Document document;
    Page page;
    page.size = QSizeF(612, 792);
    const QColor marked = QColor::fromRgba64(0x1234, 0x5678, 0x9abc, 0xdef0);
    page.ops.push_back(DrawOp{LineOp{QPointF(1, 1), QPointF(2, 2), PenSpec{marked, 1}}});
    document.pages.push_back(page);
    const QByteArray saved = saveSnapshot(document);
    // A colour is streamed as its model (one byte) and five 16-bit fields.
    const QByteArray colour = QByteArray::fromHex("01def0123456789abc0000");
    // Finds the line's colour in the saved bytes; indexOf returns -1 when the pattern is absent,
    // which stops the test.
    const qsizetype at = saved.indexOf(colour);
    ASSERT_GE(at, 0);

    // Hue counts in hundredths of a degree, so 12000 is 120 degrees and accepted, while 36000,
    // which is 360 degrees, and 40000 are refused; model numbers 6, 7, 100 and -1 name no
    // QColor::Spec value and are refused whatever the components.
    const struct {
        qint8 model;
        quint16 firstComponent; // red, or hue in hundredths of a degree
        bool accepted;
    } cases[] = {
        {QColor::Rgb, 0x1234, true}, {QColor::Invalid, 0, true},  {QColor::Hsv, 12000, true},
        {QColor::Hsv, 40000, false}, {QColor::Hsl, 36000, false}, {6, 0x1234, false},
        {7, 0x1234, false},          {100, 0x1234, false},        {-1, 0x1234, false},
    };
    // Each case patches a copy: the byte at the match is the model, and bytes 3 and 4 after it
    // hold the component the case names, high byte first.
    for (const auto& c : cases) {
        QByteArray damaged = saved;
        damaged[at] = static_cast<char>(c.model);
        damaged[at + 3] = static_cast<char>(c.firstComponent >> 8);
        damaged[at + 4] = static_cast<char>(c.firstComponent & 0xff);
        try {
            const Document back = loadSnapshot(damaged, QStringLiteral("/some/colour.ndr"));
            EXPECT_TRUE(c.accepted) << "accepted model " << int(c.model);
            // An accepted colour must come back with the model that was written.
            EXPECT_EQ(std::get<LineOp>(back.pages[0].ops[0].shape).pen.color.spec(),
                      static_cast<QColor::Spec>(c.model));
        } catch (const ReportError& e) {
            EXPECT_FALSE(c.accepted) << "refused model " << int(c.model);
            // A refusal must name the path passed to loadSnapshot.
            EXPECT_TRUE(e.message().contains(u"/some/colour.ndr"));
        }
    }
}

// A refusal shows the file's name and the expression as they are, also where they hold what a
// message is built with ("%1"), and says where it stopped.
TEST(HostileReportFiles, ARefusalShowsTheFileAndTheExpressionAsTheyAre) {
    // Returns the message of the ReportError that read throws, or an empty string when read
    // returns, so a run that is not refused fails every check below.
    const auto refusalOf = [](const auto& read) {
        try {
            read();
        } catch (const ReportError& e) {
            return e.message();
        }
        return QString();
    };
    // A truncated project whose report name and file path carry %1 and %2, which must appear in
    // the message unchanged.
    const QString project = refusalOf([] {
        parseProject("<reportProject><report name=\"%1\"><nothing/>",
                     QStringLiteral("pct%1dir/PAVILO%2.rav"));
    });
    EXPECT_TRUE(project.contains(u"\"pct%1dir/PAVILO%2.rav\" is not valid"))
        << project.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\(line [0-9]+\\)$")).match(project).hasMatch())
        << project.toStdString();
    const QString expression = refusalOf([] { Expression::parse(QStringLiteral("'%1' + ")); });
    EXPECT_TRUE(expression.startsWith(u"Expression \"'%1' + \": ")) << expression.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("at position [0-9]+$")).match(expression).hasMatch())
        << expression.toStdString();
}
