/*
 * Writes a QTextDocument as RTF in two passes. A Collector walks blocks and fragments, turns each
 * fragment's format into a RunStyle and merges neighbouring fragments with equal styles, building
 * font and colour tables in order of first use. writeRtf then emits the header with both tables
 * and writes each paragraph as \pard plus its alignment word, followed by its runs. Before each
 * run it writes only the control words that differ from the last written style. The starting
 * RunStyle matches the RTF reader's initial state, so the first run writes only what differs from
 * font 0, 12 points and automatic colour.
 */
#include "platform/widgets/rtf/RtfWriter.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>
#include <vector>

namespace pavilo::rtf {

namespace {

// Run attributes in RTF units: font and color are table indices, and halfPoints 24 is 12 points.
struct RunStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = 0;
    int halfPoints = 24;
    int color = 0; // index in the colour table, 0 automatic

    bool operator==(const RunStyle&) const = default;
};

struct Run {
    RunStyle style;
    QString text;
};

struct Paragraph {
    Qt::Alignment alignment;
    std::vector<Run> runs;
};

// Takes the first entry of the font's family list, else its single family.
QString familyOf(const QFont& font) {
    const QStringList families = font.families();
    return families.isEmpty() ? font.family() : families.first();
}

// Text of a font name or of the document: printable ASCII as it is, the three RTF
// characters escaped, everything else as \uN? (signed 16-bit, '?' as the fallback).
void appendEscaped(QString& out, QStringView text, bool inFontName) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            out += QLatin1String("\\line ");
        } else if (u == 0x00a0) {
            out += QLatin1String("\\~");
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20 || (inFontName && u == ';')) {
            continue;
        } else if (u < 0x7f) {
            out += c;
        } else {
            out += QLatin1String("\\u");
            out += QString::number(u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u));
            out += QLatin1Char('?');
        }
    }
}

class Collector {
public:
    explicit Collector(const QTextDocument& document) : document_(document) {
        // Index 0 is reserved so that \cf0 means automatic; colorIndex searches from 1.
        colors_.push_back(QColor()); // entry 0: automatic
    }

    std::vector<Paragraph> collect() {
        std::vector<Paragraph> paragraphs;
        // Every block becomes a paragraph, even an empty one, so blank lines survive a round trip.
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            Paragraph paragraph;
            paragraph.alignment = block.blockFormat().alignment();
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || fragment.text().isEmpty())
                    continue;
                const RunStyle style = styleOf(fragment.charFormat());
                // Adjacent fragments that differ only in properties RunStyle ignores are merged
                // into one run.
                if (!paragraph.runs.empty() && paragraph.runs.back().style == style)
                    paragraph.runs.back().text += fragment.text();
                else
                    paragraph.runs.push_back(Run{style, fragment.text()});
            }
            paragraphs.push_back(std::move(paragraph));
        }
        // A document without text still names a font, so the \f0 that \deff0 points to exists.
        if (fonts_.isEmpty())
            fonts_.push_back(familyOf(document_.defaultFont()));
        return paragraphs;
    }

    const QStringList& fonts() const { return fonts_; }
    const std::vector<QColor>& colors() const { return colors_; }

