/*
 * Builds the module that owns the report project and the output system, and hands the output
 * system the program's own preview window. The constructor creates the project and the system as
 * children of the module. DataModuleCreate then fills in the system's titles, status formats and
 * preview defaults, routes its print and preview events to this module's handlers, registers the
 * PDF and HTML renderers, and ties the project to the system and to its project file. The system
 * drives the preview handler through the modes Create, Show, Wait and Free, all sharing the one
 * form passed by reference.
 */
#include "reports/ReportModuleApplication.h"

#include "common/ProgramFileNames.h"
#include "common/ScreenExec.h"
#include "program/ProgramFolders.h"
#include "reports/RavePreviewFormModified.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"

#include <QEventLoop>
#include <QPointer>

using namespace pavilo::report;

// Starts empty; RunReportRoad refuses to run a report while it is still null.
TReportModule_Application* ReportModule_Application = nullptr;

TReportModule_Application::TReportModule_Application(QObject* owner, const QString& reportFolder,
                                                     const QString& programFile)
    : QObject(owner) {
    setObjectName(QStringLiteral("ReportModule_Application"));
    RvProject_Application = new ReportProject(this);
    RvProject_Application->setObjectName(QStringLiteral("RvProject_Application"));
    RvSystem_Application = new OutputSystem(this);
    RvSystem_Application->setObjectName(QStringLiteral("RvSystem_Application"));
    // Only a null string picks the default: an empty but non-null folder or program name is used
    // as it is.
    DataModuleCreate(reportFolder.isNull() ? ProgramReportPath : reportFolder,
                     programFile.isNull() ? QCoreApplication::applicationFilePath() : programFile);
}

TReportModule_Application::~TReportModule_Application() = default;

QString TReportModule_Application::ReportProjectFileName(const QString& reportFolder,
                                                         const QString& programFile) {
    // Plain concatenation: no separator is added, so the folder must end with one.
    return reportFolder + ProgramFileNameWithExtension(QStringLiteral(".rav"), programFile);
}

void TReportModule_Application::DataModuleCreate(const QString& reportFolder,
                                                 const QString& programFile) {
    Trace::Enter(QStringLiteral("TReportModule_Application.DataModuleCreate"));
    OutputSystem& system = *RvSystem_Application;
    system.TitleSetup = QStringLiteral("Output Options");
    system.TitleStatus = QStringLiteral("Report Status");
    system.TitlePreview = QStringLiteral("Report Preview");
    system.FilerStatusFormat = QStringLiteral("Generating page %p");
    system.PrinterStatusFormat = QStringLiteral("Printing page %p");
    system.PrinterTitle = QStringLiteral("ReportPrinter Report");
    system.PreviewShadowDepth = 2;
    system.PreviewZoomFactor = 100;
    // Each callback captures this module and only forwards to its member handler.
    system.OnPrint = [this](OutputSystem& s) { RvSystem_ApplicationPrint(s); };
    system.OnBeforePrint = [this](OutputSystem& s) { RvSystem_ApplicationBeforePrint(s); };
    system.OnAfterPrint = [this](OutputSystem& s) { RvSystem_ApplicationAfterPrint(s); };
    system.OverridePreview = [this](OutputSystem& s, OverrideMode mode, QWidget*& form) {
        RvSystem_ApplicationOverridePreview(s, mode, form);
    };
    RvRenderPDF1.setDisplayName(QStringLiteral("Adobe Acrobat (PDF)"));
    RvRenderPDF1.setFileExtension(QStringLiteral("*.pdf"));
    RvRenderHTML1.setDisplayName(QStringLiteral("Web Page (HTML)"));
    RvRenderHTML1.setFileExtension(QStringLiteral("*.html;*.htm"));
    // The order of registration sets the renderers' order in the system, which the preview's Save
    // As filters follow after the snapshot format.
    system.addRenderer(&RvRenderPDF1);
    system.addRenderer(&RvRenderHTML1);
    RvProject_Application->setEngine(&system);
    RvProject_Application->setProjectFile(ReportProjectFileName(reportFolder, programFile));
    Trace::Leave();
}

void TReportModule_Application::RvSystem_ApplicationPrint(OutputSystem&) {
    Trace::Enter(QStringLiteral("TReportModule_Application.RvSystem_ApplicationPrint"));
    Trace::Leave();
}

void TReportModule_Application::RvSystem_ApplicationBeforePrint(OutputSystem&) {
    Trace::Enter(QStringLiteral("TReportModule_Application.RvSystem_ApplicationBeforePrint"));
    Trace::Leave();
}

void TReportModule_Application::RvSystem_ApplicationAfterPrint(OutputSystem&) {
    Trace::Enter(QStringLiteral("TReportModule_Application.RvSystem_ApplicationAfterPrint"));
    Trace::Leave();
}

void TReportModule_Application::RvSystem_ApplicationOverridePreview(OutputSystem& ReportSystem,
                                                                    OverrideMode OverrideMode,
                                                                    QWidget*& OverrideForm) {
    Trace::Enter(QStringLiteral("TDataModule_ReportQLX.ReportSystem1OverridePreview"));
    // Null when no form exists yet or the widget is of another type; then Show and Wait do nothing
    // and Free deletes nothing.
    auto* form = qobject_cast<TRavePreviewFormModified*>(OverrideForm);
    switch (OverrideMode) {
    case OverrideMode::Create:
        form = new TRavePreviewFormModified(nullptr);
        // A window is no widget child of a module: it goes with the module all the same.
        connect(this, &QObject::destroyed, form, &QObject::deleteLater);
        form->ReportSystem = &ReportSystem;
        form->setWindowTitle(ReportSystem.TitlePreview);
        OverrideForm = form;
        break;
    case OverrideMode::Show:
        if (form) {
            // Each Show copies the system's current shadow depth and zoom into the renderer, and
            // the empty file name makes the form show the system's own document.
            form->PreviewRenderer->setShadowDepth(ReportSystem.PreviewShadowDepth);
            form->PreviewRenderer->setZoomFactor(ReportSystem.PreviewZoomFactor);
            form->LoadReport(QString(), ReportSystem.document());
            // A modal preview blocks here until it is closed; a non-modal one returns at once and
            // is waited for in the Wait mode.
            if (ReportSystem.PreviewModal)
                ExecScreen(*form);
            else
                form->show();
        }
        break;
    case OverrideMode::Wait:
        if (form && !ReportSystem.PreviewModal) {
            // Cleared so that a close from an earlier showing does not end this wait.
            form->ClosedFlag = false;
            QPointer<TRavePreviewFormModified> alive(form);
            QEventLoop loop;
            // Connected before the check, so the loop quits on the form's closed signal; if the
            // form is already gone, closed or hidden, no loop runs.
            connect(form, &TRavePreviewFormModified::closed, &loop, &QEventLoop::quit);
            if (alive && !alive->ClosedFlag && alive->isVisible())
                loop.exec();
        }
        break;
    case OverrideMode::Free:
        delete form;
        // Cleared so the system keeps no pointer to the deleted form.
        OverrideForm = nullptr;
        break;
    }
    Trace::Leave();
}
