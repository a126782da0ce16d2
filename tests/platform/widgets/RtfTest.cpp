// RTF reading and writing: stored notes must come back as they were written, text from the
// class library's rich editor must open, and damaged text must still open (as plain text).
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using namespace pavilo::rtf;

// Readable failure output for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// One run of text as a reader sees it; the defaults match the base font that build() gives the
// document (Arial, 10 points), so a run from plainRun() carries nothing beyond the document's own
// look. The defaulted comparison covers every field, text included, which extract() relies on when
// it merges runs.
struct RunSpec {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString family = QStringLiteral("Arial");
    double points = 10;
    QColor color; // invalid: automatic
    bool operator==(const RunSpec&) const = default;
};

// An empty list of runs stands for an empty paragraph, as in the "empty paragraphs kept" and
// "empty document" cases.
struct ParagraphSpec {
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<RunSpec> runs;
    bool operator==(const ParagraphSpec&) const = default;
};

using DocumentSpec = std::vector<ParagraphSpec>;

// Found by googletest next to RunSpec, so a failed comparison of two DocumentSpecs prints each
// run's text and look instead of raw bytes.
void PrintTo(const RunSpec& r, std::ostream* os) {
    *os << "{\"" << r.text.toStdString() << "\" b" << r.bold << " i" << r.italic << " u"
        << r.underline << " " << r.family.toStdString() << " " << r.points << "pt "
        << (r.color.isValid() ? r.color.name().toStdString() : std::string("auto")) << "}";
}

// The alignment is printed as its integer flags.
void PrintTo(const ParagraphSpec& p, std::ostream* os) {
    *os << "[align " << int(p.alignment) << ":";
    for (const auto& r : p.runs) {
        *os << " ";
        PrintTo(r, os);
    }
    *os << "]";
}

// The document is cleared and its default font set to Arial 10, so that RunSpec defaults and the
// document default agree.
void build(const DocumentSpec& spec, QTextDocument& document) {
    document.clear();
    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(10);
    document.setDefaultFont(base);
    QTextCursor cursor(&document);
    bool firstBlock = true;
    for (const ParagraphSpec& paragraph : spec) {
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(paragraph.alignment);
        // An empty document already holds one block, so the first paragraph takes that block's
        // format and only later paragraphs insert a block; inserting for the first as well would
        // start every document with an extra empty paragraph.
        if (firstBlock)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat);
        firstBlock = false;
        for (const RunSpec& run : paragraph.runs) {
            // Every look property is set on the run, even when it equals the default, so the
            // written RTF has to carry it.
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            format.setFontUnderline(run.underline);
            format.setFontFamilies({run.family});
            format.setFontPointSize(run.points);
            // An invalid colour sets no foreground, so extract() finds no ForegroundBrush property
            // and keeps the run automatic.
            if (run.color.isValid())
                format.setForeground(run.color);
            cursor.insertText(run.text, format);
        }
    }
}

// What a reader of the document sees, with neighbouring runs of one look merged.
DocumentSpec extract(const QTextDocument& document) {
    DocumentSpec spec;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        ParagraphSpec paragraph;
        // Only the horizontal bits count, and "leading" or no alignment at all is taken as left,
        // so a document that stores left either way compares equal to one built with AlignLeft.
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        paragraph.alignment = (a == Qt::AlignLeading || a == 0) ? Qt::AlignLeft : a;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Properties the fragment does not set come from the document's default font, so a run
            // with no family or size of its own reads as that default; this is why the round trip
            // gives the read document the original's default font first.
            const QFont font = format.font().resolve(document.defaultFont());
            RunSpec run;
            run.text = fragment.text();
            run.bold = font.bold();
            run.italic = font.italic();
            run.underline = format.fontUnderline();
            // The first entry of the family list is used, falling back to family() when the list
            // is empty.
            run.family = font.families().value(0, font.family());
            run.points = font.pointSizeF();
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                run.color = format.foreground().color();
            // To compare looks alone, the previous run is copied and given this run's text; if the
            // two are then equal, the look is the same and the text is appended. For example, "bo"
            // and "ld" with one look become the single run "bold".
            if (!paragraph.runs.empty()) {
                RunSpec last = paragraph.runs.back();
                last.text = run.text;
                if (last == run) {
                    paragraph.runs.back().text += run.text;
                    continue;
                }
            }
            paragraph.runs.push_back(run);
        }
        spec.push_back(paragraph);
    }
    return spec;
}

// The document's characters as stored, paragraphs joined by "\n".
QString textOf(const QTextDocument& document) {
    // toRawText() keeps stored characters such as line separators and non-breaking spaces, which
    // the expected texts in OddButValidInputStillReads contain, and only the block separators are
    // turned into "\n".
    return document.toRawText().replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
}

RunSpec plainRun(const QString& text) {
    RunSpec run;
    run.text = text;
    return run;
}

struct RoundTripCase {
    const char* name;
    DocumentSpec document;
};

