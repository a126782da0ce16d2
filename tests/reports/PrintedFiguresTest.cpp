// Figures on paper, through the page model of the shipped report project and the PDF file made
// of it: each report, filled with the largest value each of its figures can take, prints every
// figure whole inside its column and apart from its neighbours; and a figure prints in the
// desktop's number language, as the screens write it.
#include "../platform/report/PdfPages.h"
#include "ShippedProject.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/TextMeasure.h"
#include "screens/DesktopLocale.h"
#include "support/TestSandbox.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using namespace pavilo;
using namespace pavilo::report;
using namespace pavilo::report::test;

namespace {

const Currency Largest = Currency::fromRaw(999'999'999'999'900); // what the stores keep at most

QVariant amount(const char* text) {
    return QVariant::fromValue(*Currency::fromString(QString::fromLatin1(text)));
}

// The largest value a figure column can hold; none for a column that is no figure. Amounts at
// the lowest the stores keep (the widest, with its sign) but a paid amount at the largest, so
// that the balance due reaches twice the bound; prices, bids, counts, auction values and
// percents as their boxes take them; keys and item numbers at the largest a key can be.
QVariant largestValue(const QString& column) {
    const QString c = column.toLower();
    if (c.endsWith(u"_key") && !c.contains(u"id_key") && !c.contains(u"value_key"))
        return std::numeric_limits<int>::max();
    if (c.endsWith(u"item_no"))
        return std::numeric_limits<int>::max();
    if (c == u"cstmr_ord_det_price" || c == u"cstmr_actn_det_bid")
        return amount("9999999.9999");
    if (c == u"cstmr_ord_det_count")
        return 999'999'999;
    if (c == u"vndr_exp_det_item_count") // a whole count, as its cell takes it
        return amount("9999999");
    if (c == u"vndr_exp_det_item_price" || c == u"vndr_actn_item_value" ||
        c == u"vndr_actn_item_return_minimum")
        return amount("9999999.99");
    if (c.contains(u"percent") || c.contains(u"prcnt"))
        return amount("999.999");
    if (c == u"cstmr_ord_paid_amt" || c == u"cstmr_actn_paid_amt")
        return QVariant::fromValue(Largest);
    if (c.contains(u"amt") || c.contains(u"amount"))
        return QVariant::fromValue(-Largest);
    return {};
}

// What each report prints of those values, written with "," between groups and "." before the
// decimals: sums of the one row are the row's figures; the bid list's total is in cents.
const QList<QPair<const char*, QStringList>> LargestPrinted{
    {"Report_CustomerRegistrationCountList", {"2147483647", "999999999"}},
    {"Report_CustomerRegistrationList",
     {"2147483647", "9,999,999.9999", "999999999", "-99,999,999,999.99"}},
    {"Report_CustomerAuctionBidList", {"2147483647", "9,999,999.9999", "10,000,000.00"}},
    {"Report_CustomerCompetitorList", {"2147483647"}},
    {"Report_VendorAuctionItemList", {"2147483647", "9,999,999.99", "999.999"}},
    {"Report_VendorPercentReturnList",
     {"2147483647", "9,999,999.99", "999.999", "9,999,999.9999", "99,999,900.00"}},
    {"Report_VendorExpenseList", {"2147483647", "9,999,999", "9,999,999.99", "-99,999,999,999.99"}},
    {"Report_CustomerRegistraionReceipt",
     {"9,999,999.9999", "999999999", "-99,999,999,999.99", "99,999,999,999.99",
      "-199,999,999,999.98"}},
    {"Report_VendorExpenseReceipt", {"9,999,999", "9,999,999.99", "-99,999,999,999.99"}},
    {"Report_VendorAuctionItemReceipt", {"2147483647", "9,999,999.99", "999.999"}},
    {"Report_CustomerAuctionBidReceipt",
     {"2147483647", "9,999,999.9999", "-99,999,999,999.99", "99,999,999,999.99"}},
};

// A figure of `text` written with the locale's marks.
QString inLanguageOf(const QLocale& locale, const QString& text) {
    QString written;
    for (const QChar c : text)
        written += c == u'.' ? locale.decimalPoint() : c == u',' ? locale.groupSeparator() : c;
    return written;
}

bool isFigure(const QString& text) {
    static const QRegularExpression figure(QStringLiteral("^-?[0-9][0-9.,\u00a0\u202f]*$"));
    return figure.match(text).hasMatch();
}

// Where a text's ink lies across the page: a text that is no figure is cut at its box's edge.
struct Span {
    double left;
    double right;
};
Span spanOf(const TextOp& text) {
    const double width = std::min(textWidth(text.font, text.text), text.rect.width());
    switch (text.align) {
    case HAlign::Left:
        return {text.rect.left(), text.rect.left() + width};
    case HAlign::Right:
        return {text.rect.right() - width, text.rect.right()};
    case HAlign::Center:
        return {text.rect.center().x() - width / 2, text.rect.center().x() + width / 2};
    }
    return {};
}

bool onOneLine(const TextOp& a, const TextOp& b) {
    return std::abs(a.rect.center().y() - b.rect.center().y()) <
           std::min(a.rect.height(), b.rect.height()) / 2;
}

using ReportInLocale = std::tuple<int, const char*>; // LargestPrinted's row, locale

class LargestFigures : public ShippedProject, public ::testing::WithParamInterface<ReportInLocale> {
protected:
    // Every connection holds one row: each figure at its largest, the other columns samples.
    void fillAtTheLargest() {
        for (const auto& table : tables)
            fillWithOneRow(*table, largestValue);
    }
};

} // namespace

