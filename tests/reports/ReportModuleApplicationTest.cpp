/*
 * Checks the application report module: the project file name it derives from the program path,
 * and the titles, status formats and two renderers it gives the output system. It also checks that
 * a run traces the before-print, print and after-print events in that order in the debug box. The
 * remaining test steps the preview override through create, show, wait and free. The fixture from
 * the shared test support sets the module up over the given project XML.
 */
#include "ReportsTestSupport.h"
#include "platform/report/OutputSystem.h"
#include "reports/RavePreviewFormModified.h"
#include "trace/ZrvDebugBox.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace pavilo::report;

// A name with no .exe gets .rav added after its capitalised base. An ending of .exe in any case
// becomes .rav, as with C:/x/Pavilo.Exe. /opt/a.exe.exe gives A.rav.rav, so every .exe in the name
// becomes .rav.
TEST(ReportModuleApplication, ProjectFileIsTheProgramNameInCapitalsWithRav) {
    const struct {
        const char* program;
        const char* expected;
    } cases[] = {
        {"/opt/pavilo/pavilo", "/r/PAVILO.rav"},
        {"/opt/pavilo/pavilo.exe", "/r/PAVILO.rav"},
        {"C:/x/Pavilo.Exe", "/r/PAVILO.rav"},
        {"/opt/a.exe.exe", "/r/A.rav.rav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TReportModule_Application::ReportProjectFileName(QStringLiteral("/r/"),
                                                                   QString::fromUtf8(c.program)),
                  QString::fromUtf8(c.expected));
}

TEST(ReportModuleApplication, SetsUpTheOutputSystemAndTracesItsEventsAtRest) {
    reports_test::ReportModuleFixture fixture("<reportProject/>", true);
    TReportModule_Application& module = *ReportModule_Application;
    EXPECT_EQ(module.RvProject_Application->projectFile(),
              pavilo::test::sandboxPath() + "/bin/REPORT/PAVILO.rav");
    OutputSystem& system = *module.RvSystem_Application;
    EXPECT_EQ(system.TitleSetup, u"Output Options");
    EXPECT_EQ(system.TitleStatus, u"Report Status");
    EXPECT_EQ(system.TitlePreview, u"Report Preview");
    EXPECT_EQ(system.FilerStatusFormat, u"Generating page %p");
    EXPECT_EQ(system.PrinterStatusFormat, u"Printing page %p");
    EXPECT_EQ(system.PrinterTitle, u"ReportPrinter Report");
    ASSERT_EQ(system.renderers().size(), 2u);
    EXPECT_EQ(system.renderers()[0]->displayName(), u"Adobe Acrobat (PDF)");
    EXPECT_EQ(system.renderers()[1]->fileExtension(), u"*.html;*.htm");

    // Cleared so that only this run's trace lines are searched.
    DataModule_Debug->zrvDebugBox1->Clear();
    system.settings().destination = Destination::File;
    // Format 1 picks the second renderer, the HTML one.
    system.settings().fileFormat = 1;
    system.settings().fileName = pavilo::test::sandboxPath() + "/rest.html";
    system.execute();
    const QString lines = DataModule_Debug->zrvDebugBox1->Lines().join(u'\n');
    const QStringList labels{"TReportModule_Application.RvSystem_ApplicationBeforePrint",
                             "TReportModule_Application.RvSystem_ApplicationPrint",
                             "TReportModule_Application.RvSystem_ApplicationAfterPrint"};
    qsizetype at = 0;
    // Each label is searched from where the one before it was found, so the three must appear in
    // order. A missing label fails but leaves the start unchanged, so the later labels are still
    // checked.
    for (const QString& label : labels) {
        const qsizetype found = lines.indexOf(label, at);
        EXPECT_GE(found, at) << label.toStdString() << "\n" << lines.toStdString();
        at = found < 0 ? at : found;
    }
}

// Create makes a preview window bound to the system and titled for preview. Show shows it without
// a modal loop. Wait returns once the window has closed and ClosedFlag is set. Free deletes the
// window and sets the pointer to null.
TEST(ReportModuleApplication, PreviewOverrideCreatesShowsAndFreesTheProgramWindow) {
    reports_test::ReportModuleFixture fixture("<reportProject/>");
    OutputSystem& system = *ReportModule_Application->RvSystem_Application;
    system.PreviewModal = false;
    QWidget* form = nullptr;
    ReportModule_Application->RvSystem_ApplicationOverridePreview(system, OverrideMode::Create,
                                                                  form);
    auto* preview = qobject_cast<TRavePreviewFormModified*>(form);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->ReportSystem, &system);
    EXPECT_EQ(preview->windowTitle(), u"Report Preview");
    ReportModule_Application->RvSystem_ApplicationOverridePreview(system, OverrideMode::Show, form);
    EXPECT_TRUE(preview->isVisible());
    // Queued before Wait, so the close runs from the events Wait processes.
    QTimer::singleShot(0, preview, [preview] { preview->close(); });
    ReportModule_Application->RvSystem_ApplicationOverridePreview(system, OverrideMode::Wait, form);
    EXPECT_TRUE(preview->ClosedFlag);
    ReportModule_Application->RvSystem_ApplicationOverridePreview(system, OverrideMode::Free, form);
    EXPECT_EQ(form, nullptr);
}
