#include "app/FrameClassRegistrations.h"
#include "app/ProgramBody.h"
#include "app/TerminationRequest.h"
#include "platform/singleinstance/InstanceGuard.h"
#include "shell/ApplicationGlobal.h"
#include "shell/ApplicationObject.h"
#include "shell/SplashForm.h"
#include "trace/CallStack.h"

#include <QMessageBox>
#include <QWidget>
#include <exception>

int main(int argc, char* argv[]) {
    TTerminationRequest::InstallSignalHandlers();
    TApplicationObject app(argc, argv);
    TTerminationRequest terminationRequest;
    TApplicationObject::setApplicationName(ProductTitle);

    // Unit start-up steps: the label stack, then the single-instance check, which ends a
    // second instance before any module or the splash window exists.
    TraceLabelStack();
    pavilo::singleinstance::InstanceGuard instance(
        pavilo::singleinstance::ServerNameFor(ProductTitle));
    if (instance.Claim() == pavilo::singleinstance::InstanceGuard::Outcome::OtherRunning)
        return 0;

    // The splash window; without its resources the start ends here, as no error handler
    // exists yet.
    try {
        BuildSplashWindow();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, ProductTitle, ErrorMessageOf(error));
        return 1;
    }

    // The frame classes that screens create by name (preference and wizard pages).
    RegisterFrameClasses();

    int result = 0;
    try {
        TProgramBody body(&app, TApplicationObject::arguments());
        QObject::connect(&instance, &pavilo::singleinstance::InstanceGuard::activationRequested,
                         &app, [&body] { body.RaiseMainWindow(); });
        result = TApplicationObject::exec();
    } catch (const std::exception& error) {
        TApplicationObject::HandleError(nullptr, error);
        result = 1;
    }
    ReleaseSplashWindow();
    RunShutdownSteps();
    return result;
}
