#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace pavilo::http {

class HttpGetWorker;

// A plain HTTP GET into a file, run on a worker thread of its own. One request at a time:
// a start while one runs is ignored. The events arrive on the thread that owns this object.
//
// A request completes only with a 2xx answer that announced its length and delivered all of
// it; the body is written under a temporary name beside the target and renamed into place
// only then. Anything else (no connection, an error status, no announced length, a short
// body, no data for the stall time) ends with `error` and leaves no file. After abort()
// returns no event of the aborted request arrives and no file of it is left.
class HttpGetFile : public QObject {
    Q_OBJECT
public:
    explicit HttpGetFile(QObject* parent = nullptr);
    ~HttpGetFile() override;

    QUrl url;
    QString fileName;
    QString agent = QStringLiteral("UtilMind HTTPGet");
    QString acceptTypes = QStringLiteral("*/*");
    // A request that receives nothing for this long fails.
    int stallTimeoutMs = 30000;

    bool running() const { return running_; }
    // False (and nothing happens) while a request runs.
    bool start();
    void abort();

signals:
    void progress(qint64 totalSize, qint64 bytesRead);
    void doneFile(const QString& fileName, qint64 fileSize);
    void error(const QString& message);

private:
    void workerProgress(quint64 request, qint64 total, qint64 read);
    void workerDone(quint64 request, const QString& fileName, qint64 size);
    void workerFailed(quint64 request, const QString& message);

    QThread thread_;
    HttpGetWorker* worker_ = nullptr; // lives on thread_, deleted when it finishes
    quint64 request_ = 0;
    bool running_ = false;
};

} // namespace pavilo::http
