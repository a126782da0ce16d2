// Report generation figures: a 1,000-page list laid out and written as PDF. Pages are held as
// drawing operations; the counters show how many and roughly how much memory they take. The
// writing is timed alone too, beside a bare QPdfWriter pass that draws the same texts, lines
// and fonts straight with a QPainter: the floor the renderer stands on.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "platform/core/Currency.h"
#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportGenerator.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <string>

using namespace pavilo;
using namespace pavilo::report;

namespace {

// The page is 8.5 by 11 inches with half-inch margins. The page header and footer repeat on every
// page; the data band has a column header, one detail row per member and a footer that totals the
// balances.
const QByteArray ListProject = R"X(<reportProject><report name="List">
  <page width="8.5" height="11" left="0.5" top="0.5" right="0.5" bottom="0.5"/>
  <pageHeader height="0.6">
    <text x="0" y="0" width="7.5" height="0.3" size="14" style="bold" align="center">Member List</text>
    <line x1="0" y1="0.5" x2="7.5" y2="0.5"/>
  </pageHeader>
  <pageFooter height="0.3">
    <expression x="5.5" y="0.1" width="2" height="0.2" size="8" align="right" expr="'Page ' + PageNumber() + ' of ' + PageCount()"/>
  </pageFooter>
  <data connection="Members">
    <header height="0.3">
      <text x="0" y="0" width="0.9" height="0.2" style="bold">Member No.</text>
      <text x="1" y="0" width="3" height="0.2" style="bold">Name</text>
      <text x="4.2" y="0" width="2" height="0.2" style="bold">City</text>
      <text x="6.2" y="0" width="1.3" height="0.2" style="bold" align="right">Balance</text>
    </header>
    <detail height="0.2">
      <field x="0" y="0" width="0.9" height="0.2" source="key"/>
      <field x="1" y="0" width="3" height="0.2" source="name"/>
      <field x="4.2" y="0" width="2" height="0.2" source="city"/>
      <field x="6.2" y="0" width="1.3" height="0.2" format="#,##0.00" align="right" source="balance"/>
    </detail>
    <footer height="0.3">
      <expression x="6.2" y="0.05" width="1.3" height="0.2" format="#,##0.00" align="right" expr="Sum(balance)"/>
    </footer>
  </data>
</report></reportProject>)X";

// 11 − 0.5 − 0.5 − 0.6 − 0.3 leaves 9.1 inches, and (9.1 − 0.3) / 0.2 gives 44 rows.
constexpr int RowsPerPage = 44; // 9.1" of body less the 0.3" column header, 0.2" a row
// At full size, the list must come out on exactly 1,000 pages; the row count below is chosen to
// make it so.
const int Pages = bench_main::size(1000, 2);

// Holds the member rows, the parsed project and the connection the report finds its data through.
// Every benchmark shares one instance of it.
struct ListFixture {
    MemoryRowSource table{{{QStringLiteral("key"), ColumnType::Integer},
                           {QStringLiteral("name"), ColumnType::Text},
                           {QStringLiteral("city"), ColumnType::Text},
                           {QStringLiteral("balance"), ColumnType::Currency}}};
    QObject root;
    ProjectDefinition project = parseProject(ListProject, QStringLiteral("bench.rav"));

    ListFixture() {
        // With 44 × 1,000 − 2 = 43,998 rows, the last page has 42 rows and 0.4 inches to spare.
        // That is enough for the 0.3-inch total footer. With one row more, only 0.2 inches would
        // be left, and the footer would spill onto another page.
        for (int i = 0; i < RowsPerPage * Pages - 2; ++i) // room for the total
            table.append({i + 1, QStringLiteral("Member %1, Firstname").arg(i + 1),
                          QStringLiteral("Springfield"),
                          QVariant::fromValue(Currency::fromRaw(123456 + i))});
        // The name matches the report's connection="Members"; generate finds the connection under
        // root by that name.
        new DataConnection(QStringLiteral("Members"), &root, &table);
    }

    // Each call lays a new Document out from the same project and rows, so the runs are
    // repeatable.
    Document generate() {
        Document document;
        PageCanvas canvas(document);
        generateReport(project.reports.front(), canvas,
                       [this](const QString& name) { return DataConnection::find(name, &root); },
                       {});
        return document;
    }
};

// The fixture is built once, on the first call; later calls reuse the same rows and parsed
// project.
ListFixture& fixture() {
    static ListFixture f;
    return f;
}

// Empty when the list came out on its pages; else what is wrong.
std::string wrongPageCount(const Document& document) {
    // With the row count fixed above, a page more or less means the way rows or the footer fit the
    // body has changed.
    if (document.pageCount() != Pages)
        return "the list came out on " + std::to_string(document.pageCount()) + " pages, not " +
               std::to_string(Pages);
    return {};
}

