#include "app/TerminationRequest.h"

#include "platform/sql/FirebirdSignals.h"
#include "records/EntityDataModule.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler may only write to a pipe; the event loop reads the other end.
int requestPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
}

constexpr int StepMilliseconds = 20;
// A screen that keeps refusing to close (its own close fails again and again) does not hold
// the run for ever: after this many steps the event loops are left without it.
constexpr int MaximumRefusals = 250;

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
    if (requestPipe[0] >= 0 || ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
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

TTerminationRequest::TTerminationRequest(QObject* parent) : QObject(parent) {
    if (requestPipe[0] < 0)
        return;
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
    if (!steps_->isActive()) {
        steps_->start();
        step();
    }
}

void TTerminationRequest::step() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        closeAsCancel(modal);
        return;
    }
    refusals_ = 0;
    if (mainWindowClosed_ || !Form_Main || Form_Main->Tag == 0)
        return;
    // Closing the main window ends the run; the steps go on meanwhile, so a box that the
    // closing shows is closed as well.
    mainWindowClosed_ = true;
    Form_Main->close();
}

void TTerminationRequest::closeAsCancel(QWidget* modal) {
    if (++refusals_ > MaximumRefusals) {
        QCoreApplication::exit(0);
        return;
    }
    const QPointer<QWidget> guard(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        cancelUnpostedEdits();
        if (guard)
            dialog->reject();
    } else {
        modal->close();
    }
}
