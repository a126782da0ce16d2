/*
 * Checks LabelSheet, which lays labels out on a Letter sheet from a stock or custom layout and
 * calls back for each label place while printing through a PageCanvas. A run calls OnReportBefore
 * once, then for each place OnLabelPrint, with drawing cut to that label, then OnLabelAfter, whose
 * true answer moves on in row or column order and opens a new page after a sheet's last place.
 * LabelRun records where each place landed, so the tests can compare geometry, drawn operations, a
 * preview image and the words of a rendered PDF.
 */
#include "platform/report/LabelSheet.h"

#include "PdfPages.h"
#include "ReportTestSupport.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"
#include "support/TestSandbox.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace pavilo::report;

namespace {

// A run of `count` labels after `blanks` empty ones; label n (from 1) prints "Label<n>" and
// "Line<n>", after a heading in the top margin.
struct LabelRun {
    LabelSheet sheet;
    Document document;
    std::vector<QRectF> rects;    // inches, per label printed or left blank, in fill order
    std::vector<int> sheets;      // page of each
    std::vector<double> lineTops; // the current line when each label began
    // How many times OnReportBefore ran; a run expects one call even when it spills onto a second
    // sheet.
    int before = 0;

    // Prints a heading in the canvas's own font before the sheet takes over, then fills blanks +
    // count places. The handlers read the local position by reference, so the sheet must not print
    // again once this constructor returns.
    LabelRun(LabelBrand brand, bool byRow, int blanks, int count) {
        sheet.setBrand(brand);
        sheet.FillByRow = byRow;
        PageCanvas canvas(document);
        canvas.setPageSetup(sheet.pageSetup());
        canvas.setFont(QStringLiteral("Arial"), 12);
        canvas.printCentered(QStringLiteral("Heading"));
        int position = 0;
        sheet.OnReportBefore = [&](LabelSheet& s) {
            ++before;
            s.canvas().setFont(QStringLiteral("Arial"), 10);
        };
        sheet.OnLabelPrint = [&](LabelSheet& s) {
            rects.push_back(s.labelRect());
            sheets.push_back(s.canvas().pageNumber());
            lineTops.push_back(s.canvas().lineTop());
            // n numbers printed labels from 1: with one blank, place 0 gives n 0 and stays empty,
            // and place 1 prints Label1. Blank places are still recorded above, so the vectors are
            // indexed by place, not by label number.
            const int n = position - blanks + 1;
            if (n < 1)
                return;
            s.canvas().printLeft(QStringLiteral("Label%1").arg(n), s.labelLeft() + 0.1);
            s.canvas().newLine();
            s.canvas().printLeft(QStringLiteral("Line%1").arg(n), s.labelLeft() + 0.1);
        };
        // position is the zero-based place just finished; with one blank and four labels, places 0
        // to 4 print and the answer after place 4 is false.
        sheet.OnLabelAfter = [&](LabelSheet&) { return ++position < blanks + count; };
        sheet.print(canvas);
    }
};

TEST(LabelSheet, StocksHaveTheirGeometry) {
    struct Case {
        LabelBrand brand;
        LabelLayout layout;
    } cases[] = {
        {LabelBrand::Avery5160, {3, 10, 2.625, 1, 0.188, 0.5, 2.75, 1, 0.1}},
        {LabelBrand::Avery5390, {2, 4, 3.5, 2.167, 0.75, 1.167, 3.5, 2.167, 0.1}},
    };
    for (const Case& c : cases) {
        LabelSheet sheet;
        sheet.setBrand(c.brand);
        EXPECT_EQ(sheet.layout(), c.layout);
        // The last label lies on the Letter page.
        const QRectF last = sheet.labelRectAt(c.layout.columns - 1, c.layout.rows - 1);
        EXPECT_LE(last.right(), 8.5);
        EXPECT_LE(last.bottom(), 11.0);
    }
    // A custom brand keeps the layout it is given.
    LabelSheet sheet;
    LabelLayout own{1, 1, 4, 4, 1, 1, 4, 4, 0.2};
    // setLayout comes first, and setBrand(Custom) afterwards leaves the given layout in place.
    sheet.setLayout(own);
    sheet.setBrand(LabelBrand::Custom);
    EXPECT_EQ(sheet.layout(), own);
}

TEST(LabelSheet, FillsByRowOrByColumnAndStartsNewSheets) {
    struct Case {
        LabelBrand brand;
        bool byRow;
        std::vector<QPoint> firstPlaces; // column, row of labels 1, 2, 3, ...
    } cases[] = {
        {LabelBrand::Avery5160, true, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {LabelBrand::Avery5160, false, {{0, 0}, {0, 1}, {0, 2}}},
        {LabelBrand::Avery5390, true, {{0, 0}, {1, 0}, {0, 1}}},
        {LabelBrand::Avery5390, false, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}},
    };
    // Filled by row, the 5160 fourth label wraps to column 0 of row 1, so a row holds three;
    // filled by column, the 5390 fifth label moves to column 1, so a column holds four. One label
    // past a full sheet must land at (0, 0) on page 2.
    for (const Case& c : cases) {
        LabelSheet probe;
        probe.setBrand(c.brand);
        const int perSheet = probe.labelsPerSheet();
        LabelRun run(c.brand, c.byRow, 0, perSheet + 1);
        SCOPED_TRACE(perSheet);
        EXPECT_EQ(run.before, 1);
        ASSERT_EQ(static_cast<int>(run.rects.size()), perSheet + 1);
        for (std::size_t i = 0; i < c.firstPlaces.size(); ++i)
            EXPECT_EQ(run.rects[i], probe.labelRectAt(c.firstPlaces[i].x(), c.firstPlaces[i].y()))
                << i;
        // The canvas line starts 0.1 inch below each label's top, on both sheets.
        for (std::size_t i = 0; i < run.rects.size(); ++i)
            EXPECT_DOUBLE_EQ(run.lineTops[i], run.rects[i].top() + 0.1) << i;
        // The last place of a sheet, then the first place of a new one.
        EXPECT_EQ(run.rects[perSheet - 1],
                  probe.labelRectAt(probe.layout().columns - 1, probe.layout().rows - 1));
        EXPECT_EQ(run.sheets[perSheet - 1], 1);
        EXPECT_EQ(run.rects[perSheet], probe.labelRectAt(0, 0));
        EXPECT_EQ(run.sheets[perSheet], 2);
        EXPECT_EQ(run.document.pageCount(), 2);
    }
}

// Without OnLabelAfter nothing asks for another place, so one label and one page come out.
TEST(LabelSheet, WithoutAnAfterEventPrintsOneLabel) {
    LabelSheet sheet;
    Document document;
    PageCanvas canvas(document);
    int printed = 0;
    sheet.OnLabelPrint = [&](LabelSheet&) { ++printed; };
    sheet.print(canvas);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(document.pageCount(), 1);
}

TEST(LabelSheet, EachLabelsDrawingIsCutToItsRectangle) {
    LabelSheet sheet;
    Document document;
    PageCanvas canvas(document);
    sheet.OnLabelPrint = [&](LabelSheet& s) {
        s.canvas().setFont(QStringLiteral("Arial"), 36);
        // Both the 60-W text at 36 points and the page-wide diagonal line overflow the label, so
        // every kept operation shows the cut.
        for (int i = 0; i < 4; ++i) { // far wider and taller than the label
            s.canvas().printLeft(QString(60, QLatin1Char('W')), s.labelLeft() + 0.1);
            s.canvas().newLine();
        }
        s.canvas().line(0, 0, 8.5, 11);
    };
    sheet.print(canvas);
    // Drawn operations are in points, 72 per inch; the 0.01 margin absorbs rounding.
    const QRectF label = inchesToPoints(sheet.labelRectAt(0, 0));
    ASSERT_EQ(document.pageCount(), 1);
    int texts = 0;
    for (const DrawOp& op : document.pages[0].ops) {
        if (op.previewOnly)
            continue;
        if (const auto* text = std::get_if<TextOp>(&op.shape)) {
            ++texts;
            EXPECT_TRUE(label.adjusted(-0.01, -0.01, 0.01, 0.01).contains(text->rect));
        } else if (const auto* line = std::get_if<LineOp>(&op.shape)) {
            EXPECT_TRUE(label.adjusted(-0.01, -0.01, 0.01, 0.01).contains(line->from));
            EXPECT_TRUE(label.adjusted(-0.01, -0.01, 0.01, 0.01).contains(line->to));
        }
    }
    EXPECT_GE(texts, 1); // lines wholly below the label are left out

    // What is printed shows no ink beyond the label.
    if (!test::haveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = pavilo::test::sandboxPath() + QStringLiteral("/cut.pdf");
    PdfRenderer().write(document, pdf);
    // At 72 dpi one pixel is one point, so pixel positions compare directly with the label
    // rectangle; a one-pixel margin allows for edge pixels.
    const auto pictures = test::pdfPagePictures(pdf, 72, pavilo::test::sandboxPath() + "/cut");
    ASSERT_EQ(pictures.size(), 1u);
    const QImage page = pictures[0].convertToFormat(QImage::Format_RGB32);
    int inside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Pixels lighter than mid grey count as paper.
            if (qGray(page.pixel(x, y)) > 128)
                continue;
            if (label.adjusted(-1, -1, 1, 1).contains(QPointF(x, y)))
                ++inside;
            else
                ADD_FAILURE() << "ink at " << x << "," << y;
        }
    EXPECT_GT(inside, 0);
}

TEST(LabelSheet, OutlinesShowInThePreviewOnly) {
    LabelRun run(LabelBrand::Avery5160, true, 0, 2);
    const Page& page = run.document.pages.at(0);
    // 612 by 792 pixels is a Letter page at 72 dpi, matching the resolution and scale 1.0 passed
    // to paintPage.
    QImage preview(612, 792, QImage::Format_RGB32);
    preview.fill(Qt::white);
    {
        QPainter painter(&preview);
        paintPage(painter, page, 72, 1.0, PaintTarget::Preview);
    }
    // The outline colour, within a tolerance of 12, must appear in the preview and be absent from
    // the PDF, which receives only printed operations.
    EXPECT_TRUE(test::hasColour(preview, QColor(0xC0, 0xDC, 0xC0), 12));

    if (!test::haveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = pavilo::test::sandboxPath() + QStringLiteral("/outlines.pdf");
    PdfRenderer().write(run.document, pdf);
    const auto pictures = test::pdfPagePictures(pdf, 72, pavilo::test::sandboxPath() + "/outl");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FALSE(test::hasColour(pictures[0], QColor(0xC0, 0xDC, 0xC0), 12));
}

// Every word of a printed run lies inside the label its place in the fill order gives, the
// heading above the first row, and labels beyond a sheet on the next page.
TEST(LabelSheet, PrintedWordsLieInTheirLabels) {
    if (!test::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        LabelBrand brand;
        bool byRow;
        int blanks;
        int count;
    } cases[] = {
        {LabelBrand::Avery5160, true, 0, 5},  {LabelBrand::Avery5160, false, 0, 5},
        {LabelBrand::Avery5160, true, 1, 4},  {LabelBrand::Avery5160, false, 10, 4},
        {LabelBrand::Avery5160, true, 29, 3}, {LabelBrand::Avery5160, false, 29, 3},
        {LabelBrand::Avery5390, true, 0, 3},  {LabelBrand::Avery5390, false, 0, 3},
        {LabelBrand::Avery5390, true, 1, 3},  {LabelBrand::Avery5390, false, 4, 3},
        {LabelBrand::Avery5390, true, 7, 2},  {LabelBrand::Avery5390, false, 7, 2},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("brand %1 byRow %2 blanks %3")
                         .arg(int(c.brand))
                         .arg(c.byRow)
                         .arg(c.blanks)
                         .toStdString());
        LabelRun run(c.brand, c.byRow, c.blanks, c.count);
        const QString pdf =
            pavilo::test::sandboxPath() + QStringLiteral("/words%1.pdf").arg(++file);
        PdfRenderer().write(run.document, pdf);
        const auto words = test::pdfWords(pdf);
        const int perSheet = run.sheet.labelsPerSheet();
        // The last place used is blanks + count − 1, and dividing it by the places per sheet gives
        // the zero-based page: a 5390 sheet holds 2 × 4 = 8, so 7 blanks and 2 labels use places 7
        // and 8, ending sheet 1 and opening sheet 2.
        EXPECT_EQ(run.document.pageCount(), (c.blanks + c.count - 1) / perSheet + 1);
        // The heading must sit on page 1, between HeadingTop less 1 point and the top of the first
        // label row.
        const double firstRowTop = inchesToPoints(run.sheet.layout().top);
        int seen = 0;
        for (const test::PdfWord& word : words) {
            if (word.text == QStringLiteral("Heading")) {
                EXPECT_EQ(word.page, 1);
                EXPECT_LT(word.box.bottom(), firstRowTop);
                EXPECT_GE(word.box.top(), inchesToPoints(LabelSheet::HeadingTop) - 1);
                continue;
            }
            // Every other word must be LabelN or LineN; dropping the five- or four-letter prefix
            // leaves N, and any other word yields 0 and stops the case.
            const int n = word.text.mid(word.text.startsWith(u"Label") ? 5 : 4).toInt();
            ASSERT_GE(n, 1) << word.text.toStdString();
            // Label n sits at place blanks + n − 1, the same index LabelRun used when it recorded
            // rectangles and pages.
            const std::size_t place = static_cast<std::size_t>(c.blanks + n - 1);
            ASSERT_LT(place, run.rects.size());
            EXPECT_EQ(word.page, run.sheets[place]);
            EXPECT_TRUE(inchesToPoints(run.rects[place]).contains(word.box))
                << word.text.toStdString() << " at " << word.box.x() << "," << word.box.y();
            ++seen;
        }
        EXPECT_EQ(seen, 2 * c.count);
    }
}

} // namespace