// Empty when the document and the PDF written from it are whole; else what is wrong.
std::string wrongOutput(const Document& document, const QString& file) {
    if (const std::string wrong = wrongPageCount(document); !wrong.empty())
        return wrong;
    // This only checks that the file has some bytes; its content is not read.
    if (QFileInfo(file).size() <= 0)
        return "no PDF was written";
    return {};
}

// pages and ops keep their values from the last iteration, so the counters describe one document.
void BM_ListLayout(benchmark::State& state) {
    std::size_t ops = 0;
    int pages = 0;
    for (auto _ : state) {
        const Document document = fixture().generate();
        pages = document.pageCount();
        // Reset for each document, so the count does not add up across iterations.
        ops = 0;
        for (const Page& page : document.pages)
            ops += page.ops.size();
        if (const std::string wrong = wrongPageCount(document); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["drawing_ops"] = static_cast<double>(ops);
}
PAVILO_BENCHMARK(BM_ListLayout)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_main::iterations(3));

// When PAVILO_BENCH_PDF is set, the PDF goes to that path, where it can be kept, instead of into
// the temporary folder.
QString pdfFile(const bench_main::TemporaryFolder& folder) {
    const QByteArray keep = qgetenv("PAVILO_BENCH_PDF");
    return keep.isEmpty() ? folder.filePath(QStringLiteral("list.pdf"))
                          : QString::fromLocal8Bit(keep);
}

// Laid out and written, as a report to a PDF file runs.
void BM_ListToPdf(benchmark::State& state) {
    const bench_main::TemporaryFolder folder;
    const QString file = pdfFile(folder);
    for (auto _ : state) {
        const Document document = fixture().generate();
        PdfRenderer().write(document, file);
        if (const std::string wrong = wrongOutput(document, file); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
    // Size of the last PDF written, in millions of bytes.
    state.counters["pdf_MB"] = QFileInfo(file).size() / 1.0e6;
}
// One layout and write per run, since a full run of 1,000 pages is long.
PAVILO_BENCHMARK(BM_ListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The writing alone, the pages laid out before the clock.
void BM_RenderListPdf(benchmark::State& state) {
    const bench_main::TemporaryFolder folder;
    const QString file = folder.filePath(QStringLiteral("rendered.pdf"));
    // Laid out once before the loop, so only PdfRenderer::write is inside the timing.
    const Document document = fixture().generate();
    for (auto _ : state) {
        PdfRenderer().write(document, file);
        if (const std::string wrong = wrongOutput(document, file); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}
PAVILO_BENCHMARK(BM_RenderListPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same texts, lines and fonts on the same pages, drawn straight with a QPainter on a
// QPdfWriter: no report engine between the drawing and the PDF.
void BM_BarePdfWriter(benchmark::State& state) {
    const bench_main::TemporaryFolder folder;
    const QString file = folder.filePath(QStringLiteral("bare.pdf"));
    // Uses the same document as the renderer, so both PDFs carry the same texts, lines and fonts.
    const Document document = fixture().generate();
    for (auto _ : state) {
        {
            // The writer and painter live in this block. When the painter ends, the file is
            // finished, before wrongOutput reads its size.
            QPdfWriter writer(file);
            // At 72 dots per inch one device unit is one point, the unit the page size is given in
            // here.
            writer.setResolution(72);
            // Every page takes the size of the first page, with no margins.
            writer.setPageLayout(
                QPageLayout(QPageSize(document.pages.front().size, QPageSize::Point, QString(),
                                      QPageSize::ExactMatch),
                            QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
            QPainter painter(&writer);
            for (std::size_t i = 0; i < document.pages.size(); ++i) {
                // The writer starts with one page open, so a new page is added only before the
                // second page and each one after it.
                if (i > 0)
                    writer.newPage();
                for (const DrawOp& op : document.pages[i].ops) {
                    if (const auto* text = std::get_if<TextOp>(&op.shape)) {
                        // A font is built for each text operation from the operation's family,
                        // size and weight.
                        QFont font(text->font.family);
                        font.setPointSizeF(text->font.size);
                        font.setBold(text->font.bold);
                        painter.setFont(font);
                        // Right and Center map to their Qt flags; any other alignment is drawn
                        // left.
                        const int align = text->align == HAlign::Right    ? Qt::AlignRight
                                          : text->align == HAlign::Center ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
                        painter.drawText(text->rect, align | Qt::AlignVCenter, text->text);
                    } else if (const auto* line = std::get_if<LineOp>(&op.shape)) {
                        painter.setPen(QPen(line->pen.color, line->pen.width));
                        painter.drawLine(line->from, line->to);
                    }
                }
            }
        }
        if (const std::string wrong = wrongOutput(document, file); !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
    }
}
PAVILO_BENCHMARK(BM_BarePdfWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    // The offscreen platform lets the QApplication start, and the fonts be used, with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_main::runBenchmarks(argc, argv);
}
