#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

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
//
// From the request on, no server is waited for longer than a few seconds at a time, and a
// run that has still not ended a while after the request ends at once: every post is in its
// store or its journal already, and the next start reads the journals.
class TTerminationRequest : public QObject {
    Q_OBJECT
public:
    // Installs the signal handlers; call once, as early as possible.
    static void InstallSignalHandlers();

    // How long the normal order may take before the run ends at once.
    static constexpr int EndingLimitMilliseconds = 10000;
    // The longest wait for a server once the run is ending, in seconds.
    static constexpr int EndingServerWaitSeconds = 3;

    explicit TTerminationRequest(QObject* parent = nullptr);
    ~TTerminationRequest() override;

private:
    void requested();
    void step();
    void closeAsCancel(QWidget* modal);
    void runOutsideTheStep(std::function<void()> action);

    QSocketNotifier* notifier_ = nullptr;
    QTimer* steps_ = nullptr;
    bool mainWindowClosed_ = false;
    bool actionQueued_ = false; // a close waits to run from the event loop
    QElapsedTimer refusing_;    // since the modal window at hand first refused to close
    struct EndingLimit;
    std::unique_ptr<EndingLimit> endingLimit_;
};