// No figure runs past its column (the box would cut its leading digits, and what is left reads
// as another number), in the page model or in the PDF file, nor prints smaller than 8 points;
// none comes closer to another text of its line than a blank; and each figure is on the page as
// the desktop writes it.
TEST_P(LargestFigures, PrintWholeInsideTheirColumnsAndApart) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const auto& [reportRow, localeName] = GetParam();
    const auto& [report, printed] = LargestPrinted.at(reportRow);
    const QLocale locale(QString::fromLatin1(localeName));
    const pavilo::test::DesktopLocale desktop(locale);
    SCOPED_TRACE(QStringLiteral("%1 in %2").arg(report, localeName).toStdString());
    fillAtTheLargest();
    const Document document = generate(*loadProjectFile(ProjectFile).find(report));

    const QString pdf = pavilo::test::sandboxPath() + QStringLiteral("/figures.pdf");
    PdfRenderer().write(document, pdf);
    const std::vector<PdfWord> words = pdfWords(pdf);
    const QStringList texts = document.texts();
    for (const QString& figure : printed)
        EXPECT_TRUE(texts.contains(inLanguageOf(locale, figure)))
            << inLanguageOf(locale, figure).toStdString() << " not in "
            << texts.join(" | ").toStdString();
    for (int pageNumber = 1; pageNumber <= document.pageCount(); ++pageNumber) {
        const Page& page = document.pages[pageNumber - 1];
        std::vector<const TextOp*> lineTexts;
        for (const DrawOp& op : page.ops)
            if (const auto* text = std::get_if<TextOp>(&op.shape); text && !text->wrap)
                lineTexts.push_back(text);
        for (const TextOp* figure : lineTexts) {
            if (!isFigure(figure->text))
                continue;
            SCOPED_TRACE(figure->text.toStdString());
            EXPECT_LE(textWidth(figure->font, figure->text), figure->rect.width());
            EXPECT_GE(figure->font.size, 8.0);
            // The file draws it where the page model has it: inside its box, as one word.
            const Span span = spanOf(*figure);
            const PdfWord* drawn = nullptr;
            for (const PdfWord& word : words)
                if (word.page == pageNumber && word.text == figure->text &&
                    figure->rect.top() <= word.box.center().y() &&
                    word.box.center().y() <= figure->rect.bottom() &&
                    (!drawn || std::abs(word.box.left() - span.left) <
                                   std::abs(drawn->box.left() - span.left)))
                    drawn = &word;
            ASSERT_NE(drawn, nullptr) << "not one word of the file";
            EXPECT_GE(drawn->box.left(), figure->rect.left() - 0.1);
            EXPECT_LE(drawn->box.right(), figure->rect.right() + 0.1);
            for (const TextOp* other : lineTexts) {
                if (other == figure || !onOneLine(*figure, *other))
                    continue;
                const Span beside = spanOf(*other);
                FontSpec smaller =
                    figure->font.size < other->font.size ? figure->font : other->font;
                const double gap = std::max(beside.left - span.right, span.left - beside.right);
                EXPECT_GE(gap, textWidth(smaller, QStringLiteral(" ")))
                    << "touches " << other->text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ElevenReports, LargestFigures,
                         ::testing::Combine(::testing::Range(0, int(LargestPrinted.size())),
                                            ::testing::Values("en_US", "de_DE")),
                         [](const ::testing::TestParamInfo<LargestFigures::ParamType>& info) {
                             return std::string(LargestPrinted.at(std::get<0>(info.param)).first) +
                                    "_" + std::get<1>(info.param);
                         });

namespace {

// One figure of a report set to a value, and the text it prints.
struct Written {
    const char* locale;
    const char* report;
    const char* connection;
    const char* column;
    QVariant value;
    const char* printed;
};

} // namespace

// Receipts and lists write a figure's decimal point and group separator as the desktop writes
// them (a German desktop groups with "." and writes decimals after ","), each column with the
// decimals it always prints; a count is a whole number, ungrouped as its cell shows it.
TEST_F(ShippedProject, FiguresPrintInTheDesktopsNumberLanguage) {
    const std::vector<Written> cases{
        {"en_US", "Report_CustomerRegistraionReceipt", "CustomerOrderDetail", "cstmr_ord_det_price",
         amount("1234.5"), "1,234.50"},
        {"de_DE", "Report_CustomerRegistraionReceipt", "CustomerOrderDetail", "cstmr_ord_det_price",
         amount("1234.5"), "1.234,50"},
        {"sv_SE", "Report_CustomerRegistraionReceipt", "CustomerOrderDetail", "cstmr_ord_det_price",
         amount("1234.5"), "1\u00a0234,50"},
        {"de_DE", "Report_CustomerRegistraionReceipt", "CustomerOrder", "cstmr_ord_total_amt",
         amount("18"), "18,00"},
        // A count prints as its line's amount counts it: whole, halves to even.
        {"de_DE", "Report_VendorExpenseList", "VendorExpenseDetail", "vndr_exp_det_item_count",
         amount("2.5"), "2"},
        {"en_US", "Report_VendorExpenseReceipt", "VendorExpenseDetail", "vndr_exp_det_item_count",
         amount("3.5"), "4"},
        {"sv_SE", "Report_VendorExpenseList", "VendorExpenseDetail", "vndr_exp_det_item_price",
         amount("1234.5"), "1\u00a0234,50"},
        {"de_DE", "Report_VendorExpenseReceipt", "VendorExpense", "vndr_exp_paid_cash_amt",
         amount("1234.5"), "1.234,50"},
        {"de_DE", "Report_VendorPercentReturnList", "VendorAuctionReturnPercent",
         "vndr_actn_item_return_percent", amount("12.5"), "12,5"},
        {"de_DE", "Report_VendorAuctionItemReceipt", "VendorAuctionItem", "vndr_actn_item_value",
         amount("1234.5"), "1.234,50"},
        {"de_DE", "Report_CustomerAuctionBidReceipt", "CustomerAuctionDetail", "cstmr_actn_det_bid",
         amount("0.125"), "0,125"},
        {"de_DE", "Report_CustomerAuctionBidList", "CustomerAuctionDetail", "cstmr_actn_det_bid",
         amount("1234.5678"), "1.234,57"}, // the total, in cents
        {"de_DE", "Report_CustomerRegistrationCountList", "CustomerOrderDetail",
         "cstmr_ord_det_count", 1234567, "1234567"},
        {"ja_JP", "Report_CustomerRegistrationList", "CustomerOrderDetail",
         "CSTMR_ORD_DET_CALCULATED_AMOUNT", amount("1234.5"), "1,234.50"},
    };
    const ProjectDefinition project = loadProjectFile(ProjectFile);
    for (const Written& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.locale, c.report, c.column).toStdString());
        const pavilo::test::DesktopLocale desktop{QLocale(QString::fromLatin1(c.locale))};
        for (qsizetype i = 0; i < ConnectionColumns.size(); ++i) {
            MemoryRowSource& table = *tables[i];
            fillWithSamples(table);
            if (ConnectionColumns[i].first != QLatin1String(c.connection))
                continue;
            fillWithOneRow(table, [&c](const QString& column) {
                return column == QLatin1String(c.column) ? c.value : QVariant();
            });
        }
        const QStringList texts = generate(*project.find(c.report)).texts();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.printed)))
            << c.printed << " not in " << texts.join(" | ").toStdString();
    }
}
