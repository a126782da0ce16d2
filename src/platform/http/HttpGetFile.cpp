/*
 * Drives an HttpGetWorker that lives on thread_, which starts here and stops in the destructor.
 * Commands reach the worker as queued calls, and its signals come back queued with the request
 * number. request_ rises on every start and abort, so a stale event, or one arriving while nothing
 * runs, is dropped.
 */
#include "platform/http/HttpGetFile.h"

#include "platform/http/HttpGetWorker.h"

namespace pavilo::http {

HttpGetFile::HttpGetFile(QObject* parent) : QObject(parent) {
    thread_.setObjectName(QStringLiteral("HttpGetFile"));
    worker_ = new HttpGetWorker();
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread's loop ends, after quit in the
    // destructor.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Queued: every event is handled on this object's thread.
    connect(worker_, &HttpGetWorker::progress, this, &HttpGetFile::workerProgress,
            Qt::QueuedConnection);
    connect(worker_, &HttpGetWorker::done, this, &HttpGetFile::workerDone, Qt::QueuedConnection);
    connect(worker_, &HttpGetWorker::failed, this, &HttpGetFile::workerFailed,
            Qt::QueuedConnection);
    thread_.start();
}

HttpGetFile::~HttpGetFile() {
    // abort runs first so the worker drops any download and its file before the thread stops; wait
    // then lets finished delete the worker.
    abort();
    thread_.quit();
    thread_.wait();
}

bool HttpGetFile::start() {
    if (running_)
        return false;
    running_ = true;
    HttpGetWorker::Request request;
    request.id = ++request_;
    request.url = url;
    request.fileName = fileName;
    request.agent = agent;
    request.acceptTypes = acceptTypes;
    request.stallTimeoutMs = stallTimeoutMs;
    // The request is copied into the lambda, so later changes to the public fields leave a running
    // download alone.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, request] { worker->start(request); }, Qt::QueuedConnection);
    return true;
}

void HttpGetFile::abort() {
    if (!running_)
        return;
    running_ = false;
    // Events of the aborted request still on their way are dropped by their number.
    ++request_;
    // Waits until the worker has stopped and removed its file.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->abort(); }, Qt::BlockingQueuedConnection);
}

void HttpGetFile::workerProgress(quint64 request, qint64 total, qint64 read) {
    if (request == request_ && running_)
        emit progress(total, read);
}

void HttpGetFile::workerDone(quint64 request, const QString& name, qint64 size) {
    if (request != request_ || !running_)
        return;
    running_ = false;
    emit doneFile(name, size);
}

void HttpGetFile::workerFailed(quint64 request, const QString& message) {
    if (request != request_ || !running_)
        return;
    running_ = false;
    emit error(message);
}

} // namespace pavilo::http
