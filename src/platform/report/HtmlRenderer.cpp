/*
 * Renders a generated Document as one self-contained HTML file. Each page becomes a relatively
 * positioned div sized in points. Inside it, an SVG layer holds lines and boxes, and absolutely
 * positioned divs and images hold text and pictures. Pictures are embedded as base64 PNG data
 * URLs, so nothing else has to sit beside the file. toHtml builds the whole text in memory as
 * UTF-8, write passes it to writeWholeFile, and operations marked previewOnly are left out
 * everywhere.
 */
#include "platform/report/HtmlRenderer.h"

#include "platform/report/WholeFile.h"

#include <QBuffer>
#include <QTextStream>

namespace pavilo::report {

namespace {

// Every length written goes through this, with two decimals, so 72.5 becomes "72.50".
QString pt(double value) {
    return QString::number(value, 'f', 2);
}

// HexRgb yields "#rrggbb", so any alpha of the colour is dropped.
QString cssColor(const QColor& color) {
    return color.name(QColor::HexRgb);
}

void writeText(QTextStream& out, const TextOp& text) {
    // Any alignment other than Left or Center is written as right.
    const char* align = text.align == HAlign::Left     ? "left"
                        : text.align == HAlign::Center ? "center"
                                                       : "right";
    out << "<div class=\"t\" style=\"left:" << pt(text.rect.x()) << "pt;top:" << pt(text.rect.y())
        << "pt;width:" << pt(text.rect.width()) << "pt;height:" << pt(text.rect.height())
        << "pt;font-family:'" << text.font.family.toHtmlEscaped()
        << "';font-size:" << pt(text.font.size) << "pt;text-align:" << align;
    if (text.font.bold)
        out << ";font-weight:bold";
    if (text.font.italic)
        out << ";font-style:italic";
    if (text.font.underline)
        out << ";text-decoration:underline";
    // Black is the browser default, so only other colours add a color rule.
    if (text.color != Qt::black)
        out << ";color:" << cssColor(text.color);
    // pre keeps the spaces and line breaks of the text, and pre-wrap also lets it wrap within the
    // div's width.
    out << ";white-space:" << (text.wrap ? "pre-wrap" : "pre") << "\">" << text.text.toHtmlEscaped()
        << "</div>\n";
}

void writePage(QTextStream& out, const Page& page) {
    out << "<div class=\"page\" style=\"width:" << pt(page.size.width())
        << "pt;height:" << pt(page.size.height()) << "pt\">\n";
    // The viewBox equals the size in points, so SVG user units are points and line and box
    // coordinates need no unit.
    out << "<svg width=\"" << pt(page.size.width()) << "pt\" height=\"" << pt(page.size.height())
        << "pt\" viewBox=\"0 0 " << pt(page.size.width()) << ' ' << pt(page.size.height())
        << "\">\n";
    // The first pass writes only lines and boxes into the SVG. Because the SVG comes first in the
    // page div, the text and images of the second pass are drawn over them.
    for (const DrawOp& op : page.ops) {
        if (op.previewOnly)
            continue;
        if (const auto* line = std::get_if<LineOp>(&op.shape)) {
            out << "<line x1=\"" << pt(line->from.x()) << "\" y1=\"" << pt(line->from.y())
                << "\" x2=\"" << pt(line->to.x()) << "\" y2=\"" << pt(line->to.y())
                << "\" stroke=\"" << cssColor(line->pen.color) << "\" stroke-width=\""
                << pt(line->pen.width) << "\"/>\n";
        } else if (const auto* box = std::get_if<BoxOp>(&op.shape)) {
            out << "<rect x=\"" << pt(box->rect.x()) << "\" y=\"" << pt(box->rect.y())
                << "\" width=\"" << pt(box->rect.width()) << "\" height=\""
                << pt(box->rect.height()) << "\" fill=\""
                << (box->fill.isValid() ? cssColor(box->fill) : QStringLiteral("none"))
                << "\" stroke=\""
                << (box->outlined ? cssColor(box->pen.color) : QStringLiteral("none"))
                << "\" stroke-width=\"" << pt(box->pen.width) << "\"/>\n";
        }
    }
    out << "</svg>\n";
    // The second pass writes text and images in their order in page.ops, so later ones lie on top.
    for (const DrawOp& op : page.ops) {
        if (op.previewOnly)
            continue;
        if (const auto* text = std::get_if<TextOp>(&op.shape)) {
            writeText(out, *text);
        } else if (const auto* image = std::get_if<ImageOp>(&op.shape)) {
            // The image is encoded as PNG into memory and then inlined as a data URL.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image->image.save(&buffer, "PNG");
            out << "<img style=\"left:" << pt(image->rect.x()) << "pt;top:" << pt(image->rect.y())
                << "pt;width:" << pt(image->rect.width())
                << "pt;height:" << pt(image->rect.height()) << "pt\" src=\"data:image/png;base64,"
                << QString::fromLatin1(png.toBase64()) << "\" alt=\"\">\n";
        }
    }
    out << "</div>\n";
}

} // namespace

QByteArray HtmlRenderer::toHtml(const Document& document) const {
    QByteArray html;
    QTextStream out(&html, QIODevice::WriteOnly);
    // UTF-8 here matches the meta charset declared in the head.
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << document.title.toHtmlEscaped() << "</title>\n<style>\n"
        << "body{background:#808080;margin:0;padding:12pt}\n"
        << ".page{position:relative;background:#fff;margin:0 auto 12pt auto;overflow:hidden}\n"
        << ".page svg{position:absolute;left:0;top:0}\n"
        << ".t,.page img{position:absolute;margin:0;padding:0;line-height:1.15;overflow:visible}\n"
        << "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}\n"
        << "</style>\n</head>\n<body>\n";
    for (const Page& page : document.pages)
        writePage(out, page);
    out << "</body>\n</html>\n";
    // QTextStream buffers, so without this flush the tail of the HTML could be missing from the
    // returned bytes.
    out.flush();
    return html;
}

void HtmlRenderer::write(const Document& document, const QString& fileName) const {
    // The callback writes the whole HTML to the opened device in one call.
    writeWholeFile(fileName, [&](QIODevice& file) { file.write(toHtml(document)); });
}

} // namespace pavilo::report