// The cases cover each look property the RTF must carry: redAgain has red's colour but is also
// bold, so it stays a separate run from red, with navy between them; spacedFamily is a family name
// with spaces.
std::vector<RoundTripCase> roundTripCases() {
    RunSpec bold = plainRun(QStringLiteral("bold"));
    bold.bold = true;
    RunSpec italic = plainRun(QStringLiteral(" italic"));
    italic.italic = true;
    RunSpec underline = plainRun(QStringLiteral(" underlined"));
    underline.underline = true;
    RunSpec all = plainRun(QStringLiteral(" all three"));
    all.bold = all.italic = all.underline = true;
    RunSpec courier = plainRun(QStringLiteral("Courier 14"));
    courier.family = QStringLiteral("Courier New");
    courier.points = 14;
    RunSpec half = plainRun(QStringLiteral("half point"));
    half.points = 8.5;
    RunSpec red = plainRun(QStringLiteral("red"));
    red.color = QColor(255, 0, 0);
    RunSpec navy = plainRun(QStringLiteral(" navy"));
    navy.color = QColor(0, 0, 128);
    RunSpec redAgain = plainRun(QStringLiteral(" red again"));
    redAgain.color = QColor(255, 0, 0);
    redAgain.bold = true;
    RunSpec spacedFamily = plainRun(QStringLiteral("named font"));
    spacedFamily.family = QStringLiteral("Times New Roman");

    return {
        {"one plain paragraph", {{Qt::AlignLeft, {plainRun(QStringLiteral("Hello"))}}}},
        {"bold italic underline", {{Qt::AlignLeft, {bold, italic, underline, all}}}},
        {"alignment per paragraph",
         {{Qt::AlignLeft, {plainRun(QStringLiteral("left"))}},
          {Qt::AlignHCenter, {plainRun(QStringLiteral("centre"))}},
          {Qt::AlignRight, {plainRun(QStringLiteral("right"))}},
          {Qt::AlignJustify, {plainRun(QStringLiteral("justified text"))}}}},
        {"font name and size", {{Qt::AlignLeft, {courier, half, spacedFamily}}}},
        {"colours", {{Qt::AlignLeft, {red, navy, redAgain}}}},
        {"non-Latin letters",
         {{Qt::AlignLeft,
           {plainRun(QString::fromUtf8("Grüße, café, Ærø — "
                                       "Привет мир, Γειά σου, שלום, 日本語, 한국어"))}}}},
        {"letters outside the basic plane",
         {{Qt::AlignLeft, {plainRun(QString::fromUtf8("notes 😀 and 𝄞"))}}}},
        {"braces and backslashes",
         {{Qt::AlignLeft,
           {plainRun(QStringLiteral("{braced} C:\\path\\file \\par \\b not bold"))}}}},
        {"tabs and line breaks",
         {{Qt::AlignLeft,
           {plainRun(QStringLiteral("a\tb") + QChar(QChar::LineSeparator) +
                     QStringLiteral("c"))}}}},
        {"empty paragraphs kept",
         {{Qt::AlignLeft, {plainRun(QStringLiteral("first"))}},
          {Qt::AlignLeft, {}},
          {Qt::AlignLeft, {plainRun(QStringLiteral("third"))}},
          {Qt::AlignLeft, {}}}},
        {"empty document", {{Qt::AlignLeft, {}}}},
    };
}

} // namespace

// Each RoundTripCase is run as its own test.
class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, WrittenTextReadsBackTheSame) {
    QTextDocument original;
    // The expected spec is read back from the built document rather than taken from the case, so
    // both sides pass through the same extract() and Qt's own handling of the formats.
    build(GetParam().document, original);
    const DocumentSpec expected = extract(original);

    const QString rtf = writeRtf(original);
    ASSERT_TRUE(isRtf(rtf));
    // Every character of the written RTF must be below 0x80; non-ASCII letters have to be written
    // as escapes.
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << "RTF text must be plain ASCII";

    QTextDocument read;
    read.setDefaultFont(original.defaultFont()); // the editor's own font, as in the widget
    ASSERT_TRUE(readRtf(rtf, read)) << rtf.toStdString();
    // The written RTF goes into the failure output, so a mismatch shows what was actually stored.
    EXPECT_EQ(extract(read), expected) << rtf.toStdString();

    // Writing the read document again gives the same text: notes do not drift per save.
    EXPECT_EQ(writeRtf(read), rtf);
}

// googletest needs test names made only of letters, digits and underscores, so spaces become
// underscores and hyphens are dropped: "non-Latin letters" becomes "nonLatin_letters".
INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             name.remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

