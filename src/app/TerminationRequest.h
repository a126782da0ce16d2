#pragma once

#include <QObject>

class QTimer;
class QWidget;
class QSocketNotifier;

// A request from outside to end the run (SIGTERM at logout or from a service manager,
// SIGHUP when the terminal goes, SIGINT from its Ctrl+C). Nothing waits for a person: every
// open box is closed as Cancel, an edit that was not posted is cancelled, open screens are
// closed so that what was posted is written, then the main window is closed as if the user
// had closed it, so the run ends in its normal order (placement and trace log saved, modules
// freed). A request that comes while the start-up still runs is acted on once the main window
// has been activated; boxes of the start-up are closed at once.
class TTerminationRequest : public QObject {
    Q_OBJECT
public:
    // Installs the signal handlers; call once, as early as possible.
    static void InstallSignalHandlers();

    explicit TTerminationRequest(QObject* parent = nullptr);

private:
    void requested();
    void step();
    void closeAsCancel(QWidget* modal);

    QSocketNotifier* notifier_ = nullptr;
    QTimer* steps_ = nullptr;
    bool mainWindowClosed_ = false;
    int refusals_ = 0;
};
