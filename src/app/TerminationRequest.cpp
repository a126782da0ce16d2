#include "app/TerminationRequest.h"

#include "shell/MainForm.h"

#include <QApplication>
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

constexpr int RetryMilliseconds = 20;

} // namespace

void TTerminationRequest::InstallSignalHandlers() {
    if (requestPipe[0] >= 0 || ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

TTerminationRequest::TTerminationRequest(QObject* parent) : QObject(parent) {
    if (requestPipe[0] < 0)
        return;
    notifier_ = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { requested(); });
}

void TTerminationRequest::requested() {
    char bytes[16];
    while (::read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
    closeMainWindowWhenReady();
}

void TTerminationRequest::closeMainWindowWhenReady() {
    const bool ready = Form_Main && Form_Main->Tag != 0 && !QApplication::activeModalWidget();
    if (!ready) {
        QTimer::singleShot(RetryMilliseconds, this, [this] { closeMainWindowWhenReady(); });
        return;
    }
    Form_Main->close();
}
