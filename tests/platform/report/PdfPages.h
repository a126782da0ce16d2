#pragma once

// Reading what a PDF file really shows: every word with its box (pdftotext -bbox) and the
// pages as pictures (pdftoppm).

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace pavilo::report::test {

struct PdfWord {
    int page = 0; // from 1
    QRectF box;   // points from the page's top left corner
    QString text;
};

inline std::vector<PdfWord> pdfWords(const QString& pdfFile) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!process.waitForFinished(60000))
        return words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back(PdfWord{page, QRectF(from, to), m.captured(5)});
    }
    return words;
}

// The pages as pictures at the given resolution, page 1 first.
inline std::vector<QImage> pdfPagePictures(const QString& pdfFile, int dpi, const QString& prefix) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                               QStringLiteral("-png"), pdfFile, prefix});
    std::vector<QImage> pictures;
    if (!process.waitForFinished(60000))
        return pictures;
    for (int page = 1;; ++page) {
        QImage picture;
        // pdftoppm numbers the files with as many digits as the page count needs.
        bool found = false;
        for (int digits = 1; digits <= 3 && !found; ++digits) {
            const QString name =
                QStringLiteral("%1-%2.png").arg(prefix).arg(page, digits, 10, QLatin1Char('0'));
            found = picture.load(name);
        }
        if (!found)
            break;
        pictures.push_back(picture);
    }
    return pictures;
}

// Whether any pixel of the picture is this colour, give or take a few steps per channel.
inline bool hasColour(const QImage& picture, const QColor& colour, int tolerance = 6) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

} // namespace pavilo::report::test