// A label line keeps its size when it fits the area inside the border, is set smaller
// (never below 6 points) when it does not, and only then loses its end to an ellipsis;
// centred lines measure from their centre. The canvas keeps its font.
TEST(LabelSheet, ALineTooWideIsSetSmallerThenCutWithAnEllipsis) {
    const QString tooWideAt10 = QStringLiteral("Meyer Longarm Quilting, 4410 Fillmore Street");
    const QString tooWideAt6 = QString(40, QLatin1Char('W')) + QStringLiteral(" end");
    struct Case {
        const char* what;
        QString text;
        HAlign align;
        bool smaller;
        bool cut;
    } cases[] = {
        {"fits", QStringLiteral("Grand Haven"), HAlign::Left, false, false},
        {"too wide at the label's size", tooWideAt10, HAlign::Left, true, false},
        {"too wide centred", tooWideAt10, HAlign::Center, true, false},
        {"too wide even at 6 points", tooWideAt6, HAlign::Left, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelSheet sheet;
        Document document;
        PageCanvas canvas(document);
        canvas.setPageSetup(sheet.pageSetup());
        double x = 0;
        sheet.OnLabelPrint = [&](LabelSheet& s) {
            s.canvas().setFont(QStringLiteral("Arial"), 10);
            // A centred line is placed by its centre, the middle of the label; a left line starts
            // at the left edge of the print rectangle, inside the border.
            x = c.align == HAlign::Center ? s.labelLeft() + s.labelWidth() / 2
                                          : s.printRect().left();
            s.printLine(c.text, x, c.align);
            // printLine may draw the text smaller, but the canvas must keep its font size of 10.
            EXPECT_EQ(s.canvas().font().size, 10);
        };
        sheet.print(canvas);
        const TextOp* printed = nullptr;
        // The last non-preview text operation on page 1 is taken as the printed line.
        for (const DrawOp& op : document.pages.at(0).ops)
            if (const auto* text = std::get_if<TextOp>(&op.shape); text && !op.previewOnly)
                printed = text;
        ASSERT_NE(printed, nullptr);
        EXPECT_EQ(printed->font.size < 10, c.smaller) << printed->font.size;
        EXPECT_GE(printed->font.size, LabelSheet::MinimumLineSize);
        EXPECT_EQ(printed->text.endsWith(QChar(0x2026)), c.cut) << printed->text.toStdString();
        if (!c.cut)
            EXPECT_EQ(printed->text, c.text);
        else
            EXPECT_TRUE(c.text.startsWith(printed->text.chopped(1)));
        const QRectF area = inchesToPoints(sheet.labelRectAt(0, 0))
                                .adjusted(7.2, 7.2, -7.2, -7.2); // the border of 0.1 inch
        const double width = textWidth(printed->font, printed->text);
        // A centred line's left edge is its centre in points less half its measured width; both
        // edges get 0.01 point of tolerance.
        const double left =
            c.align == HAlign::Center ? inchesToPoints(x) - width / 2 : printed->rect.left();
        EXPECT_GE(left + 0.01, area.left());
        EXPECT_LE(left + width, area.right() + 0.01);
    }
}
