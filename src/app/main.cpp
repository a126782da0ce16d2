#include "app/ProgramBody.h"
#include "platform/singleinstance/InstanceGuard.h"
#include "shell/ApplicationGlobal.h"
#include "shell/ApplicationObject.h"
#include "trace/CallStack.h"

#include <QWidget>
#include <exception>

int main(int argc, char* argv[]) {
    TApplicationObject app(argc, argv);
    TApplicationObject::setApplicationName(ProductTitle);

    // Unit start-up steps: the label stack, then the single-instance check, which ends a
    // second instance before any module exists.
    TraceLabelStack();
    pavilo::singleinstance::InstanceGuard instance(
        pavilo::singleinstance::ServerNameFor(ProductTitle));
    if (instance.Claim() == pavilo::singleinstance::InstanceGuard::Outcome::OtherRunning)
        return 0;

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
    RunShutdownSteps();
    return result;
}
