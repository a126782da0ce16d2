#pragma once

#include "platform/report/DataConnection.h"
#include "platform/report/MemoryRowSource.h"
#include "reports/ReportModuleApplication.h"
#include "support/TestSandbox.h"
#include "trace/DataModuleDebug.h"

#include <QCoreApplication>
#include <memory>

namespace reports_test {

// The report module of the program over a project file written by the test, and the trace
// module (shown or not), each in its global for the test's duration.
class ReportModuleFixture {
public:
    explicit ReportModuleFixture(const QByteArray& projectXml, bool traceShown = false) {
        pavilo::test::writeFile(QStringLiteral("bin/REPORT/PAVILO.rav"), projectXml);
        DataModule_Debug = new TDataModule_Debug(
            nullptr, traceShown ? QStringList{"pavilo", "/DEBUG"} : QStringList{"pavilo"});
        ReportModule_Application = new TReportModule_Application(
            QCoreApplication::instance(), pavilo::test::sandboxPath() + "/bin/REPORT/",
            QStringLiteral("/opt/pavilo/pavilo"));
        ReportModule_Application->RvSystem_Application->setSilent(true);
    }
    ~ReportModuleFixture() {
        delete ReportModule_Application;
        ReportModule_Application = nullptr;
        delete DataModule_Debug;
        DataModule_Debug = nullptr;
    }
    ReportModuleFixture(const ReportModuleFixture&) = delete;
    ReportModuleFixture& operator=(const ReportModuleFixture&) = delete;
};

} // namespace reports_test
