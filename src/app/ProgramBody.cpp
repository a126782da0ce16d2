#include "app/ProgramBody.h"

#include "app/MainWindowPlaceholder.h"
#include "shell/ApplicationGlobal.h"
#include "shell/DataModuleApplicationStartup.h"
#include "shell/VersionInformation.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"

#include <QWidget>

namespace {

// Stands in for the main window until the main window of the program joins the list.
QWidget* MainWindowPlaceholder = nullptr;

} // namespace

// The fixed creation order. Each module may use only the modules created before it.
// Later modules join at their place:
//   DataModule_Database (after DataModule_Debug), DataModule_AUTOINCREMENT,
//   DataModule_APPLICATIONNOTES, DataModule_APPLICATIONFIELDS, DataModule_SYSUSE,
//   DataModule_BRIEFCASECONTAINER, the entity modules (masters before their details),
//   ReportModule_Application, and Form_Main in place of the placeholder window.
const std::vector<TProgramBody::Step>& TProgramBody::Steps() {
    static const std::vector<Step> steps{
        {"DataModule_Debug",
         [](QObject* owner, const QStringList& arguments) {
             DataModule_Debug = new TDataModule_Debug(owner, arguments);
         },
         [] {
             delete DataModule_Debug;
             DataModule_Debug = nullptr;
         }},
        {"DataModule_ApplicationStartup",
         [](QObject* owner, const QStringList&) {
             DataModule_ApplicationStartup = new TDataModule_ApplicationStartup(owner);
         },
         [] {
             delete DataModule_ApplicationStartup;
             DataModule_ApplicationStartup = nullptr;
         }},
        {"Form_Main",
         [](QObject*, const QStringList&) {
             MainWindowPlaceholder = new TMainWindowPlaceholder();
             MainWindowPlaceholder->show();
         },
         [] {
             delete MainWindowPlaceholder;
             MainWindowPlaceholder = nullptr;
         }},
    };
    return steps;
}

QStringList TProgramBody::CreationOrder() {
    QStringList names;
    for (const Step& step : Steps())
        names << QString::fromLatin1(step.name);
    return names;
}

TProgramBody::TProgramBody(QObject* owner, const QStringList& arguments) {
    try {
        for (const Step& step : Steps()) {
            step.create(owner, arguments);
            ++created_;
        }
    } catch (...) {
        // Free what exists, in reverse order, before the error goes on.
        while (created_ > 0)
            Steps()[--created_].release();
        throw;
    }
}

TProgramBody::~TProgramBody() {
    while (created_ > 0)
        Steps()[--created_].release();
}

QWidget* TProgramBody::MainWindow() const {
    return MainWindowPlaceholder;
}

void TProgramBody::RaiseMainWindow() const {
    QWidget* window = MainWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void RunShutdownSteps() {
    VersionInformation::ClearVersionInfo();
    ClearApplicationGlobal();
    TraceLabelStack().Clear();
}
