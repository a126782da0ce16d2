#pragma once

#include <QObject>

class QSocketNotifier;

// A request from outside to end the run (SIGTERM at logout or from a service manager,
// SIGHUP when the terminal goes): the main window is closed as if the user had closed it, so the
// run ends in its normal order (placement and trace log saved, modules freed). A request that comes
// while the start-up is still running waits until the main window has been activated and no
// box is open.
class TTerminationRequest : public QObject {
    Q_OBJECT
public:
    // Installs the signal handlers; call once, as early as possible.
    static void InstallSignalHandlers();

    explicit TTerminationRequest(QObject* parent = nullptr);

private:
    void requested();
    void closeMainWindowWhenReady();

    QSocketNotifier* notifier_ = nullptr;
};
