// Loading and saving a 100,000-row briefcase file of 12 mixed fields, next to the floors
// set by a bare QXmlStreamReader pass over the same file, a bare QXmlStreamWriter pass
// writing the same packet from texts held in memory, and a bare write of its bytes; and
// reading a file of many fields.
#include "../BenchDefinition.h"
#include "../BenchFolder.h"
#include "../BenchMain.h"
#include "platform/dataset/ClientDataSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pavilo::data;

namespace {

const int kRows = bench_main::size(100000, 100);

// The bytes of a file; nothing when it cannot be opened.
std::optional<QByteArray> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

struct BenchFiles {
    bench_main::TemporaryFolder dir;
    QString path;
    QByteArray bytes;

    BenchFiles() {
        path = dir.filePath(QStringLiteral("cdsBENCH.xml"));
        ClientDataSet ds(QStringLiteral("bench"));
        FieldDefs& d = ds.fieldDefs();
        d.add("row_key", FieldType::Integer, 0, true);
        d.add("row_name", FieldType::String, 40);
        d.add("row_city", FieldType::String, 30);
        d.add("row_count", FieldType::SmallInt);
        d.add("row_big", FieldType::LargeInt);
        d.add("row_ratio", FieldType::Float);
        d.add("row_price", FieldType::Currency);
        d.add("row_day", FieldType::Date);
        d.add("row_stamp", FieldType::DateTime);
        d.add("row_flag", FieldType::Boolean);
        d.add("row_note", FieldType::Memo);
        FieldDef& bcd = d.add("row_percent", FieldType::Bcd, 3);
        bcd.precision = 7;
        ds.createDataSet();
        ds.logChanges = false;
        Field& key = ds.fieldByName("row_key");
        Field& name = ds.fieldByName("row_name");
        Field& city = ds.fieldByName("row_city");
        Field& count = ds.fieldByName("row_count");
        Field& big = ds.fieldByName("row_big");
        Field& ratio = ds.fieldByName("row_ratio");
        Field& price = ds.fieldByName("row_price");
        Field& day = ds.fieldByName("row_day");
        Field& stamp = ds.fieldByName("row_stamp");
        Field& flag = ds.fieldByName("row_flag");
        Field& note = ds.fieldByName("row_note");
        Field& percent = ds.fieldByName("row_percent");
        for (int i = 0; i < kRows; ++i) {
            ds.append();
            key.setAsInteger(i + 1);
            name.setAsString(QStringLiteral("Exhibitor & Sons \"%1\"").arg(i));
            city.setAsString(i % 3 ? QStringLiteral("Zürich") : QStringLiteral("Oslo"));
            count.setAsInteger(i % 1000);
            big.setAsLargeInt(Q_INT64_C(10000000000) + i);
            ratio.setAsFloat(i / 7.0);
            price.setAsCurrency(pavilo::Currency::fromRaw(i * 12345LL));
            day.setAsDate(QDate(2024, 1, 1).addDays(i % 365));
            stamp.setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 30, i % 60, i % 1000)));
            flag.setAsBoolean(i % 2);
            if (i % 4 == 0)
                note.setAsString(QStringLiteral("first line\nsecond <line>"));
            percent.setAsString(QStringLiteral("12.5"));
            ds.post();
        }
        ds.saveToFile(path);
        const std::optional<QByteArray> saved = readFile(path);
        if (!saved)
            throw std::runtime_error("the saved file could not be read back");
        bytes = *saved;
    }
};

BenchFiles& files() {
    static BenchFiles instance;
    return instance;
}

// Empty when the file at `path` holds exactly the bytes of the bench file.
std::string differsFromTheFile(const QString& path) {
    const std::optional<QByteArray> written = readFile(path);
    if (!written)
        return "the file was not written";
    return *written == files().bytes ? std::string() : "the file written differs";
}