private:
    // RTF sizes are in points; a screen font set in pixels is written at the size it shows.
    static double pointsOf(const QFont& font) {
        if (font.pointSizeF() > 0)
            return font.pointSizeF();
        if (font.pixelSize() <= 0)
            return -1;
        if (QGuiApplication::instance())
            return QFontInfo(font).pointSizeF();
        return font.pixelSize() * 72.0 / 96.0;
    }

    RunStyle styleOf(const QTextCharFormat& format) {
        const QFont base = document_.defaultFont();
        // Properties the format leaves unset come from the document's default font.
        const QFont font = format.font().resolve(base);
        RunStyle style;
        // DemiBold and heavier weights count as bold, since RTF bold is only on or off.
        style.bold = font.weight() >= QFont::DemiBold;
        style.italic = font.italic();
        style.underline = format.fontUnderline() || font.underline();
        double points = pointsOf(font);
        // An unsized font takes the default font's size, and 10 points if that is unsized too.
        if (points <= 0)
            points = pointsOf(base) > 0 ? pointsOf(base) : 10.0;
        // Rounded to half points, with a minimum of 1: 10.3 points gives lround(20.6) = 21, so
        // \fs21.
        style.halfPoints = std::max(1, static_cast<int>(std::lround(points * 2)));
        style.font = fontIndex(familyOf(font));
        // Only an explicit foreground brush gets a colour table entry; all other text stays
        // automatic.
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush)
            style.color = colorIndex(format.foreground().color());
        return style;
    }

    int fontIndex(const QString& family) {
        const int at = static_cast<int>(fonts_.indexOf(family));
        if (at >= 0)
            return at;
        fonts_.push_back(family);
        return static_cast<int>(fonts_.size()) - 1;
    }

    // Colours are compared by RGB alone, so entries that differ only in alpha share one index.
    int colorIndex(const QColor& color) {
        const QRgb rgb = color.rgb();
        for (size_t i = 1; i < colors_.size(); ++i)
            if (colors_[i].rgb() == rgb)
                return static_cast<int>(i);
        colors_.push_back(QColor::fromRgb(rgb));
        return static_cast<int>(colors_.size()) - 1;
    }

    const QTextDocument& document_;
    QStringList fonts_; // in the order of first use, so the first run's font is \f0
    std::vector<QColor> colors_;
};

// Control words that take the written state to the wanted one.
QString styleChange(const RunStyle& from, const RunStyle& to) {
    // Writes nothing for an attribute that is unchanged. For example, going from bold 24 to plain
    // 20 writes \b0\fs20.
    QString words;
    if (from.bold != to.bold)
        words += to.bold ? QLatin1String("\\b") : QLatin1String("\\b0");
    if (from.italic != to.italic)
        words += to.italic ? QLatin1String("\\i") : QLatin1String("\\i0");
    if (from.underline != to.underline)
        words += to.underline ? QLatin1String("\\ul") : QLatin1String("\\ulnone");
    if (from.font != to.font)
        words += QStringLiteral("\\f%1").arg(to.font);
    if (from.halfPoints != to.halfPoints)
        words += QStringLiteral("\\fs%1").arg(to.halfPoints);
    if (from.color != to.color)
        words += QStringLiteral("\\cf%1").arg(to.color);
    return words;
}

// Only horizontal flags count, tested centre first. Left and anything else write nothing, since
// the \pard before it already means left.
QString alignmentWord(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("\\qc");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("\\qj");
    if (alignment & (Qt::AlignRight))
        return QStringLiteral("\\qr");
    return QString();
}

} // namespace

QString writeRtf(const QTextDocument& document) {
    Collector collector(document);
    const std::vector<Paragraph> paragraphs = collector.collect();

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    const QStringList& fonts = collector.fonts();
    for (int i = 0; i < fonts.size(); ++i) {
        // Every font is written with charset 0 and the \fnil family, whatever the real font is.
        out += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i);
        appendEscaped(out, fonts[i], true);
        out += QLatin1String(";}");
    }
    out += QLatin1String("}\r\n");
    const std::vector<QColor>& colors = collector.colors();
    // The colour table is written only when some run uses a colour. Its leading ';' is the empty
    // entry 0.
    if (colors.size() > 1) {
        out += QLatin1String("{\\colortbl ;");
        for (size_t i = 1; i < colors.size(); ++i)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(colors[i].red())
                       .arg(colors[i].green())
                       .arg(colors[i].blue());
        out += QLatin1String("}\r\n");
    }
    out += QLatin1String("\\viewkind4\\uc1");

    RunStyle written; // the reader's start: \f0 (\deff0), 12 points, automatic colour
    for (const Paragraph& paragraph : paragraphs) {
        // \pard resets alignment for each paragraph, but character state carries over, so the next
        // paragraph writes only the changes from the last run.
        out += QLatin1String("\\pard");
        out += alignmentWord(paragraph.alignment);
        for (const Run& run : paragraph.runs) {
            out += styleChange(written, run.style);
            written = run.style;
            // Each run comes right after a control word (\pard, an alignment word or a style
            // change), so this space is always that word's delimiter and never becomes text.
            out += QLatin1Char(' ');
            appendEscaped(out, run.text, false);
        }
        // The last paragraph also ends with \par; the reader opens its next block only when more
        // content follows.
        out += QLatin1String("\\par\r\n");
    }
    out += QLatin1String("}\r\n");
    return out;
}

} // namespace pavilo::rtf
