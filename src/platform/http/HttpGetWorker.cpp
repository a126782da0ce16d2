/*
 * Runs one download at a time on the thread it was moved to. start drops any earlier request,
 * checks the address, opens a QSaveFile at the target and sends the GET. readAvailable writes each
 * block and restarts the stall timer, and finished decides between commit and failure. Every
 * failure passes through fail and every stop through drop, which aborts the reply and discards the
 * temporary file.
 */
#include "platform/http/HttpGetWorker.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace pavilo::http {

HttpGetWorker::HttpGetWorker() = default;

HttpGetWorker::~HttpGetWorker() {
    drop();
}

void HttpGetWorker::start(const Request& request) {
    drop();
    request_ = request;
    announced_ = -1;
    received_ = 0;
    // These are created on the first start rather than in the constructor, so they belong to the
    // thread start runs on.
    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    if (!stall_) {
        stall_ = new QTimer(this);
        stall_->setSingleShot(true);
        connect(stall_, &QTimer::timeout, this, &HttpGetWorker::stalled);
    }
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(QStringLiteral("it is not a web address"));
        return;
    }
    file_ = std::make_unique<QSaveFile>(request.fileName);
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString why = file_->errorString();
        file_.reset();
        fail(QStringLiteral("the file \"%1\" cannot be written (%2)").arg(request.fileName, why));
        return;
    }
    QNetworkRequest get(request.url);
    get.setHeader(QNetworkRequest::UserAgentHeader, request.agent);
    get.setRawHeader("Accept", request.acceptTypes.toLatin1());
    // Every request goes to the server.
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are not followed: a 3xx answer reaches finished with a status outside 2xx and
    // fails, for example "the server answered 301 Moved Permanently".
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    reply_ = network_->get(get);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpGetWorker::readAvailable);
    connect(reply_, &QNetworkReply::finished, this, &HttpGetWorker::finished);
    stall_->start(request.stallTimeoutMs);
}

void HttpGetWorker::readAvailable() {
    if (!reply_ || !file_)
        return;
    // All arriving data restarts the timer, so the limit counts only silence, not the length of
    // the whole download.
    stall_->start(request_.stallTimeoutMs);
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    announced_ = length.isValid() ? length.toLongLong() : -1;
    const QByteArray block = reply_->readAll();
    // The body is written whatever the status; an error page written to the file is discarded
    // later by drop.
    if (file_->write(block) != block.size()) {
        fail(QStringLiteral("the file \"%1\" cannot be written (%2)")
                 .arg(request_.fileName, file_->errorString()));
        return;
    }
    received_ += block.size();
    // An error page is no progress of the file.
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299))
        emit progress(request_.id, announced_, received_);
}

void HttpGetWorker::finished() {
    if (!reply_)
        return;
    stall_->stop();
    // Takes in the last bytes before judging. A failed write there drops the reply, hence the
    // second check.
    readAvailable();
    if (!reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString statusText =
        reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // A status of 0 with an error means no HTTP answer was received, so the network's own text is
    // reported.
    if (status == 0 && reply_->error() != QNetworkReply::NoError) {
        fail(reply_->errorString());
        return;
    }
    if (status < 200 || status > 299) {
        fail(QStringLiteral("the server answered %1 %2").arg(status).arg(statusText).trimmed());
        return;
    }
    // A body cut short is named as such, whatever the connection reported.
    if (length.isValid() && received_ != length.toLongLong()) {
        // With a Content-Length of 1000 and 600 bytes received, this reads "the answer ended after
        // 600 of 1000 bytes".
        fail(QStringLiteral("the answer ended after %1 of %2 bytes")
                 .arg(received_)
                 .arg(length.toLongLong()));
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        fail(reply_->errorString());
        return;
    }
    if (!length.isValid()) {
        fail(QStringLiteral("the server did not announce the length of the file"));
        return;
    }
    // commit moves the temporary file to fileName; done is emitted only after that succeeds.
    if (!file_->commit()) {
        const QString why = file_->errorString();
        file_.reset();
        fail(QStringLiteral("the file \"%1\" cannot be written (%2)").arg(request_.fileName, why));
        return;
    }
    file_.reset();
    const qint64 size = received_;
    reply_->deleteLater();
    reply_ = nullptr;
    emit done(request_.id, request_.fileName, size);
}

// The seconds are shown as a decimal: 30000 ms reads 30, and 1500 ms reads 1.5.
void HttpGetWorker::stalled() {
    if (reply_)
        fail(
            QStringLiteral("no data arrived for %1 seconds").arg(request_.stallTimeoutMs / 1000.0));
}

void HttpGetWorker::fail(const QString& reason) {
    const quint64 id = request_.id;
    drop();
    // drop leaves request_ as it is, so the event names the failed request. The text reads "The
    // file <address> could not be downloaded: <reason>."
    emit failed(id, QStringLiteral("The file %1 could not be downloaded: %2.")
                        .arg(request_.url.toDisplayString(), reason));
}

void HttpGetWorker::abort() {
    drop();
}

void HttpGetWorker::drop() {
    if (stall_)
        stall_->stop();
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        // Disconnecting before abort keeps any signal that abort emits from re-entering
        // readAvailable or finished. deleteLater is used instead of delete because the reply may
        // still be emitting.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // An unfinished download leaves nothing behind: the temporary file goes.
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

} // namespace pavilo::http