void BM_BareXmlParse(benchmark::State& state) {
    const QString path = files().path;
    for (auto _ : state) {
        const QByteArray bytes = readFile(path).value_or(QByteArray());
        QXmlStreamReader xml(bytes);
        qsizetype attributeChars = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    attributeChars += a.value().size();
            }
        }
        benchmark::DoNotOptimize(attributeChars);
    }
    state.SetBytesProcessed(state.iterations() * files().bytes.size());
    state.counters["rows"] = kRows;
}
PAVILO_BENCHMARK(BM_BareXmlParse)->Unit(benchmark::kMillisecond);

void BM_LoadBriefcase(benchmark::State& state) {
    ClientDataSet ds(QStringLiteral("load"));
    ds.setFileName(files().path);
    for (auto _ : state) {
        ds.open();
        const int rows = ds.recordCount();
        state.PauseTiming();
        ds.close(); // unchanged: nothing is written
        state.ResumeTiming();
        if (rows != kRows) {
            state.SkipWithError("the file did not read whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * files().bytes.size());
}
PAVILO_BENCHMARK(BM_LoadBriefcase)->Unit(benchmark::kMillisecond);

void BM_BareWrite(benchmark::State& state) {
    const QString target = files().dir.filePath(QStringLiteral("bare.xml"));
    const QByteArray& bytes = files().bytes;
    for (auto _ : state) {
        QSaveFile f(target);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        if (!f.commit()) {
            state.SkipWithError("the bytes were not written");
            break;
        }
    }
    if (const std::string wrong = differsFromTheFile(target); !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
PAVILO_BENCHMARK(BM_BareWrite)->Unit(benchmark::kMillisecond);

// The packet as plain texts: each element's name with its attributes, in file order.
struct PlainElement {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
};

std::vector<PlainElement> plainPacket() {
    std::vector<PlainElement> elements;
    QXmlStreamReader xml(files().bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        PlainElement e{xml.name().toString(), {}};
        for (const QXmlStreamAttribute& a : xml.attributes())
            e.attributes.emplace_back(a.name().toString(), a.value().toString());
        elements.push_back(std::move(e));
    }
    return elements;
}

// Writes the same elements and attributes through QSaveFile, as the save does; the fixed
// frame (DATAPACKET, METADATA, FIELDS, ROWDATA) encloses the rows as in the file.
void BM_BareXmlWrite(benchmark::State& state) {
    const std::vector<PlainElement> elements = plainPacket();
    const QString target = files().dir.filePath(QStringLiteral("barexml.xml"));
    const auto isContainer = [](const QString& name) {
        return name == u"DATAPACKET" || name == u"METADATA" || name == u"FIELDS" ||
               name == u"ROWDATA";
    };
    for (auto _ : state) {
        QSaveFile f(target);
        f.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&f);
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        int open = 0;
        for (const PlainElement& e : elements) {
            if (e.name == u"ROWDATA" && open == 3) {
                xml.writeEndElement(); // FIELDS
                xml.writeEmptyElement(QStringLiteral("PARAMS"));
                xml.writeEndElement(); // METADATA
                open = 1;
            }
            if (e.name == u"PARAMS")
                continue;
            if (isContainer(e.name)) {
                xml.writeStartElement(e.name);
                ++open;
            } else {
                xml.writeCharacters(QStringLiteral("\n"));
                xml.writeEmptyElement(e.name);
            }
            for (const auto& [name, value] : e.attributes)
                xml.writeAttribute(name, value);
        }
        xml.writeEndDocument();
        if (!f.commit()) {
            state.SkipWithError("the packet was not written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * files().bytes.size());
}
PAVILO_BENCHMARK(BM_BareXmlWrite)->Unit(benchmark::kMillisecond);

// Writes `bytes` as the whole file at `path` through a temporary file, as a save does; false
// when they were not written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The save of the dataset read from the file, each beside a plain write of the file's bytes,
// in turn, so that both meet the same load: byte_write_ms is the plain write's median, ratio
// the median of each save's time over the plain write beside it (at most 2 is the goal), with
// the least and the most of them.
void BM_SaveBriefcase(benchmark::State& state) {
    ClientDataSet ds(QStringLiteral("save"));
    ds.setFileName(files().path);
    ds.open();
    const QString target = files().dir.filePath(QStringLiteral("saved.xml"));
    const QString plain = files().dir.filePath(QStringLiteral("plain.xml"));
    QElapsedTimer clock;
    std::vector<double> writes;
    std::vector<double> ratios;
    for (auto _ : state) {
        clock.start();
        ds.saveToFile(target);
        const double saved = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(saved);
        clock.start();
        if (!writeBytes(plain, files().bytes)) {
            state.SkipWithError("the plain bytes were not written");
            return;
        }
        const double written = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        writes.push_back(written);
        ratios.push_back(saved / written);
    }
    // The save writes the file it read, byte for byte.
    if (const std::string wrong = differsFromTheFile(target); !wrong.empty())
        state.SkipWithError(wrong.c_str());
    state.SetBytesProcessed(state.iterations() * files().bytes.size());
    std::sort(writes.begin(), writes.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["byte_write_ms"] = writes[writes.size() / 2] * 1000;
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["ratio_least"] = ratios.front();
    state.counters["ratio_most"] = ratios.back();
}
PAVILO_BENCHMARK(BM_SaveBriefcase)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file of many FIELD elements and one row holding a value in every 40th field: read, and
// opened as a client dataset. Linear in the fields (40,000 took half a minute when each
// field was looked for through those before it).
struct WideFile {
    bench_main::TemporaryFolder dir;
    QString path;

    explicit WideFile(int fields) {
        path = dir.filePath(QStringLiteral("cdsWIDE.xml"));
        QByteArray bytes = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET "
                           "Version=\"2.0\"><METADATA><FIELDS>";
        for (int i = 0; i < fields; ++i)
            bytes += "<FIELD attrname=\"field_" + QByteArray::number(i) +
                     "\" fieldtype=\"string\" WIDTH=\"20\"/>";
        bytes += "</FIELDS><PARAMS/></METADATA><ROWDATA>\n<ROW";
        for (int i = 0; i < fields; i += 40)
            bytes += " field_" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
        bytes += "/>\n</ROWDATA></DATAPACKET>\n";
        QFile f(path);
        written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    bool written = false;
};

// Runs `readsWhole` on a file of state.range(0) fields until it fails (`wrong` says how).
template <typename ReadsWhole>
void timeManyFields(benchmark::State& state, ReadsWhole readsWhole, const char* wrong) {
    const int fields = static_cast<int>(state.range(0));
    const WideFile file(fields);
    if (!file.written) {
        state.SkipWithError("the file of many fields could not be written");
        return;
    }
    for (auto _ : state) {
        if (!readsWhole(file.path, fields)) {
            state.SkipWithError(wrong);
            break;
        }
    }
}

void BM_ReadManyFields(benchmark::State& state) {
    timeManyFields(
        state,
        [](const QString& path, int fields) {
            return readDataPacketFile(path).fields.count() == fields;
        },
        "the file did not read back with all its fields");
}
PAVILO_BENCHMARK(BM_ReadManyFields)
    ->Arg(bench_main::size(10000, 100))
    ->Arg(bench_main::size(40000, 400))
    ->Unit(benchmark::kMillisecond);

void BM_OpenManyFields(benchmark::State& state) {
    timeManyFields(
        state,
        [](const QString& path, int fields) {
            ClientDataSet ds(QStringLiteral("wide"));
            ds.setFileName(path);
            ds.open();
            const bool whole = ds.fieldCount() == fields && ds.recordCount() == 1;
            ds.setFileName(QString()); // closes without writing
            ds.close();
            return whole;
        },
        "the dataset did not open with all its fields and its row");
}
PAVILO_BENCHMARK(BM_OpenManyFields)
    ->Arg(bench_main::size(10000, 100))
    ->Arg(bench_main::size(40000, 400))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!bench_main::temporaryFolderExists())
        return 1;
    return bench_main::runBenchmarks(argc, argv);
}
