#include "app/FrameClassRegistrations.h"
#include "app/ProgramBody.h"
#include "app/SingleInstanceCheck.h"
#include "app/StartUpSteps.h"
#include "app/TerminationRequest.h"
#include "platform/core/LocalTimeZone.h"
#include "platform/singleinstance/InstanceGuard.h"
#include "program/ApplicationObject.h"
#include "program/ProductConstants.h"
#include "shell/SplashForm.h"
#include "trace/CallStack.h"

#include <QWidget>
#include <exception>

int main(int argc, char* argv[]) {
    pavilo::PinLocalTimeZone();
    TTerminationRequest::InstallSignalHandlers();
    TApplicationObject app(argc, argv);
    TTerminationRequest terminationRequest;
    TApplicationObject::setApplicationName(ProductTitle);

    // Unit start-up steps: the label stack, then the single-instance check, which ends a
    // second instance before any module or the splash window exists.
    TraceLabelStack();
    pavilo::singleinstance::InstanceGuard instance(pavilo::singleinstance::PrivateRuntimeFolder(),
                                                   ProductTitle);
    if (const auto ended = EndUnlessFirstInstance(instance))
        return *ended;

    // The folders, then the splash window.
    if (!RunStartUpSteps())
        return 1;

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
