/*
 * Provides helpers for report tests. Connections owns in-memory tables and registers a
 * DataConnection for each one under a single root object. generate parses a project XML, picks a
 * report by name and renders it through a PageCanvas into a Document. While it renders, connection
 * names are looked up under that root, so every table must be added before generate runs. pdfText
 * and haveTool let tests read the text of a PDF through an outside tool, and skip when that tool
 * is absent.
 */
#pragma once

#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "platform/report/PageCanvas.h"
#include "platform/report/ProjectFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportGenerator.h"

#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <vector>

namespace pavilo::report::test {

// Connections over in-memory tables, found by name under one root object.
class Connections {
public:
    // Each source sits behind its own unique_ptr, so its address stays the same when tables_
    // grows; the connection is handed that address.
    MemoryRowSource& table(const QString& connection, QList<Column> columns) {
        tables_.push_back(std::make_unique<MemoryRowSource>(std::move(columns)));
        // The connection is given root_ and is found again only by name through
        // DataConnection::find, so nothing here keeps the returned pointer.
        new DataConnection(connection, &root_, tables_.back().get());
        return *tables_.back();
    }
    DataConnection* connection(const QString& name) { return DataConnection::find(name, &root_); }
    ConnectionResolver resolver() {
        // The lambda captures this, so the resolver must not outlive the Connections object it
        // came from.
        return [this](const QString& name) { return DataConnection::find(name, &root_); };
    }
    QObject& root() { return root_; }

private:
    QObject root_;
    std::vector<std::unique_ptr<MemoryRowSource>> tables_;
};

inline Document generate(const QByteArray& projectXml, const QString& reportName,
                         Connections& connections, const QHash<QString, QString>& parameters = {}) {
    const ProjectDefinition project = parseProject(projectXml, QStringLiteral("test.rav"));
    const ReportDefinition* report = project.find(reportName);
    if (!report)
        throw ReportError(QStringLiteral("no report ") + reportName);
    Document document;
    PageCanvas canvas(document);
    generateReport(*report, canvas, connections.resolver(), parameters);
    return document;
}

// The text pdftotext finds in a PDF file (empty when the tool is missing).
inline QString pdfText(const QString& pdfFile) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    // waitForFinished also returns false when the process never started, so a missing pdftotext
    // gives an empty string, just as a run longer than 30 seconds does.
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool haveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace pavilo::report::test
