#pragma once

#include "platform/report/HtmlRenderer.h"
#include "platform/report/OutputSystem.h"
#include "platform/report/PdfRenderer.h"
#include "platform/report/ReportProject.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

class QWidget;

// Holds the report project, the output system through which every report and label sheet
// is generated, previewed, printed or written to a file, and the PDF and HTML renderers.
class TReportModule_Application : public QObject {
    Q_OBJECT
public:
    // The report folder and program file decide the project file's name (ProgramReportPath
    // and the running program by default).
    explicit TReportModule_Application(QObject* owner = nullptr,
                                       const QString& reportFolder = QString(),
                                       const QString& programFile = QString());
    ~TReportModule_Application() override;

    pavilo::report::ReportProject* RvProject_Application = nullptr;
    pavilo::report::OutputSystem* RvSystem_Application = nullptr;
    pavilo::report::PdfRenderer RvRenderPDF1;
    pavilo::report::HtmlRenderer RvRenderHTML1;

    // The output system's events at rest; each writes its trace lines only.
    void RvSystem_ApplicationPrint(pavilo::report::OutputSystem& sender);
    void RvSystem_ApplicationBeforePrint(pavilo::report::OutputSystem& sender);
    void RvSystem_ApplicationAfterPrint(pavilo::report::OutputSystem& sender);
    // Puts the program's own preview window in place of the default one.
    void RvSystem_ApplicationOverridePreview(pavilo::report::OutputSystem& ReportSystem,
                                             pavilo::report::OverrideMode OverrideMode,
                                             QWidget*& OverrideForm);

    // The report folder + the program file's name in capitals with ".EXE" replaced by ".rav"
    // (appended when the name has no ".EXE"): "PAVILO.rav".
    static QString ReportProjectFileName(const QString& reportFolder, const QString& programFile);

private:
    void DataModuleCreate(const QString& reportFolder, const QString& programFile);
};

// Created by the program body after the entity modules; lives until exit.
extern TReportModule_Application* ReportModule_Application;