TEST(RtfReader, ReadsTheRichEditorsOwnOutput) {
    // The shape the class library's rich editor writes: code-page escapes, \uN with an
    // ANSI fallback, a font with its own charset, \plain and \pard resets.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 "
        "Arial;}{\\f1\\fnil\\fcharset204{\\*\\panose 02020603050405020304} Times New "
        "Roman;}}\r\n{\\colortbl ;\\red0\\green128\\blue0;}\r\n{\\*\\generator Msftedit "
        "5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs20 Caf\\'e9\\b0\\par\r\n"
        "\\pard\\cf1\\i\\f1\\fs24 \\'cf\\'f0\\'e8\\cf0\\i0\\f0\\fs20  \\u8364\\'80 \\{x\\}\\par\r\n"
        "\\pard\\plain\\ul under\\ulnone  done\\par\r\n}\r\n");
    QTextDocument document;
    ASSERT_TRUE(readRtf(rtf, document));
    EXPECT_EQ(textOf(document), QString::fromUtf8("Café\nПри € {x}\nunder done"));
    const DocumentSpec spec = extract(document);
    ASSERT_EQ(spec.size(), 3u);
    EXPECT_EQ(spec[0].alignment, Qt::AlignHCenter);
    EXPECT_TRUE(spec[0].runs.at(0).bold);
    // \fs counts half-points, so \fs20 gives 10 points and \fs24 in the second paragraph gives 12.
    EXPECT_EQ(spec[0].runs.at(0).points, 10);
    // \pard resets the paragraph, so the \qc of the first paragraph does not carry into the
    // second.
    EXPECT_EQ(spec[1].alignment, Qt::AlignLeft);
    EXPECT_EQ(spec[1].runs.at(0).family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(spec[1].runs.at(0).color, QColor(0, 128, 0));
    EXPECT_TRUE(spec[1].runs.at(0).italic);
    EXPECT_EQ(spec[1].runs.at(0).points, 12);
    EXPECT_TRUE(spec[2].runs.at(0).underline);
    EXPECT_EQ(spec[2].runs.at(0).points, 12) << "\\plain resets the size to 12 points";
}

// Text that is not RTF loads as plain text, braces included. isRtf() looks only for "{\rtf" at the
// start after leading white space, so "rtf1 {\rtf" is refused and "  \r\n{\rtf1}" is taken.
TEST(RtfReader, PlainTextOpensAsPlainText) {
    QTextDocument document;
    loadRichOrPlainText(QStringLiteral("Call after 6 {not rtf}\nsecond line"), document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Call after 6 {not rtf}\nsecond line"));
    EXPECT_FALSE(isRtf(QStringLiteral("rtf1 {\\rtf")));
    EXPECT_TRUE(isRtf(QStringLiteral("  \r\n{\\rtf1}")));
}

// Nesting 5000 groups deep must not stop the reader, and it counts as damaged input.
TEST(RtfReader, DamagedRtfOpensAsItsText) {
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(5000, QLatin1Char('{')) +
                         QStringLiteral("x") + QString(5000, QLatin1Char('}')) +
                         QStringLiteral("}");
    const QStringList damaged = {
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Hello"), // cut short
        QStringLiteral("{\\rtf1 Hello}}}"),                                  // extra braces
        QStringLiteral("{\\rtf"),                                            // header only
        QStringLiteral("{\\rtfx no header word}"),
        QStringLiteral("{\\rtf1 \\'zz\\u\\uc-5\\fs-20\\'"), // broken escapes, cut short
        deep,
    };
    // For each damaged input, readRtf() reports failure and the document holds the whole input as
    // plain text, so nothing the user stored is lost.
    for (const QString& text : damaged) {
        QTextDocument document;
        EXPECT_FALSE(readRtf(text, document)) << text.left(60).toStdString();
        EXPECT_EQ(document.toPlainText(), text) << text.left(60).toStdString();
    }
}

TEST(RtfReader, OddButValidInputStillReads) {
    const struct {
        QString rtf;
        QString text;
    } cases[] = {
        {QStringLiteral("{\\rtf1 \\uc0\\u1055\\u1088 ok\\par}"), QString::fromUtf8("Прok")},
        {QStringLiteral("{\\rtf1 \\uc2\\u1055\\'3f\\'3fX\\par}"), QString::fromUtf8("ПX")},
        {QStringLiteral("{\\rtf1 a\\~b\\-c\\emdash d\\par}"), QString::fromUtf8("a\u00a0bc—d")},
        {QStringLiteral("{\\rtf1 {\\*\\unknowndest secret}{\\field{\\*\\fldinst HYPERLINK "
                        "x}{\\fldrslt shown}}\\par}"),
         QStringLiteral("shown")},
        {QStringLiteral("{\\rtf1 line one\\line two\\par}\r\n"),
         QStringLiteral("line one") + QChar(QChar::LineSeparator) + QStringLiteral("two")},
    };
    for (const auto& c : cases) {
        QTextDocument document;
        EXPECT_TRUE(readRtf(c.rtf, document)) << c.rtf.toStdString();
        EXPECT_EQ(textOf(document), c.text) << c.rtf.toStdString();
    }
}
