// The report project reader: any bytes are read or refused with ReportError, and each report
// of a file it reads is laid out over small connections, refused or printed without fault.
#include "FuzzSupport.h"
#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportGenerator.h"

#include <QTemporaryDir>
#include <map>
#include <memory>

using namespace pavilo::report;

namespace {

// Every connection a layout names exists, with two rows of a text and a number column.
class Connections {
public:
    DataConnection* operator()(const QString& name) {
        auto& entry = connections_[name.toLower()];
        if (!entry.connection) {
            entry.rows = std::make_unique<MemoryRowSource>(
                QList<Column>{{QStringLiteral("a"), ColumnType::Text},
                              {QStringLiteral("n"), ColumnType::Integer}});
            entry.rows->append({QStringLiteral("one"), 1});
            entry.rows->append({QStringLiteral("two"), 2});
            entry.connection = std::make_unique<DataConnection>(name, nullptr, entry.rows.get());
        }
        return entry.connection.get();
    }

private:
    struct Entry {
        std::unique_ptr<MemoryRowSource> rows;
        std::unique_ptr<DataConnection> connection;
    };
    std::map<QString, Entry> connections_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pavilo::fuzz::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir pictures; // empty: a picture named by file is not found
    ProjectDefinition project;
    try {
        project = parseProject(pavilo::fuzz::bytesOf(data, size), QStringLiteral("fuzz.rav"),
                               pictures.path());
    } catch (const ReportError&) {
        return 0;
    }
    const QHash<QString, QString> parameters{
        {QStringLiteral("ReportName"), QStringLiteral("Fuzz")}};
    for (std::size_t i = 0; i < project.reports.size() && i < 4; ++i) {
        Connections connections;
        Document document;
        try {
            PageCanvas canvas(document, project.reports[i].page);
            generateReport(project.reports[i], canvas, std::ref(connections), parameters);
        } catch (const ReportError&) {
        }
    }
    return 0;
}
