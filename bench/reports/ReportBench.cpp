// Report generation figures: a 1,000-page list laid out and written as PDF. Pages are held as
// drawing operations; the counters show how many and roughly how much memory they take.
#include "platform/core/Currency.h"
#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportGenerator.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pavilo;
using namespace pavilo::report;

namespace {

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

constexpr int RowsPerPage = 44; // 9.1" of body less the 0.3" column header, 0.2" a row
constexpr int Pages = 1000;

struct ListFixture {
    MemoryRowSource table{{{QStringLiteral("key"), ColumnType::Integer},
                           {QStringLiteral("name"), ColumnType::Text},
                           {QStringLiteral("city"), ColumnType::Text},
                           {QStringLiteral("balance"), ColumnType::Currency}}};
    QObject root;
    ProjectDefinition project = parseProject(ListProject, QStringLiteral("bench.rav"));

    ListFixture() {
        for (int i = 0; i < RowsPerPage * Pages - 2; ++i) // room for the total
            table.append({i + 1, QStringLiteral("Member %1, Firstname").arg(i + 1),
                          QStringLiteral("Springfield"),
                          QVariant::fromValue(Currency::fromRaw(123456 + i))});
        new DataConnection(QStringLiteral("Members"), &root, &table);
    }

    Document generate() {
        Document document;
        PageCanvas canvas(document);
        generateReport(project.reports.front(), canvas,
                       [this](const QString& name) { return DataConnection::find(name, &root); },
                       {});
        return document;
    }
};

ListFixture& fixture() {
    static ListFixture f;
    return f;
}

void BM_ListLayout(benchmark::State& state) {
    std::size_t ops = 0;
    int pages = 0;
    for (auto _ : state) {
        const Document document = fixture().generate();
        pages = document.pageCount();
        ops = 0;
        for (const Page& page : document.pages)
            ops += page.ops.size();
    }
    state.counters["pages"] = pages;
    state.counters["drawing_ops"] = static_cast<double>(ops);
}
BENCHMARK(BM_ListLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListToPdf(benchmark::State& state) {
    QTemporaryDir folder;
    const QByteArray keep = qgetenv("PAVILO_BENCH_PDF");
    const QString file =
        keep.isEmpty() ? folder.filePath(QStringLiteral("list.pdf")) : QString::fromLocal8Bit(keep);
    int pages = 0;
    for (auto _ : state) {
        const Document document = fixture().generate();
        PdfRenderer().write(document, file);
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = QFileInfo(file).size() / 1.0e6;
}
BENCHMARK(BM_ListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
