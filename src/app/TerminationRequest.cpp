#include "app/TerminationRequest.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/sql/FirebirdSignals.h"
#include "program/ApplicationObject.h"
#include "records/EntityDataModule.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace {

// The signal handler may only write to a pipe, which the event loop reads, and post a
// semaphore, which the ending limit's thread waits on (the event loop may be the one held).
int requestPipe[2] = {-1, -1};
sem_t requestArrived;
volatile sig_atomic_t requestSignal = SIGTERM;

void onSignal(int signal) {
    requestSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
    ::sem_post(&requestArrived);
}

// No server holds the end for long: steps, opens and closes wait a few seconds at most.
void shortenServerWaits() {
    if (!DataModule_Database)
        return;
    for (pavilo::sql::SqlConnection* connection :
         {&DataModule_Database->SQLConnection_Application,
          &DataModule_Database->SQLConnection_Interbase, &DataModule_Database->SQLConnection_MySQL,
          &DataModule_Database->SQLConnection_Blackfish}) {
        const int seconds = connection->timeoutSeconds;
        connection->timeoutSeconds =
            seconds > 0 ? std::min(seconds, TTerminationRequest::EndingServerWaitSeconds)
                        : TTerminationRequest::EndingServerWaitSeconds;
    }
}

constexpr int StepMilliseconds = 20;
// A screen that keeps refusing to close (its own close fails again and again) does not hold
// the run for ever: after refusing for this long the event loops are left without it.
constexpr int MaximumRefusalMilliseconds = 5000;

// Edits that were not posted are cancelled, the details' before their master's (the
// modules are children of the application object in their creation order).
void cancelUnpostedEdits() {
    const QList<EntityDataModule*> modules =
        qApp->findChildren<EntityDataModule*>(Qt::FindDirectChildrenOnly);
    for (auto it = modules.crbegin(); it != modules.crend(); ++it) {
        try {
            (*it)->CancelUnpostedEdit();
        } catch (const std::exception&) {
            // The screen's own close still cancels what is left, with its question closed
            // as Cancel at the next step.
        }
    }
}

} // namespace

void TTerminationRequest::InstallSignalHandlers() {
    if (requestPipe[0] >= 0 || ::sem_init(&requestArrived, 0, 0) != 0)
        return;
    if (::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::sem_destroy(&requestArrived);
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    // The database client would otherwise end its connections itself at such a signal, under
    // the ending that needs them.
    pavilo::sql::LeaveTerminationSignalsToTheProgram();
}

// Ends the process at once when the normal order has not ended it in time after a request (a
// step that waits for a server, a box that keeps coming back). The event loop may be the one
// held, so this is a thread of its own, woken by the signal handler; it lets go when the run
// ends in order.
struct TTerminationRequest::EndingLimit {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;

    EndingLimit() {
        thread = std::thread([this] {
            while (::sem_wait(&requestArrived) != 0 && errno == EINTR) {
            }
            std::unique_lock<std::mutex> lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(EndingLimitMilliseconds),
                               [this] { return done; }))
                return;
            std::fprintf(stderr,
                         "Pavilo did not end within %d seconds of the request to end; it ends "
                         "now. What was posted is in its store or its journal, which the next "
                         "start reads.\n",
                         EndingLimitMilliseconds / 1000);
            std::fflush(stderr);
            ::_exit(128 + requestSignal);
        });
    }
    ~EndingLimit() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        ::sem_post(&requestArrived); // a thread still waiting for a request wakes and ends
        thread.join();
        // What is left over is no request for a later run in this process.
        while (::sem_trywait(&requestArrived) == 0) {
        }
    }
};

TTerminationRequest::~TTerminationRequest() {
    // The run has ended in its order; a later run in this process starts afresh.
    endingLimit_.reset();
    TApplicationObject::SetEnding(false);
}

TTerminationRequest::TTerminationRequest(QObject* parent) : QObject(parent) {
    if (requestPipe[0] < 0)
        return;
    endingLimit_ = std::make_unique<EndingLimit>();
    notifier_ = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { requested(); });
    steps_ = new QTimer(this);
    steps_->setInterval(StepMilliseconds);
    connect(steps_, &QTimer::timeout, this, [this] { step(); });
}

void TTerminationRequest::requested() {
    char bytes[16];
    while (::read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
    TApplicationObject::SetEnding(true);
    shortenServerWaits();
    if (!steps_->isActive()) {
        steps_->start();
        step();
    }
}

void TTerminationRequest::step() {
    // A close still waiting to run is not asked for again.
    if (actionQueued_)
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        closeAsCancel(modal);
        return;
    }
    refusing_.invalidate();
    if (mainWindowClosed_ || !Form_Main || Form_Main->Tag == 0)
        return;
    // Closing the main window ends the run; the steps go on meanwhile, so a box that the
    // closing shows is closed as well.
    mainWindowClosed_ = true;
    runOutsideTheStep([] {
        if (Form_Main)
            Form_Main->close();
    });
}

// A close may show a box and wait in it; run from the step's own timer, that wait would
// hold the timer, and nothing would close the box. The close runs from the event loop.
void TTerminationRequest::runOutsideTheStep(std::function<void()> action) {
    actionQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, action = std::move(action)] {
            actionQueued_ = false;
            action();
        },
        Qt::QueuedConnection);
}

void TTerminationRequest::closeAsCancel(QWidget* modal) {
    if (!refusing_.isValid())
        refusing_.start();
    else if (refusing_.hasExpired(MaximumRefusalMilliseconds)) {
        QCoreApplication::exit(0);
        return;
    }
    runOutsideTheStep([guard = QPointer<QWidget>(modal)] {
        if (!guard || guard != QApplication::activeModalWidget())
            return; // closed meanwhile; the next step looks again
        if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
            cancelUnpostedEdits();
            if (guard)
                dialog->reject();
        } else {
            guard->close();
        }
    });
}
