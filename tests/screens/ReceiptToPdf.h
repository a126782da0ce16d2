#pragma once

// A screen test's report output: the program's report module over the project file in
// data/, printing silently to one PDF file of the sandbox, and the page text of that file.
#include "platform/report/OutputSystem.h"
#include "reports/ReportModuleApplication.h"
#include "support/TestSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace pavilo::test {

class ReceiptToPdf {
public:
    explicit ReceiptToPdf(const QString& fileName)
        : pdfFile(sandboxPath() + QLatin1Char('/') + fileName) {
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), QStringLiteral(PAVILO_REPORT_DIR),
            QStringLiteral("/opt/pavilo/pavilo"));
        pavilo::report::OutputSystem& output = *ReportModule_Application->RvSystem_Application;
        output.setSilent(true);
        output.settings().destination = pavilo::report::Destination::File;
        const auto& renderers = output.renderers();
        for (std::size_t i = 0; i < renderers.size(); ++i)
            if (renderers[i] == &ReportModule_Application->RvRenderPDF1)
                output.settings().fileFormat = int(i);
        output.settings().fileName = pdfFile;
        QFile::remove(pdfFile);
    }
    ~ReceiptToPdf() {
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
    }
    ReceiptToPdf(const ReceiptToPdf&) = delete;
    ReceiptToPdf& operator=(const ReceiptToPdf&) = delete;

    // The text of the printed pages, laid out as they print (empty when there is no file).
    QString pageText() const {
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    const QString pdfFile;
};

} // namespace pavilo::test
