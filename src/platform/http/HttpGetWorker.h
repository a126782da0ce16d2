#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

namespace pavilo::http {

// The worker-thread side of HttpGetFile: its network access, target file and stall timer
// live on the worker thread.
class HttpGetWorker : public QObject {
    Q_OBJECT
public:
    HttpGetWorker();
    ~HttpGetWorker() override;

    struct Request {
        quint64 id = 0;
        QUrl url;
        QString fileName;
        QString agent;
        QString acceptTypes;
        int stallTimeoutMs = 30000;
    };

    void start(const Request& request);
    // Stops the running request and removes what it wrote.
    void abort();

signals:
    void progress(quint64 request, qint64 total, qint64 read);
    void done(quint64 request, const QString& fileName, qint64 size);
    void failed(quint64 request, const QString& message);

private:
    void readAvailable();
    void finished();
    void stalled();
    void fail(const QString& reason);
    void drop();

    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<QSaveFile> file_;
    QTimer* stall_ = nullptr;
    Request request_;
    qint64 announced_ = -1;
    qint64 received_ = 0;
};

} // namespace pavilo::http
